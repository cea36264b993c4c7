#include "cards.h"

#include "paint.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace artgen {
namespace {

QString emoji(std::initializer_list<char32_t> codePoints) {
    return QString::fromUcs4(codePoints.begin(), qsizetype(codePoints.size()));
}

// Light tints behind the pictures; neighbours in the list differ so a dealt board looks varied.
const QColor Backgrounds[] = {
    {255, 246, 214}, // cream
    {220, 238, 255}, // ice blue
    {228, 248, 222}, // mint
    {255, 226, 232}, // blush
    {236, 228, 255}, // lilac
    {255, 236, 214}, // apricot
    {222, 246, 244}, // aqua
    {246, 246, 238}, // paper
};

QImage renderEmoji(const QString &sequence, const QFont &font) {
    QImage big(220, 220, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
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
    if (right < 0)
        qFatal("The emoji font drew nothing for U+%X", sequence.toUcs4().value(0));
    return big.copy(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

QList<FaceSource> faceSources() {
    return {
        // Cartoon faces
        {emoji({0x1F600}), "grinning face"},
        {emoji({0x1F60E}), "face with sunglasses"},
        {emoji({0x1F60D}), "face with heart eyes"},
        {emoji({0x1F921}), "clown"},
        {emoji({0x1F47D}), "alien"},
        {emoji({0x1F916}), "robot"},
        {emoji({0x1F47B}), "ghost"},
        // Animals
        {emoji({0x1F436}), "dog"},
        {emoji({0x1F431}), "cat"},
        {emoji({0x1F438}), "frog"},
        {emoji({0x1F43C}), "panda"},
        {emoji({0x1F98A}), "fox"},
        {emoji({0x1F437}), "pig"},
        {emoji({0x1F981}), "lion"},
        {emoji({0x1F427}), "penguin"},
        {emoji({0x1F419}), "octopus"},
        {emoji({0x1F984}), "unicorn"},
        {emoji({0x1F41E}), "ladybird"},
        {emoji({0x1F433}), "whale"},
        // Buildings
        {emoji({0x1F3F0}), "castle"},
        {emoji({0x1F3E0}), "house"},
        {emoji({0x1F3EF}), "pagoda castle"},
        {emoji({0x1F54C}), "mosque"},
        // Landscapes
        {emoji({0x1F30B}), "volcano"},
        {emoji({0x1F3DD}), "desert island"},
        {emoji({0x1F305}), "sunrise over the sea"},
        {emoji({0x1F3D4}), "snowy mountain"},
        {emoji({0x1F303}), "night city"},
        {emoji({0x1F3DE}), "valley with a river"},
        {emoji({0x1F308}), "rainbow"},
        // Portraits
        {emoji({0x1F478}), "princess"},
        {emoji({0x1F9D9}), "wizard"},
        {emoji({0x1F385}), "Father Christmas"},
        {emoji({0x1F475}), "grandmother"},
        {emoji({0x1F9DB}), "vampire"},
        {emoji({0x1F469, 0x200D, 0x1F680}), "astronaut"},
        // Hearts
        {emoji({0x2764, 0xFE0F}), "red heart"},
        {emoji({0x1F49A}), "green heart"},
        {emoji({0x1F49C}), "purple heart"},
        // Patterns
        {emoji({0x1F300}), "spiral"},
        {emoji({0x1F386}), "fireworks"},
        {emoji({0x1F3AF}), "target"},
        {emoji({0x1F3B2}), "die"},
        {emoji({0x1F3A8}), "palette"},
        {emoji({0x1F3C1}), "chequered flag"},
        {emoji({0x1F52E}), "crystal ball"},
        {emoji({0x1F30D}), "globe"},
    };
}

QFont emojiFont() {
    static const char *const Path = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(Path));
    if (id < 0)
        qFatal("Cannot load %s (Debian package fonts-noto-color-emoji)", Path);
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(109);
    return font;
}

QImage drawFace(int face, int size, const QFont &emojiFont) {
    const QList<FaceSource> sources = faceSources();
    const QColor tint = Backgrounds[(face - 1) % int(std::size(Backgrounds))];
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

    QImage picture = renderEmoji(sources.at(face - 1).sequence, emojiFont);
    const int box = qRound(46 * k);
    picture = picture.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at((size - picture.width()) / 2, (size - picture.height()) / 2);
    const QImage shadow = blurred(silhouette(picture, QColor(40, 30, 60, 70)), qMax(1, qRound(k)));
    QPainter p(&card);
    p.drawImage(at + QPoint(qRound(k), qRound(k)), shadow);
    p.drawImage(at, picture);
    return card;
}

QImage drawBack(int size) {
    return supersampled(QSize(size, size), 54, 8, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 54, 54), QColor(226, 220, 246)); // pale lavender behind the corners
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
            for (int i = 0; i < pieces; ++i) {
                const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
                const double w = layer.width * (0.45 + 0.55 * t0);
                p.setPen(QPen(colourAt(t0, layer.alpha), w, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(point(t0), point(t1));
            }
        }
        // A white-hot core.
        QRadialGradient core(27, 27, 5);
        core.setColorAt(0, QColor(255, 255, 230, 230));
        core.setColorAt(1, QColor(255, 220, 80, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(core);
        p.drawEllipse(QPointF(27, 27), 5, 5);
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
