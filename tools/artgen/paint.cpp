// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace artgen {

QImage supersampled(QSize size, double units, int supersample, const std::function<void(QPainter &)> &draw) {
    QImage big(size * supersample, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                         QPainter::TextAntialiasing);
        p.scale(big.width() / units, big.height() / units);
        draw(p);
    }
    return big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage blurred(const QImage &image, int radius) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0)
        return out;
    const int w = out.width(), h = out.height();
    std::vector<int> buf(size_t(std::max(w, h)) * 4);
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto px = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(out.scanLine(l))[i]
                                  : reinterpret_cast<QRgb *>(out.scanLine(i))[l];
            };
            for (int i = 0; i < n; ++i) {
                const QRgb c = px(i);
                buf[size_t(i) * 4 + 0] = qAlpha(c);
                buf[size_t(i) * 4 + 1] = qRed(c);
                buf[size_t(i) * 4 + 2] = qGreen(c);
                buf[size_t(i) * 4 + 3] = qBlue(c);
            }
            for (int i = 0; i < n; ++i) {
                int sum[4] = {0, 0, 0, 0};
                for (int k = i - radius; k <= i + radius; ++k) {
                    if (k < 0 || k >= n)
                        continue;
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += buf[size_t(k) * 4 + ch];
                }
                const int d = 2 * radius + 1;
                px(i) = qRgba(sum[1] / d, sum[2] / d, sum[3] / d, sum[0] / d);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
    return out;
}

QImage silhouette(const QImage &image, const QColor &colour) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

} // namespace artgen
