// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace ui {

// Gives a top-level window's icon name (its windowIconText) to every kind of taskbar: the toolkit
// publishes the desktop standard's name, older taskbars and pagers read the classic X11 one.
void publishIconName(QWidget *window);

} // namespace ui
