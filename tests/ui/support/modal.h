// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

// Runs `action` on the next modal window that opens (polling, since exec() blocks the caller).
// The action gets the modal widget; it usually checks something and presses a button.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// Presses the button with the given text (or the standard button role) on a message box or dialog.
void pressButton(QWidget *modal, const QString &text);

// Answers the next QMessageBox with Yes or No and records its text.
void answerNextMessageBox(bool yes, QString *textOut = nullptr);

} // namespace testsupport
