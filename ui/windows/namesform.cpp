// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/namesform.h"

#include "ui/widgets/fitlabel.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/openmodal.h"
#include "ui/widgets/style.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {

void setTextColour(QLabel *label, const QColor &colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

// The player labels are right-aligned so that their right edges line up 6 px left of the fields; a text
// wider than its box is narrowed.
QLabel *playerLabel(QWidget *parent, const char *name, const QString &text, QRect box) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(baseFont(true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(box);
    fitTextToWidth(label, label->width());
    setTextColour(label, Qt::black);
    return label;
}

} // namespace

TNamesForm::TNamesForm(QWidget *parent, Contents contents) : QDialog(parent) {
    setObjectName(QStringLiteral("NamesForm"));
    setupFixedDialog(this, QStringLiteral("Имена"), QSize(209, 231));
    if (contents == Contents::Now)
        buildContents();
}

void TNamesForm::buildContents() {

    gradientBackground(this);

    auto *title = new QLabel(QStringLiteral("Пожалуйста, введите Ваши имена:"), this);
    title->setObjectName(QStringLiteral("Title"));
    title->setFont(baseFont(true));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 15, 209, 13);
    fitTextToWidth(title, 205);

    labels_[0] = playerLabel(this, "Label1", QStringLiteral("Первый игрок"), QRect(20, 54, 85, 13));
    labels_[1] = playerLabel(this, "Label2", QStringLiteral("Второй игрок"), QRect(24, 84, 81, 13));
    labels_[2] = playerLabel(this, "Label3", QStringLiteral("Третий игрок"), QRect(24, 114, 81, 13));
    labels_[3] = playerLabel(this, "Label4", QStringLiteral("Четвертый игрок"), QRect(2, 144, 104, 13));

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(10, 180, 181, 2);

    const QString starts[4] = {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три"),
                               QStringLiteral("Четыре")};
    const int tops[4] = {50, 82, 110, 140};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(starts[i], this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setMaxLength(10);
        edit->setGeometry(111, tops[i], 86, 21);
        edits_[i] = edit;
        labels_[i]->setBuddy(edit); // readers name the field by the label beside it
    }

    okButton_ = okButton(this, QPoint(131, 195));
    connect(okButton_, &QPushButton::clicked, this, &TNamesForm::BitBtn1Click);

    // Qt skips disabled widgets in the focus chain, so the order only needs stating once.
    setTabOrder(edits_[0], edits_[1]);
    setTabOrder(edits_[1], edits_[2]);
    setTabOrder(edits_[2], edits_[3]);
    setTabOrder(edits_[3], okButton_);
}

void TNamesForm::askNames(int playerCount, game::PlayerNames &names, std::function<void()> then) {
    playerCount_ = playerCount;
    names_ = &names;
    FormActivate(); // before the first paint, so a greyed field never flashes enabled
    edits_[0]->setFocus();
    openModal(this, [this, then = std::move(then)](int) {
        names_ = nullptr;
        if (then)
            then();
    });
}

void TNamesForm::FormActivate() {
    // Only the third and fourth players can be absent; the first two are always named.
    const bool third = playerCount_ >= 3;
    const bool fourth = playerCount_ >= 4;
    edits_[2]->setEnabled(third);
    edits_[3]->setEnabled(fourth);
    setTextColour(labels_[2], third ? QColor(Qt::black) : Grey);
    setTextColour(labels_[3], fourth ? QColor(Qt::black) : Grey);
}

void TNamesForm::BitBtn1Click() {
    // All four are kept, also those of absent players: they are simply shown nowhere. They are copied
    // before the close, which goes on with the game.
    if (names_)
        for (int i = 0; i < 4; ++i)
            (*names_)[i] = edits_[i]->text();
    accept();
}

bool TNamesForm::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TNamesForm::keyPressEvent(QKeyEvent *e) {
    // The window has no Cancel button, so Escape does not close it; the close box still does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace ui
