// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/accessiblegeometry.h"

namespace ui {

// The toolkit's UI Automation provider converts every rectangle and point between its scaled pixels and
// the screen's own itself: there is nothing to add.
void installAccessibleGeometry() {}

} // namespace ui
