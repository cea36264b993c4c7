// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/gradient.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int Steps = 100;

QColor mix(const QColor &a, const QColor &b, int step) {
    auto lerp = [step](int x, int y) { return x + (y - x) * step / (Steps - 1); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()));
}
} // namespace

Gradient::Gradient(QWidget *parent, Style style, QColor start, QColor end)
    : QWidget(parent), style_(style), start_(start), end_(end) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gradient::resizeEvent(QResizeEvent *) {
    cache_ = QImage();
}

void Gradient::paintBands() {
    // In the window's own pixel format, so that painting it is a plain copy: a conversion on the way would
    // be split over worker threads by the painter.
    cache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&cache_);
    p.setPen(Qt::NoPen);
    const int w = width(), h = height();
    if (style_ == Style::Horizontal) {
        for (int i = 0; i < Steps; ++i) {
            const int x0 = w * i / Steps, x1 = w * (i + 1) / Steps;
            p.fillRect(x0, 0, x1 - x0, h, mix(start_, end_, i));
        }
        return;
    }
    // Without antialiasing: neighbouring bands differ by about 1 % of a colour, so smoothing their edges
    // would change no pixel by more than two levels, and it costs two thirds of the drawing.
    p.fillRect(rect(), start_);
    // Each band is a rounded rectangle inset a little further, so the colour deepens toward the centre.
    const qreal maxInset = qMin(w, h) / 2.0;
    for (int i = 0; i < Steps; ++i) {
        const qreal inset = maxInset * i / Steps;
        const QRectF r = QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset);
        if (r.width() <= 0 || r.height() <= 0)
            break;
        const qreal radius = qMin(r.width(), r.height()) / 4.0;
        p.setBrush(mix(start_, end_, i));
        p.drawRoundedRect(r, radius, radius);
    }
}

void Gradient::paintEvent(QPaintEvent *event) {
    if (cache_.size() != size())
        paintBands();
    // In strips no taller than the painter does on its own thread: a taller piece under a clip that the
    // window's other controls cut up is handed to a pool of worker threads, one per processor.
    constexpr int Strip = 64;
    QPainter p(this);
    for (const QRect &r : event->region())
        for (int y = r.top(); y <= r.bottom(); y += Strip) {
            const QRect piece(r.left(), y, r.width(), qMin(Strip, r.bottom() + 1 - y));
            p.drawImage(piece, cache_, piece);
        }
}

Gradient *gradientBackground(QWidget *window) {
    auto *back = new Gradient(window); // sky blue to blue, left to right
    back->setObjectName(QStringLiteral("JvGradient1"));
    back->setGeometry(window->rect());
    return back;
}

} // namespace ui
