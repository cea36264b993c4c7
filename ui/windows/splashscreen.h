// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

namespace ui {

// The start-up picture: borderless, on top, centred, 355 x 491.
class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    TSplashScreen();
    // Shows the window; `painted` runs from the message loop once the picture has been painted and
    // flushed, or after a short while if the window system never exposes the window.
    void showThen(std::function<void()> painted);

protected:
    bool event(QEvent *event) override;

private:
    void done();

    std::function<void()> painted_;
};

} // namespace ui
