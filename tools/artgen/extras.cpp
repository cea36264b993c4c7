// SPDX-License-Identifier: GPL-3.0-or-later
#include "extras.h"

#include "bmp.h"
#include "cards.h"
#include "paint.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <QtMath>

#include <cstdio>

namespace artgen {
namespace {

QFont titleFont(int pixelSize) {
    static const char *const Path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(Path));
    if (id < 0)
        qFatal("Cannot load %s (Debian package fonts-dejavu-core)", Path);
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A card picture drawn rotated about its centre, with a soft shadow under it.
void drawCard(QPainter &p, const QImage &card, QPointF centre, double side, double degrees) {
    p.save();
    p.translate(centre);
    p.rotate(degrees);
    const QRectF r(-side / 2, -side / 2, side, side);
    p.setPen(Qt::NoPen);
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 40, 16));
        p.drawRoundedRect(r.translated(2.5, 3.5).adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
    p.drawImage(r, card);
    p.restore();
}

void sparkle(QPainter &p, QPointF c, double r, const QColor &colour) {
    QPainterPath star;
    star.moveTo(c.x(), c.y() - r);
    star.quadTo(c, QPointF(c.x() + r, c.y()));
    star.quadTo(c, QPointF(c.x(), c.y() + r));
    star.quadTo(c, QPointF(c.x() - r, c.y()));
    star.quadTo(c, QPointF(c.x(), c.y() - r));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(star);
}

} // namespace

QImage drawSplash(const QList<QImage> &faces, const QImage &back) {
    QImage image(355, 491, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    // The game's sky-blue-to-blue look, lit from the top.
    QLinearGradient sky(0, 0, 0, 491);
    sky.setColorAt(0, QColor(166, 202, 240));
    sky.setColorAt(0.55, QColor(70, 110, 235));
    sky.setColorAt(1, QColor(10, 20, 170));
    p.fillRect(image.rect(), sky);
    QRadialGradient light(177, 250, 230);
    light.setColorAt(0, QColor(255, 255, 255, 70));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), light);

    const QPointF sparkles[] = {{34, 40},  {318, 30},  {300, 132}, {52, 150},  {24, 300}, {330, 280},
                                {90, 470}, {270, 462}, {178, 18},  {330, 410}, {20, 420}};
    for (int i = 0; i < int(std::size(sparkles)); ++i)
        sparkle(p, sparkles[i], 4 + (i * 7) % 6, QColor(255, 255, 255, 150 + (i * 37) % 90));

    // Title: gold letters with a dark blue outline and a soft shadow.
    QPainterPath title;
    title.addText(0, 0, titleFont(64), QStringLiteral("Zapomnik"));
    const QRectF bounds = title.boundingRect();
    const double fit = std::min(1.0, 318 / bounds.width()); // room for the outline and the shadow
    title = QTransform::fromScale(fit, fit).map(title);
    title.translate(177.5 - title.boundingRect().center().x(), 82 - title.boundingRect().center().y());
    QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.translate(3, 5);
        s.fillPath(title, QColor(0, 0, 50, 150));
    }
    p.drawImage(0, 0, blurred(shadow, 3));
    QLinearGradient gold(0, title.boundingRect().top(), 0, title.boundingRect().bottom());
    gold.setColorAt(0, QColor(255, 252, 200));
    gold.setColorAt(0.45, QColor(255, 214, 60));
    gold.setColorAt(1, QColor(240, 140, 20));
    p.setPen(QPen(QColor(10, 20, 100), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPath(title);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(title);

    // A fan of five faces, and below it a little board: backs with one pair turned up.
    const int fan[] = {29, 5, 1, 6, 37};
    for (int i = 0; i < 5; ++i) {
        const double angle = (i - 2) * 11.0;
        const double a = qDegreesToRadians(angle);
        const QPointF centre(177.5 + 300 * std::sin(a), 226 + 300 * (1 - std::cos(a)));
        drawCard(p, faces.at(fan[i] - 1), centre, 84, angle);
    }
    const double side = 64, gap = 12, left = 177.5 - (4 * side + 3 * gap) / 2 + side / 2;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            const bool pair = (row == 0 && col == 1) || (row == 1 && col == 3);
            const QImage &card = pair ? faces.at(9 - 1) : back;
            drawCard(p, card, QPointF(left + col * (side + gap), 350 + row * (side + gap)), side * 0.84,
                     (col - 1.5) * 2.0 + row);
        }
    }
    p.end();
    return image;
}

