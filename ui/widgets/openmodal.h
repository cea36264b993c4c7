// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QDialog;

namespace ui {

// Shows `dialog` modal to the whole program and returns at once: nothing else of the program reacts
// while it is up, and its timers go on. `then` runs once, with the dialog's result, when it closes.
// No event loop waits for it, so it behaves alike in a browser tab, which has a single one.
void openModal(QDialog *dialog, std::function<void(int)> then = {});

} // namespace ui
