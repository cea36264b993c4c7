// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/gradient.h"

#include "ui/widgets/roundedbands.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResource>

namespace ui {

namespace {
constexpr int Steps = roundedbands::Steps;

// The bands of the main window's background, made by tools/bandgen from their drawing.
const QByteArray &mainBands() {
    // Stored uncompressed, so that it is read where it lies in the program.
    static const QByteArray table = [] {
        const QResource resource(QStringLiteral(":/mainbands"));
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
        return resource.uncompressedData();
    }();
    return table;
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
    if (style_ == Style::RoundedRects && roundedbands::decode(mainBands(), cache_, start_, end_))
        return;
    QPainter p(&cache_);
    if (style_ == Style::RoundedRects) {
        roundedbands::paint(p, size(), start_, end_);
        return;
    }
    const int w = width(), h = height();
    for (int i = 0; i < Steps; ++i) {
        const int x0 = w * i / Steps, x1 = w * (i + 1) / Steps;
        p.fillRect(x0, 0, x1 - x0, h, roundedbands::colour(start_, end_, i));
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
