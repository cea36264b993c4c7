// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace ui {

// What the window manager's frame adds around a top-level window that is not mapped yet, as the
// window manager itself tells it; nothing where it cannot tell (no window manager, not X11).
// The window is created natively for this if it was not yet.
std::optional<QMargins> announcedFrameMargins(QWidget *window);

// Gives the window's icon name (its windowIconText) to taskbars that read only the classic X11
// property; nothing where there is no such property.
void setClassicIconName(QWidget *window);

// Whether a shown window is put back in the middle when the screen's work area changes: a page's
// canvas may take its size only after the program has placed its windows. A desktop's windows stay
// where they are.
bool recentreOnScreenChange();

} // namespace ui
