// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/focusstyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace ui {

// Lets Fusion draw each control, then lays a three-ring focus mark over a push button whose option
// reports the focus. The proxy takes ownership of the Fusion style passed to it.
FocusStyle::FocusStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    // Dark, bright, dark: one of the three stands out whatever lies around the button.
    const QRect r = option->rect;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(bandColour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // For a button at 0, the 2-pixel pen centred on 2 fills pixels 1 and 2, exactly between the
    // black rings on pixels 0 and 3.
    painter->drawRect(QRectF(r).adjusted(2, 2, -2, -2));
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(r.adjusted(3, 3, -4, -4));
    painter->restore();
}

} // namespace ui
