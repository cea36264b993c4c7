// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/glowbutton.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui {

// Paints a push button whose colours follow its state: enter and leave events set a hover flag and
// ask for a repaint, and painting combines that flag with the base class's pressed state to pick
// one palette. Mouse and key handling for clicks stays with the base class.
GlowButton::GlowButton(const QString &text, QWidget *parent) : QAbstractButton(parent) {
    setText(text);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

GlowButton::Look GlowButton::look() const {
    // Pressed is tested first: the mouse is usually over a button held down, so hot_ is then true
    // as well.
    if (isDown())
        return Look::Down;
    return hot_ ? Look::Hot : Look::Normal;
}

QSize GlowButton::sizeHint() const {
    return QSize(71, 41);
}

void GlowButton::enterEvent(QEnterEvent *event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlowButton::leaveEvent(QEvent *event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlowButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels, inside the widget: 71 by 41
    // gives a 70 by 40 outline starting at 0.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    QColor border;
    switch (look()) {
    case Look::Normal:
        face.setColorAt(0, QColor(255, 255, 255));
        face.setColorAt(0.5, QColor(248, 248, 248));
        face.setColorAt(1, QColor(232, 232, 232));
        border = QColor(160, 160, 160);
        break;
    case Look::Hot:
        face.setColorAt(0, QColor(236, 246, 255));
        face.setColorAt(0.5, QColor(204, 228, 252));
        face.setColorAt(1, QColor(172, 210, 248));
        border = QColor(60, 127, 230);
        break;
    case Look::Down:
        face.setColorAt(0, QColor(150, 190, 240));
        face.setColorAt(0.5, QColor(110, 160, 230));
        face.setColorAt(1, QColor(80, 135, 215));
        border = QColor(0, 0, 128);
        break;
    }
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    p.fillPath(shape, face);
    // The gloss: a pale sheen over the upper half.
    QPainterPath upper;
    // For that 40-high outline the sheen runs from 1.5 to 20.5.
    upper.addRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), 2, 2);
    p.fillPath(upper, QColor(255, 255, 255, look() == Look::Down ? 40 : 90));
    p.setPen(border);
    p.drawPath(shape);
    if (hasFocus()) {
        // The dotted ring reuses the border colour picked above, so it changes with the look.
        p.setPen(QPen(border, 1, Qt::DotLine));
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 2, 2);
    }
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace ui
