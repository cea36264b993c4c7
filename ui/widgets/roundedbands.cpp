// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/roundedbands.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ui::roundedbands {

// The bands are all but symmetric: the table holds the top left quarter (the middle row and column
// included), which mirrored gives the whole but for a few hundred pixels, listed after it.
// The table: "ZPKB", the width and height (16 bits each, little-endian), the two colours (red, green,
// blue); then each row of the quarter, its runs from left to right, each run one of
//   0b0dLLLLLL          the next band inwards (d = 0) or outwards (d = 1), L pixels (1..63) long;
//   0b10000000 B L0 L1  band B, L0 + 256 L1 pixels long;
// a row starts outside band 0, so its first run goes inwards into band 0. Then the number of pixels
// that differ from their mirror image (16 bits), and each: x, y (16 bits each), band.

namespace {
constexpr char Magic[4] = {'Z', 'P', 'K', 'B'};
constexpr int HeaderSize = 4 + 4 + 6;
constexpr int ShortRun = 63;
constexpr unsigned char Explicit = 0x80, Outwards = 0x40;

void putColour(QByteArray &out, const QColor &c) {
    out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
}

// Most runs are a pixel or two wide; a long one is filled by doubling what is already written.
void fill(quint32 *at, int length, quint32 value) {
    if (length <= 4) {
        at[0] = value;
        if (length > 1)
            at[1] = value;
        if (length > 2)
            at[2] = value;
        if (length > 3)
            at[3] = value;
        return;
    }
    constexpr int Seed = 16;
    const int first = std::min(length, Seed);
    for (int i = 0; i < first; ++i)
        at[i] = value;
    for (int done = first; done < length;) {
        const int n = std::min(done, length - done);
        std::memcpy(at + done, at, size_t(n) * sizeof(quint32));
        done += n;
    }
}

bool sameColour(const unsigned char *at, const QColor &c) {
    return at[0] == c.red() && at[1] == c.green() && at[2] == c.blue();
}
} // namespace

QColor colour(const QColor &start, const QColor &end, int band) {
    auto lerp = [band](int x, int y) { return x + (y - x) * band / (Steps - 1); };
    return QColor(lerp(start.red(), end.red()), lerp(start.green(), end.green()),
                  lerp(start.blue(), end.blue()));
}

void paint(QPainter &p, const QSize &size, const QColor &start, const QColor &end) {
    p.setPen(Qt::NoPen);
    const int w = size.width(), h = size.height();
    p.fillRect(QRect(QPoint(0, 0), size), start);
    // Each band is a rounded rectangle inset a little further, so the colour deepens toward the centre.
    const qreal maxInset = qMin(w, h) / 2.0;
    for (int i = 0; i < Steps; ++i) {
        const qreal inset = maxInset * i / Steps;
        const QRectF r = QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset);
        if (r.width() <= 0 || r.height() <= 0)
            break;
        const qreal radius = qMin(r.width(), r.height()) / 4.0;
        p.setBrush(colour(start, end, i));
        p.drawRoundedRect(r, radius, radius);
    }
}

