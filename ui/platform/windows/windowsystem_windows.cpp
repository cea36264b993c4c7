// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/windowsystem.h"

namespace ui {

// Windows frames a window as it is created and places it by its outer rectangle, so the frame is
// known from the toolkit once shown; there is no one to ask beforehand.
std::optional<QMargins> announcedFrameMargins(QWidget *) {
    return std::nullopt;
}

// The taskbar reads the window's title and icon, which the toolkit sets.
void setClassicIconName(QWidget *) {}

bool recentreOnScreenChange() {
    return false;
}

} // namespace ui
