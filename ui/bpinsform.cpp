#include "ui/bpinsform.h"

#include "records/besttable.h"
#include "ui/boxerrorsink.h"
#include "ui/cp1251validator.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/style.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

TBPInsForm::TBPInsForm(records::Settings &settings, TBPForm *bestPlayers,
                       std::function<void(game::Sound)> play, QWidget *parent)
    : EntryWindow(settings, bestPlayers, std::move(play), parent) {
    setObjectName(QStringLiteral("BPInsForm"));
    setupFixedDialog(this, QStringLiteral("Очки"), QSize(260, 150));
    auto *back = new Gradient(this);
    back->setGeometry(rect());

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel2"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(5, 5, 251, 96);

    auto *l1 = new QLabel(QStringLiteral("Вы набрали хорошие очки!"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->move(15, 15);
    l1->adjustSize();
    auto *l2 = new QLabel(QStringLiteral("Пожалуйста, введите ваше имя."), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->move(15, 30);
    l2->adjustSize();

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(15, 60, 231, 21);
    edit1_->setMaxLength(25);
    edit1_->setFont(baseFont(true));
    QPalette pal = edit1_->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    edit1_->setPalette(pal);
    edit1_->setValidator(new Cp1251Validator(edit1_));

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
    accept();
}

} // namespace ui