QByteArray encode(const QImage &bands, const QColor &start, const QColor &end) {
    const QImage image = bands.convertToFormat(QImage::Format_RGB32);
    std::vector<std::pair<QRgb, int>> byColour;
    for (int i = Steps - 1; i >= 0; --i) // the first band of a colour wins
        byColour.emplace_back(colour(start, end, i).rgb(), i);
    const auto bandOf = [&](QRgb pixel) {
        for (const auto &[rgb, band] : byColour)
            if (rgb == (pixel | 0xff000000u))
                return band;
        return -1;
    };
    QByteArray out(Magic, 4);
    for (int v : {image.width(), image.height()})
        out.append(char(v & 0xff)).append(char(v >> 8));
    putColour(out, start);
    putColour(out, end);
    const int width = image.width(), height = image.height();
    const int quarterWidth = (width + 1) / 2, quarterHeight = (height + 1) / 2;
    for (int y = 0; y < quarterHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int previous = -1;
        for (int x = 0; x < quarterWidth;) {
            const int band = bandOf(line[x]);
            if (band < 0)
                return {};
            int length = 1;
            while (x + length < quarterWidth && bandOf(line[x + length]) == band)
                ++length;
            if (std::abs(band - previous) == 1 && length <= ShortRun) {
                out.append(char((band < previous ? Outwards : 0) | length));
            } else {
                out.append(char(Explicit))
                    .append(char(band))
                    .append(char(length & 0xff))
                    .append(char(length >> 8));
            }
            previous = band;
            x += length;
        }
    }
    QByteArray exceptions;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int mx = x < quarterWidth ? x : width - 1 - x, my = y < quarterHeight ? y : height - 1 - y;
            if (pixel == image.pixel(mx, my))
                continue;
            ++count;
            exceptions.append(char(x & 0xff))
                .append(char(x >> 8))
                .append(char(y & 0xff))
                .append(char(y >> 8));
            exceptions.append(char(bandOf(pixel)));
        }
    if (count > 0xffff)
        return {};
    out.append(char(count & 0xff)).append(char(count >> 8));
    return out + exceptions;
}

bool decode(const QByteArray &table, QImage &image, const QColor &start, const QColor &end) {
    const auto *at = reinterpret_cast<const unsigned char *>(table.constData());
    const auto *stop = at + table.size();
    if (table.size() < HeaderSize || !std::equal(Magic, Magic + 4, table.constData()) ||
        image.depth() != 32 || at[4] + 256 * at[5] != image.width() ||
        at[6] + 256 * at[7] != image.height() || !sameColour(at + 8, start) || !sameColour(at + 11, end))
        return false;
    std::array<quint32, Steps> colours;
    for (int i = 0; i < Steps; ++i)
        colours[size_t(i)] = colour(start, end, i).rgb(); // opaque: premultiplied alike
    at += HeaderSize;
    // Decoded aside first, so that a damaged table leaves the image as it was.
    QImage out(image.size(), image.format());
    const int width = out.width(), height = out.height();
    const int quarterWidth = (width + 1) / 2, quarterHeight = (height + 1) / 2;
    for (int y = 0; y < quarterHeight; ++y) {
        auto *line = reinterpret_cast<quint32 *>(out.scanLine(y));
        int band = -1;
        for (int x = 0; x < quarterWidth;) {
            if (at >= stop)
                return false;
            int length;
            if (*at & Explicit) {
                if (stop - at < 4)
                    return false;
                band = at[1];
                length = at[2] + 256 * at[3];
                at += 4;
            } else {
                band += (*at & Outwards) ? -1 : 1;
                length = *at & ShortRun;
                ++at;
            }
            if (band < 0 || band >= Steps || length < 1 || length > quarterWidth - x)
                return false;
            fill(line + x, length, colours[size_t(band)]);
            x += length;
        }
        // The right half mirrors the left, the middle column (of an odd width) not repeated.
        std::reverse_copy(line, line + width - quarterWidth, line + quarterWidth);
    }
    for (int y = quarterHeight; y < height; ++y)
        std::memcpy(out.scanLine(y), out.constScanLine(height - 1 - y), size_t(width) * sizeof(quint32));
    if (stop - at < 2)
        return false;
    const int count = at[0] + 256 * at[1];
    at += 2;
    if (stop - at != qsizetype(count) * 5)
        return false;
    for (int i = 0; i < count; ++i, at += 5) {
        const int x = at[0] + 256 * at[1], y = at[2] + 256 * at[3], band = at[4];
        if (x >= width || y >= height || band >= Steps)
            return false;
        reinterpret_cast<quint32 *>(out.scanLine(y))[x] = colours[size_t(band)];
    }
    image = out;
    return true;
}

} // namespace ui::roundedbands
