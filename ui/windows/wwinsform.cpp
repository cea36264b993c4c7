// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/wwinsform.h"

#include "records/besttable.h"
#include "ui/widgets/fitlabel.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/style.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

TWWInsForm::TWWInsForm(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent,
                       Contents contents)
    : EntryWindow(settings, bestPlayers, sound, parent) {
    setObjectName(QStringLiteral("WWInsForm"));
    setupFixedDialog(this, QStringLiteral("Счет"), QSize(274, 213));
    if (contents == Contents::Now)
        buildContents();
}

void TWWInsForm::buildContents() {
    gradientBackground(this);

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(2, 5, 269, 161);

    placedLabel(this, "Label1", QStringLiteral("Вы набрали много очков!"), 15, 15);
    QLabel *namePrompt = placedLabel(this, "Label2", QStringLiteral("Пожалуйста, введите ваше имя."), 15, 30);
    edit1_ = addField("Edit1", 60, 25, QColor(0, 0, 128));
    namePrompt->setBuddy(edit1_); // readers name each field by its prompt
    // The long line was laid out for a narrow face; a wider fallback face is condensed to keep it inside.
    QLabel *wiseWordsPrompt =
        placedLabel(this, "Label3", QStringLiteral("Теперь, пожалуйста, введите Ваши Мудрые Слова."), 7, 100);
    fitTextToWidth(wiseWordsPrompt, 274 - 2 * 7);
    wiseWordsPrompt->adjustSize();
    edit2_ = addField("Edit2", 130, 50, Qt::red);
    wiseWordsPrompt->setBuddy(edit2_);

    auto *ok = okButton(this, QPoint(196, 180));
    connect(ok, &QPushButton::clicked, this, &TWWInsForm::BitBtn1Click);

    FormCreate();
}

void TWWInsForm::FormCreate() {
    edit1_->setText(records::NoName);
    edit2_->setText(QStringLiteral("У меня сильная память!!"));
}

void TWWInsForm::BitBtn1Click() {
    records::storeChampion(settings_, edit1_->text(), edit2_->text(), score_, shots_, seconds_);
    showTableAndClose(1);
}

} // namespace ui
