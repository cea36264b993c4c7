// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace ui {

// One screen as the toolkit scales it: its geometry in device-independent pixels and how many of the
// screen's own pixels make one of those. The toolkit keeps a screen's top left corner where the
// system has it and shrinks only its size, so each screen has its own origin for the scaling.
struct ScreenScale {
    QRect geometry;
    qreal ratio = 1;
};

// The screen's own geometry, in the system's pixels.
QRect nativeGeometry(const ScreenScale &screen);

// Where a point or rectangle given in device-independent pixels of the screen lies in the system's
// pixels, rounded as the toolkit rounds what it draws.
QPoint toNativePixels(const QPoint &point, const ScreenScale &screen);
QRect toNativePixels(const QRect &rect, const ScreenScale &screen);

// The device-independent point whose drawn pixels hold the system's pixel `point`: every pixel of
// toNativePixels(rect) comes back inside rect, and none outside it.
QPoint fromNativePixels(const QPoint &point, const ScreenScale &screen);

// The index of the screen whose own geometry holds the system's pixel `point`, or -1.
int screenAtNativePixel(const QPoint &point, const QList<ScreenScale> &screens);

} // namespace ui
