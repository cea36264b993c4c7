#include "ui/widgets/magnet.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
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
    return {snapAxis(frame.x(), frame.width(), workArea.x(), workArea.width(), distance),
            snapAxis(frame.y(), frame.height(), workArea.y(), workArea.height(), distance)};
}

bool WindowMagnet::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && event->type() == QEvent::Move && window_->isWindow() && window_->isVisible()) {
        if (QScreen *screen = window_->screen()) {
            const QRect frame = window_->frameGeometry();
            const QPoint target = snap(frame, screen->availableGeometry(), distance_);
            // The move that follows arrives here again and finds nothing to do, so this cannot loop.
            if (target != frame.topLeft())
                window_->move(target);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
