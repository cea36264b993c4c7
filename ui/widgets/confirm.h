// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

// The program's message boxes; each opens through MessageBoxes (messagebox.h), where tests answer it.
// Each returns at once; what follows the box runs when it has closed.

// The standard confirmation box: caption "Confirm", a question icon, Yes (default) and No (also Escape).
// `onYes` runs only for Yes.
void confirm(QWidget *parent, const QString &question, std::function<void()> onYes);

// The standard error report: a critical message box titled with the application's title.
void reportError(QWidget *parent, const QString &message, std::function<void()> then = {});

// A plain message: no icon, an OK button, titled with the application's title.
void inform(QWidget *parent, const QString &message, std::function<void()> then = {});

} // namespace ui
