// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui {

// Makes the places and sizes that screen readers and magnifiers are told of, and the points they ask
// about, the screen's own pixels, as they expect them, also when the toolkit scales the windows. Where
// the system's bridge to those readers converts by itself, nothing is done. Once, before the first
// window shows; it takes effect when a reader first connects.
void installAccessibleGeometry();

} // namespace ui
