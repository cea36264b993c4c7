// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/confirm.h"

#include "ui/widgets/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

bool confirm(QWidget *parent, const QString &question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return MessageBoxes::exec(box) == QMessageBox::Yes;
}

void reportError(QWidget *parent, const QString &message) {
    // A report during start-up comes while the main window is still hidden and the splash stays on
    // top: it is centred on the screen and kept above the splash.
    const bool startingUp = !parent || !parent->isVisible();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    startingUp ? nullptr : parent);
    if (startingUp)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    MessageBoxes::exec(box);
}

void inform(QWidget *parent, const QString &message) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    parent);
    MessageBoxes::exec(box);
}

} // namespace ui
