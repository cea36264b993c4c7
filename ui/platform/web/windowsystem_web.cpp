// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/windowsystem.h"

namespace ui {

// In a page the toolkit draws the windows' frames itself: there is no window manager to ask.
std::optional<QMargins> announcedFrameMargins(QWidget *) {
    return std::nullopt;
}

// The tab shows the page's own title; there is no taskbar property to set.
void setClassicIconName(QWidget *) {}

// The game's windows stay in the middle of the canvas, whenever it gets its size.
bool recentreOnScreenChange() {
    return true;
}

} // namespace ui
