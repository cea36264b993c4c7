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
    switch (shape_) {
    case Shape::Box:
        p.setPen(shadow);
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
        p.setPen(light);
        p.drawLine(1, 1, w - 3, 1);
        p.drawLine(1, 1, 1, h - 3);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        break;
    case Shape::TopLine:
        p.setPen(shadow);
        p.drawLine(0, 0, w - 1, 0);
        p.setPen(light);
        p.drawLine(0, 1, w - 1, 1);
        break;
    case Shape::LeftLine:
        p.setPen(shadow);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(light);
        p.drawLine(1, 0, 1, h - 1);
        break;
    }
}

} // namespace ui
