// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/bpinsform.h"

#include "records/besttable.h"
#include "ui/widgets/boxerrorsink.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/style.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

TBPInsForm::TBPInsForm(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent,
                       Contents contents)
    : EntryWindow(settings, bestPlayers, sound, parent) {
    setObjectName(QStringLiteral("BPInsForm"));
    setupFixedDialog(this, QStringLiteral("Очки"), QSize(260, 150));
    if (contents == Contents::Now)
        buildContents();
}

void TBPInsForm::buildContents() {
    gradientBackground(this);

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel2"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(5, 5, 251, 96);

    placedLabel(this, "Label1", QStringLiteral("Вы набрали хорошие очки!"), 15, 15);
    QLabel *prompt = placedLabel(this, "Label2", QStringLiteral("Пожалуйста, введите ваше имя."), 15, 30);
    edit1_ = addField("Edit1", 60, 25, QColor(0, 0, 128));
    prompt->setBuddy(edit1_); // readers name the field by its prompt

    auto *ok = okButton(this, QPoint(180, 115));
    connect(ok, &QPushButton::clicked, this, &TBPInsForm::BitBtn1Click);

    FormCreate();
}

void TBPInsForm::FormCreate() {
    edit1_->setText(records::NoName);
}

void TBPInsForm::BitBtn1Click() {
    BoxErrorSink errors(this);
    const auto place = records::storePlace(settings_, edit1_->text(), score_, shots_, seconds_, errors);
    if (place) {
        showTableAndClose(*place);
        return;
    }
    // A report of a stored score that is not a number is read before the window goes.
    MessageBoxes::whenClosed([this] { accept(); });
}

} // namespace ui
