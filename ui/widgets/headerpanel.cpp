// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/headerpanel.h"

#include "ui/widgets/style.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

namespace {
// Paints the whole panel on each paint event: the gradient first, then the bevel, then the caption
// given at construction. The gradient must keep covering the entire rectangle, because the
// constructor marks the widget as opaque and Qt then clears nothing beneath it.
constexpr int CaptionLeft = 10;
constexpr int CaptionTop = 8;
} // namespace

GradientHeaderPanel::GradientHeaderPanel(QWidget *parent, QString caption)
    : QWidget(parent), caption_(std::move(caption)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(baseFont(true));
}

void GradientHeaderPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient fill(r.topLeft(), r.topRight());
    fill.setColorAt(0, PureBlue);
    fill.setColorAt(1, SkyBlue);
    p.fillRect(r, fill);

    // The bevel is translucent so that it lightens and darkens the gradient instead of covering it.
    p.setPen(QColor(255, 255, 255, 110));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark edges come after the light ones and share the top-right and bottom-left corner
    // pixels with them, so both tints blend there.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    QFont f = baseFont(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect text = r.adjusted(CaptionLeft, CaptionTop, -2, -2);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

} // namespace ui
