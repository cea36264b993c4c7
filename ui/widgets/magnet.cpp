// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/magnet.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace ui {

namespace {

// One axis: the window's start and length against the work area's start and length.
int snapAxis(int pos, int length, int areaPos, int areaLength, int distance) {
    if (std::abs(pos - areaPos) <= distance)
        return areaPos;
    const int farEdge = areaPos + areaLength;
    if (std::abs(pos + length - farEdge) <= distance)
        return farEdge - length;
    return pos;
}

} // namespace

WindowMagnet::WindowMagnet(QWidget *window, int distance)
    : QObject(window), window_(window), distance_(distance) {
    window_->installEventFilter(this);
}

QPoint WindowMagnet::snap(QRect frame, QRect workArea, int distance) {
    const int x = snapAxis(frame.x(), frame.width(), workArea.x(), workArea.width(), distance);
    int y = snapAxis(frame.y(), frame.height(), workArea.y(), workArea.height(), distance);
    if (y < workArea.top() && y != frame.y())
        y = frame.y(); // a frame taller than the area would lose its title bar at the bottom edge
    return {x, y};
}

// A decorated window whose frame the window system has not reported yet would be snapped by its
// client area, putting its title bar off the edge.
bool WindowMagnet::frameKnown() const {
    if (window_->windowFlags().testFlag(Qt::FramelessWindowHint))
        return true;
    const QWindow *handle = window_->windowHandle();
    return handle && !handle->frameMargins().isNull();
}

bool WindowMagnet::eventFilter(QObject *watched, QEvent *event) {
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        inPlace_ = false;
        break;
    case QEvent::WindowActivate:
        inPlace_ = window_->isVisible() && frameKnown();
        break;
    case QEvent::Move:
        if (inPlace_ && event->spontaneous() && window_->isVisible()) {
            if (QScreen *screen = window_->screen()) {
                const QRect frame = window_->frameGeometry();
                const QPoint target = snap(frame, screen->availableGeometry(), distance_);
                // The move that follows is the program's own and is not looked at, so this cannot loop.
                if (target != frame.topLeft())
                    window_->move(target);
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
