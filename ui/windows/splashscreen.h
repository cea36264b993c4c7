// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace ui {

// The start-up picture: borderless, on top, centred, 355 x 491.
class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    TSplashScreen();
    // Shows the window and paints it at once, before any message loop runs.
    void showAndPaint();
};

} // namespace ui
