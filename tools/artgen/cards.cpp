// SPDX-License-Identifier: GPL-3.0-or-later
#include "cards.h"

#include "paint.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace artgen {
namespace {

// Draws the square card pictures: faces, the back and the empty place, all laid out on a grid of
// 54 units and scaled to the size asked for. A face starts as a tinted card; the emoji is then
// rendered large on a transparent canvas, cropped to its visible pixels, scaled down and laid over
// its own shadow. The font from emojiFont is passed in by the caller. paintBack works on any
// painter, and drawBack adds an opaque ground behind its corners.
QImage renderEmoji(const QString &sequence, const QFont &font) {
    QImage big(220, 220, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The painter lives in its own block so that drawing has ended before the pixels are read.
        QPainter p(&big);
        p.setFont(font);
        p.drawText(big.rect(), Qt::AlignCenter, sequence);
    }
    // Crop to what was drawn, so every picture fills its card the same way whatever its glyph metrics.
    int left = big.width(), top = big.height(), right = -1, bottom = -1;
    for (int y = 0; y < big.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(big.constScanLine(y));
        for (int x = 0; x < big.width(); ++x) {
            if (qAlpha(line[x]) > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The bounds are inclusive, hence the + 1 in the copy: 40 to 179 is 140 pixels. A right edge
    // still at -1 means no pixel passed the alpha test, and the program ends here instead of
    // cropping to nothing.
    if (right < 0)
        qFatal("The emoji font drew nothing for U+%X", sequence.toUcs4().value(0));
    return big.copy(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

QFont emojiFont() {
    static const char *const Path = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(Path));
    if (id < 0)
        qFatal("Cannot load %s (Debian package fonts-noto-color-emoji)", Path);
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(109);
    return font;
}

QImage drawFace(const QString &sequence, const QColor &tint, int size, const QFont &emojiFont) {
    // Pixels per unit, 1 at size 54 and 2 at 108, for the steps below that work in real pixels.
    const double k = size / 54.0;

    QImage card = supersampled(QSize(size, size), 54, 4, [&](QPainter &p) {
        // A darker rim around a lighter rounded face: cells touch on the board, the rim keeps them apart.
        p.fillRect(QRectF(0, 0, 54, 54), tint.darker(118));
        QLinearGradient face(0, 1, 0, 53);
        face.setColorAt(0, tint.lighter(106));
        face.setColorAt(1, tint);
        p.setPen(QPen(tint.darker(135), 0.8));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(1.2, 1.2, 51.6, 51.6), 5, 5);
    });

    QImage picture = renderEmoji(sequence, emojiFont);
    // The longer side of the emoji fills 48 of the 54 units. A picture scaled to 48 x 40 on a
    // 54-pixel card is therefore placed at (3, 7).
    const int box = qRound(48 * k);
    picture = picture.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at((size - picture.width()) / 2, (size - picture.height()) / 2);
    // The lower limit of 1 matters below size 27, where k rounds to 0.
    const QImage shadow = blurred(silhouette(picture, QColor(40, 30, 60, 70)), qMax(1, qRound(k)));
    QPainter p(&card);
    p.drawImage(at + QPoint(qRound(k), qRound(k)), shadow);
    p.drawImage(at, picture);
    return card;
}

// Changes the painter's pen and brush without restoring them, so callers that go on drawing should
// save and restore around it.
void paintBack(QPainter &p, bool wideGlow) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, 54, 54), 6.5, 6.5);
    QRadialGradient night(27, 27, 30);
    night.setColorAt(0, QColor(34, 18, 6));
    night.setColorAt(0.6, QColor(8, 6, 6));
    night.setColorAt(1, Qt::black);
    p.setBrush(night);
    p.drawRoundedRect(QRectF(1.0, 1.0, 52, 52), 5.5, 5.5);

    // An Archimedean spiral of three turns, drawn as short pieces so that it can grow wider and
    // cooler (yellow at the hot centre, orange outside) along its length.
    const double turns = 3.0, radius = 18.5;
    const int pieces = 240;
    // Angle and radius both grow linearly with t from 0 to 1, so neighbouring turns lie 18.5 / 3,
    // about 6.2 units, apart.
    auto point = [&](double t) {
        const double a = t * turns * 2 * M_PI;
        return QPointF(27 + radius * t * std::cos(a), 27 + radius * t * std::sin(a));
    };
    auto colourAt = [](double t, int alpha) {
        return QColor(255, int(235 - 115 * t), int(90 - 80 * t), alpha);
    };
    // The glow: the same spiral, wide and faint, then narrower and stronger.
    const struct {
        double width;
        int alpha;
    } layers[] = {{7.0, 22}, {5.0, 36}, {3.4, 60}, {2.2, 150}, {1.3, 255}};
    for (const auto &layer : layers) {
        // Drops the 7.0 and 5.0 layers and keeps the three narrower ones.
        if (!wideGlow && layer.width > 4)
            continue;
        for (int i = 0; i < pieces; ++i) {
            const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
            // Each layer starts at 45% of its width in the centre and nears full width at the
            // outer end: the 7.0 layer begins at 3.15.
            const double w = layer.width * (0.45 + 0.55 * t0);
            p.setPen(QPen(colourAt(t0, layer.alpha), w, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(point(t0), point(t1));
        }
    }
    // A white-hot core.
    QRadialGradient core(27, 27, 5);
    // The colour fades to zero alpha exactly at the ellipse's radius, so no rim shows.
    core.setColorAt(0, QColor(255, 255, 230, 230));
    core.setColorAt(1, QColor(255, 220, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(QPointF(27, 27), 5, 5);
}

QImage drawBack(int size) {
    return supersampled(QSize(size, size), 54, 8, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 54, 54), QColor(226, 220, 246)); // pale lavender behind the corners
        paintBack(p);
    });
}

QImage drawEmpty(int size) {
    return supersampled(QSize(size, size), 54, 8, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 54, 54), QColor(240, 237, 250));
        p.setPen(QPen(QColor(150, 138, 200), 1.0));
        p.setBrush(QColor(214, 206, 242));
        p.drawRoundedRect(QRectF(1.5, 1.5, 51, 51), 6, 6);
        QRadialGradient glow(27, 27, 22);
        glow.setColorAt(0, QColor(255, 255, 255, 220));
        glow.setColorAt(0.5, QColor(250, 248, 255, 110));
        glow.setColorAt(1, QColor(240, 236, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(27, 27), 22, 22);
    });
}

} // namespace artgen
