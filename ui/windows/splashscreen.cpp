// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/splashscreen.h"

#include "ui/widgets/style.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace ui {

namespace {
// The window system maps a window in a moment; one that is never exposed must not hold up the start.
constexpr int ExposureWaitMs = 150;
} // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(355, 491);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/splash")));
    image->setGeometry(0, 0, 355, 491);
}

void TSplashScreen::showThen(std::function<void()> painted) {
    painted_ = std::move(painted);
    centreOnScreen(this);
    show();
    QTimer::singleShot(ExposureWaitMs, this, [this] { done(); });
}

bool TSplashScreen::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // Queued behind the paint, so that it runs once the backing store has been flushed to the screen.
    if (event->type() == QEvent::Paint && painted_)
        QMetaObject::invokeMethod(
            this, [this] { done(); }, Qt::QueuedConnection);
    return handled;
}

void TSplashScreen::done() {
    if (auto painted = std::exchange(painted_, nullptr))
        painted();
}

} // namespace ui