namespace {

// A heart filling the rectangle: drawn, not taken from the emoji font, so it stays sharp at any size.
QPainterPath heart(const QRectF &r) {
    auto at = [&](double x, double y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    QPainterPath path;
    path.moveTo(at(0.5, 0.24));
    path.cubicTo(at(0.5, 0.04), at(0.02, -0.04), at(0.0, 0.34));
    path.cubicTo(at(0.0, 0.62), at(0.32, 0.78), at(0.5, 1.0));
    path.cubicTo(at(0.68, 0.78), at(1.0, 0.62), at(1.0, 0.34));
    path.cubicTo(at(0.98, -0.04), at(0.5, 0.04), at(0.5, 0.24));
    return path;
}

const QColor HeartRed(222, 28, 48);
const QColor Ink(40, 24, 70); // the outline of the face card

// The small sizes, in a 16 x 16 grid scaled to the icon: a white card with a big heart, in front of
// a dark card with a ring of the back's orange. Edges fall on whole pixels at 16, 24 and 32.
void paintSmallIcon(QPainter &p, int size) {
    const bool tiny = size < 24;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 12, 10));
    p.drawRoundedRect(QRectF(5, 0, 11, 13), 2, 2);
    const QPointF centre(11, 5.5);
    if (tiny) {
        p.setPen(QPen(QColor(255, 160, 30), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 2.6, 2.6);
    } else {
        // A spiral of a turn and a half: what remains of the back's motif at this size.
        QPainterPath spiral;
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 60.0, a = t * 3 * M_PI, r = 0.4 + 3.0 * t;
            const QPointF q(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
            i == 0 ? spiral.moveTo(q) : spiral.lineTo(q);
        }
        p.setPen(QPen(QColor(255, 170, 40), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(spiral);
    }
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 3.5, 10, 12), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(HeartRed);
    p.drawPath(heart(QRectF(1.5, 6, 8, 7.5)));
}

// The large sizes, in a 32 x 32 grid: the same two cards, tilted, with the back's full glowing spiral
// and a shaded heart, both drawn at the icon's own size.
void paintLargeIcon(QPainter &p) {
    p.save();
    p.translate(20.5, 13.5);
    p.rotate(12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 40, 60));
    p.drawRoundedRect(QRectF(-10.4, -12.2, 22, 25.5), 3, 3);
    p.translate(-11, -13);
    p.scale(22 / 54.0, 25.5 / 54.0);
    paintBack(p, false);
    p.restore();

    p.save();
    p.translate(10.5, 19.5);
    p.rotate(-9);
    const QRectF face(-9.5, -11.5, 19, 23);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 40, 60));
    p.drawRoundedRect(face.translated(0.8, 1.0), 2.6, 2.6);
    QLinearGradient paper(face.topLeft(), face.bottomRight());
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(255, 232, 238));
    p.setPen(QPen(Ink, 0.6));
    p.setBrush(paper);
    p.drawRoundedRect(face, 2.6, 2.6);
    const QPainterPath h = heart(QRectF(-7.8, -7.2, 15.6, 14.6));
    QRadialGradient glow(-2.5, -3, 12);
    glow.setColorAt(0, HeartRed.lighter(130));
    glow.setColorAt(1, HeartRed.darker(125));
    p.setPen(QPen(HeartRed.darker(160), 0.4));
    p.setBrush(glow);
    p.drawPath(h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(-4.0, -3.0), 1.6, 1.1); // the shine
    p.restore();
}

} // namespace

