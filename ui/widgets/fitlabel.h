// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLabel;

namespace ui {

// The windows are laid out for a narrow 11 px face; the fallback faces are wider. A label whose text
// would not fit its width is narrowed horizontally (same height) until it does, rather than clipped.
void fitTextToWidth(QLabel *label, int width);

} // namespace ui
