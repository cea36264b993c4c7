// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/bevel.h"

#include <QPainter>

namespace ui {

Bevel::Bevel(Shape shape, QWidget *parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QColor shadow(128, 128, 128), light(255, 255, 255);
    const int w = width(), h = height();
    // Each line one pixel wide, from its first pixel to its last: filled, as a line would be drawn, but
    // without the line drawing's clipping against the controls that lie over a bevel.
    const auto line = [&p](int x0, int y0, int x1, int y1, const QColor &c) {
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), c);
    };
    switch (shape_) {
    case Shape::Box:
        line(0, 0, w - 1, 0, shadow);
        line(0, 0, 0, h - 1, shadow);
        line(1, h - 2, w - 2, h - 2, shadow);
        line(w - 2, 1, w - 2, h - 2, shadow);
        line(1, 1, w - 3, 1, light);
        line(1, 1, 1, h - 3, light);
        line(0, h - 1, w - 1, h - 1, light);
        line(w - 1, 0, w - 1, h - 1, light);
        break;
    case Shape::TopLine:
        line(0, 0, w - 1, 0, shadow);
        line(0, 1, w - 1, 1, light);
        break;
    case Shape::LeftLine:
        line(0, 0, 0, h - 1, shadow);
        line(1, 0, 1, h - 1, light);
        break;
    }
}

} // namespace ui