QImage drawIcon(int size) {
    if (size <= 32)
        return supersampled(QSize(size, size), 16, 8, [size](QPainter &p) { paintSmallIcon(p, size); });
    return supersampled(QSize(size, size), 32, 8, paintLargeIcon);
}

QImage drawCursor(QPoint tip) {
    // The arrow in pixel units, its tip inside the tip pixel: round joins keep the outline from
    // running past it, so the point the user sees is the hot spot.
    const QPointF t(tip.x() + 0.3, tip.y() + 0.3);
    QPainterPath arrow;
    arrow.moveTo(t);
    arrow.lineTo(t + QPointF(0, 18.5));
    arrow.lineTo(t + QPointF(4.3, 14.6));
    arrow.lineTo(t + QPointF(7.4, 21.4));
    arrow.lineTo(t + QPointF(10.4, 20.0));
    arrow.lineTo(t + QPointF(7.4, 13.4));
    arrow.lineTo(t + QPointF(13.2, 13.4));
    arrow.closeSubpath();

    const QImage shadowShape = supersampled(QSize(32, 32), 32, 8, [&](QPainter &p) {
        p.translate(1.6, 1.8);
        p.fillPath(arrow, QColor(0, 0, 30, 120));
    });
    const QImage body = supersampled(QSize(32, 32), 32, 8, [&](QPainter &p) {
        QLinearGradient gloss(t, t + QPointF(8, 19));
        gloss.setColorAt(0, Qt::white);
        gloss.setColorAt(0.45, QColor(226, 240, 255));
        gloss.setColorAt(1, QColor(140, 190, 245));
        p.setPen(QPen(QColor(12, 34, 120), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(gloss);
        p.drawPath(arrow);
        // The gloss: a bright streak down the left side.
        QPainterPath streak;
        streak.moveTo(t + QPointF(1.3, 4.0));
        streak.lineTo(t + QPointF(1.3, 14.0));
        streak.lineTo(t + QPointF(4.0, 10.5));
        streak.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawPath(streak);
    });
    QImage image = blurred(shadowShape, 1);
    {
        QPainter p(&image);
        p.drawImage(0, 0, body);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Barely visible fringe pixels only blur the edge; dropping them gives a crisp mask.
    for (int y = 0; y < 32; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(line[x]) < 8)
                line[x] = 0;
        }
    }
    // The tip pixel is where clicks land; it is solid outline, never a half-covered edge pixel.
    image.setPixel(tip, qRgba(12, 34, 120, 255));
    return image;
}

QByteArray cursorFile(const QImage &image, QPoint hotSpot) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Q_ASSERT(argb.width() == 32 && argb.height() == 32);
    const quint32 colourBytes = 32 * 32 * 4, maskBytes = 32 * 4;
    QByteArray out;
    // ICONDIR: reserved, type 2 (cursor), one image.
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    // ICONDIRENTRY: for a cursor the planes and bit-count fields hold the hot spot.
    out.append(char(32));
    out.append(char(32));
    out.append('\0');
    out.append('\0');
    put16(out, quint16(hotSpot.x()));
    put16(out, quint16(hotSpot.y()));
    put32(out, 40 + colourBytes + maskBytes);
    put32(out, 6 + 16);
    // BITMAPINFOHEADER: the height counts the colour image and the mask together.
    put32(out, 40);
    put32(out, 32);
    put32(out, 64);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, colourBytes + maskBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = 31; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < 32; ++x)
            put32(out, line[x]); // little-endian 0xAARRGGBB is blue, green, red, alpha
    }
    // The AND mask: a set bit lets the screen show through.
    for (int y = 31; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        quint32 bits = 0;
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(line[x]) == 0)
                bits |= 0x80000000u >> x;
        }
        char b[4];
        qToBigEndian(bits, b); // leftmost pixel in the high bit of the first byte
        out.append(b, 4);
    }
    return out;
}

} // namespace artgen
