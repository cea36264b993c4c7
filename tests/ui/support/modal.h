// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/messagebox.h"

#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

// Message boxes are answered through the program's own seam (ui::MessageBoxes), never found on the
// screen. Once this support is linked, a box that no test expected is not shown either: it is taken
// as its escape button would be, so that it cannot hang the test, and verifyModals() fails the test.

// The next message box must read `text` and is answered with `answer` without showing. `asked` runs
// at the moment it would have shown, to look at the windows behind it.
void answerNextBox(QMessageBox::StandardButton answer, const QString &text,
                   ui::MessageBoxes::Asked asked = {});

// The next message box must read `text`; it is shown for real, for a test of its look and its keys,
// and `drive` gets it once it is up (and must close it).
void showNextBoxForReal(const QString &text, std::function<void(QMessageBox *)> drive);

// Runs `action` on the next modal window that opens, which must be the window named `objectName` (a
// dialog, not a message box), just after it shows. When none comes, or another comes, the test fails in
// verifyModals().
void onNextModal(const QString &objectName, std::function<void(QWidget *)> action);

// The program opens its windows and boxes without waiting for them to close: after a command that opens
// one, this waits, handling events, until every watched window has come and been driven and no modal
// window is up any more, so that what the windows left can be looked at. False (and the test fails in
// verifyModals()) when a window stays up.
bool waitForModals();

// Fails the running test, with what was expected and what came, for every box that went wrong (an
// expected box that never came, another in its place, one nobody expected) and every modal watch that
// timed out, met another window or still waits; then clears all of it for the next test. Belongs in
// cleanup().
void verifyModals();

// Closes a modal window that no test is to drive (a dialog is rejected), so that the test goes on to
// report it.
void closeModal(QWidget *modal);

// Presses the button with the given text on a window.
void pressButton(QWidget *modal, const QString &text);

} // namespace testsupport
