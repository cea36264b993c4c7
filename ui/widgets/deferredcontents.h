// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace ui {

// When a window builds its controls: in its constructor, or at its first showing.
enum class Contents { Now, AtFirstShowing };

// Runs `build` once, at the first showing of `window`: when its native window is made, before it is
// polished, laid out and shown (a window that the program's parent window polished early is built at its
// own showing all the same), or earlier through buildContentsNow().
void buildAtFirstShowing(QWidget *window, std::function<void()> build);

// Runs the build that buildAtFirstShowing() left pending for `window`, if any: for whatever needs the
// controls of a window that has not shown yet.
void buildContentsNow(QWidget *window);

} // namespace ui
