// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/statform.h"

#include "records/statistics.h"
#include "ui/widgets/confirm.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/reseticon.h"
#include "ui/widgets/style.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

namespace ui {

namespace {

QSpinBox *numberField(QWidget *parent, const char *name, int top) {
    auto *n = new QSpinBox(parent);
    n->setObjectName(QString::fromLatin1(name));
    // No range: whatever the totals hold is shown as it is.
    n->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    n->setGeometry(112, top, 101, 22);
    return n;
}

void line(QWidget *parent, const char *name, int top) {
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    f->setGeometry(10, top, 206, 2);
}

} // namespace

TStatForm::TStatForm(records::Settings &settings, QWidget *parent, Contents contents)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("StatForm"));
    setupFixedDialog(this, QStringLiteral("Статистика"), QSize(226, 179));
    if (contents == Contents::Now)
        buildContents();
}

void TStatForm::buildContents() {
    gradientBackground(this);

    // Each number is named by the label beside it for readers.
    QLabel *games = placedLabel(this, "Label1", QStringLiteral("Сыграно игр"), 10, 15);
    neGames_ = numberField(this, "neGames", 10);
    games->setBuddy(neGames_);
    line(this, "Bevel2", 40);
    QLabel *seconds = placedLabel(this, "Label2", QStringLiteral("Секунд в игре"), 10, 55);
    neSeconds_ = numberField(this, "neSeconds", 50);
    seconds->setBuddy(neSeconds_);
    QLabel *shots = placedLabel(this, "Label3", QStringLiteral("Ходов в игре"), 10, 80);
    neShots_ = numberField(this, "neShots", 75);
    shots->setBuddy(neShots_);
    QLabel *score = placedLabel(this, "Label4", QStringLiteral("Очков в игре"), 10, 105);
    neScore_ = numberField(this, "neScore", 100);
    score->setBuddy(neScore_);
    line(this, "Bevel1", 130);

    auto *reset = resetButton(this, QStringLiteral("&Сбросить"), QRect(10, 145, 79, 25));
    connect(reset, &QPushButton::clicked, this, &TStatForm::BitBtn2Click);

    auto *ok = okButton(this, QPoint(140, 145));
    connect(ok, &QPushButton::clicked, this, &TStatForm::BitBtn1Click);
}

void TStatForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormActivate();
}

// Filled each time the window becomes active, also when the question of the reset closes: whatever was
// typed into the fields is gone then.
bool TStatForm::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TStatForm::FormActivate() {
    const records::Averages a = records::averages(settings_);
    neGames_->setValue(settings_.statGames);
    neShots_->setValue(a.shots);
    neSeconds_->setValue(a.seconds);
    neScore_->setValue(a.score);
}

void TStatForm::BitBtn1Click() {
    accept();
}

void TStatForm::BitBtn2Click() {
    confirm(this, QStringLiteral("Вы уверены?"), [this] {
        records::resetStatistics(settings_);
        FormActivate();
    });
}

} // namespace ui
