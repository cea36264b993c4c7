// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/splashscreen.h"

#include "ui/widgets/style.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

namespace ui {

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(355, 491);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/splash")));
    image->setGeometry(0, 0, 355, 491);
}

void TSplashScreen::showAndPaint() {
    centreOnScreen(this);
    show();
    // The window system needs a moment to map the window before a paint reaches the screen; wait
    // for that (sleeping between events), but never long.
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (clock.elapsed() < 150 && !(windowHandle() && windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ui
