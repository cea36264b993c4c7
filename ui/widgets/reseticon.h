// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// The 17 x 17 picture of the reset buttons: a sheet of paper with a yellow sparkle at its upper left.
QPixmap resetPicture();

// The reset button "BitBtn2" with that picture; it never takes the default from OK.
QPushButton *resetButton(QWidget *parent, const QString &caption, QRect geometry);

} // namespace ui
