// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/accessiblegeometry.h"

namespace ui {

// A page has no accessibility bus of the system's to tell places to; the browser places what it shows.
void installAccessibleGeometry() {}

} // namespace ui
