// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The program's message boxes; each opens through MessageBoxes (messagebox.h), where tests answer it.

// The standard confirmation box: caption "Confirm", a question icon, Yes (default) and No (also Escape).
// Returns true only for Yes.
bool confirm(QWidget *parent, const QString &question);

// The standard error report: a critical message box titled with the application's title.
void reportError(QWidget *parent, const QString &message);

// A plain message: no icon, an OK button, titled with the application's title.
void inform(QWidget *parent, const QString &message);

} // namespace ui
