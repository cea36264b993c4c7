// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/nativepixels.h"

#include <cmath>

namespace ui {

namespace {

// Halves away from zero, as qRound; positions on a screen are not negative from its origin.
int scaled(int value, qreal ratio) {
    return int(std::lround(value * ratio));
}

// The inverse of scaled() for one pixel: the device-independent x whose pixels
// [scaled(x), scaled(x + 1)) hold the system's pixel p.
int unscaled(int p, qreal ratio) {
    return int(std::ceil((p + 0.5) / ratio)) - 1;
}

} // namespace

QRect nativeGeometry(const ScreenScale &screen) {
    const QRect &g = screen.geometry;
    return {g.topLeft(), QSize(scaled(g.width(), screen.ratio), scaled(g.height(), screen.ratio))};
}

QPoint toNativePixels(const QPoint &point, const ScreenScale &screen) {
    const QPoint origin = screen.geometry.topLeft();
    const QPoint d = point - origin;
    return origin + QPoint(scaled(d.x(), screen.ratio), scaled(d.y(), screen.ratio));
}

QRect toNativePixels(const QRect &rect, const ScreenScale &screen) {
    // Both corners are scaled, so that rectangles side by side stay side by side, without gap or overlap.
    const QPoint topLeft = toNativePixels(rect.topLeft(), screen);
    const QPoint end = toNativePixels(rect.topLeft() + QPoint(rect.width(), rect.height()), screen);
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

QPoint fromNativePixels(const QPoint &point, const ScreenScale &screen) {
    const QPoint origin = screen.geometry.topLeft();
    const QPoint d = point - origin;
    return origin + QPoint(unscaled(d.x(), screen.ratio), unscaled(d.y(), screen.ratio));
}

int screenAtNativePixel(const QPoint &point, const QList<ScreenScale> &screens) {
    for (int i = 0; i < screens.size(); ++i)
        if (nativeGeometry(screens[i]).contains(point))
            return i;
    return -1;
}

} // namespace ui
