#pragma once

#include <QPixmap>

namespace ui {

// The 17 x 17 picture of the reset buttons: a sheet of paper with a yellow sparkle at its upper left.
QPixmap resetPicture();

} // namespace ui
