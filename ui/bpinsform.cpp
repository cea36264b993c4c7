#include "ui/bpinsform.h"

#include "records/besttable.h"
#include "ui/boxerrorsink.h"
#include "ui/bpform.h"
#include "ui/cp1251validator.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/style.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

TBPInsForm::TBPInsForm(records::Settings &settings, TBPForm *bestPlayers,
                       std::function<void(game::Sound)> play, QWidget *parent)
    : QDialog(parent), settings_(settings), bestPlayers_(bestPlayers), play_(std::move(play)) {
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

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(180, 115, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TBPInsForm::BitBtn1Click);

    FormCreate();
}

void TBPInsForm::FormCreate() {
    edit1_->setText(records::NoName);
}

void TBPInsForm::setGame(qint32 score, qint32 shots, qint32 seconds) {
    score_ = score;
    shots_ = shots;
    seconds_ = seconds;
}

void TBPInsForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormActivate();
}

void TBPInsForm::FormActivate() {
    if (play_)
        play_(game::Sound::Crowd);
}

// There is no cancel: Escape does nothing, only the close box leaves without storing.
void TBPInsForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TBPInsForm::BitBtn1Click() {
    BoxErrorSink errors(this);
    const auto place = records::storePlace(settings_, edit1_->text(), score_, shots_, seconds_, errors);
    if (place) {
        bestPlayers_->markPlace(*place);
        // Shown over this window, which goes away only once the table is closed.
        bestPlayers_->exec();
    }
    accept();
}

} // namespace ui
