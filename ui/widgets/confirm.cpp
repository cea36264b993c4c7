// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/confirm.h"

#include "ui/widgets/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

namespace {

void open(QMessageBox *box, std::function<void()> then) {
    MessageBoxes::open(box, [then = std::move(then)](MessageBoxes::Answer) {
        if (then)
            then();
    });
}

} // namespace

void confirm(QWidget *parent, const QString &question, std::function<void()> onYes) {
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Confirm"), question,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    MessageBoxes::open(box, [onYes = std::move(onYes)](MessageBoxes::Answer answer) {
        if (answer == QMessageBox::Yes)
            onYes();
    });
}

void reportError(QWidget *parent, const QString &message, std::function<void()> then) {
    // A report during start-up comes while the main window is still hidden and the splash stays on
    // top: it is centred on the screen and kept above the splash.
    const bool startingUp = !parent || !parent->isVisible();
    auto *box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), message,
                                QMessageBox::Ok, startingUp ? nullptr : parent);
    if (startingUp)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    open(box, std::move(then));
}

void inform(QWidget *parent, const QString &message, std::function<void()> then) {
    open(new QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message,
                         QMessageBox::Ok, parent),
         std::move(then));
}

} // namespace ui
