// SPDX-License-Identifier: GPL-3.0-or-later
// zapomnik-artgen: draws every picture of the game and writes it into the resource folder.
//
//   zapomnik-artgen <resources folder> [contact sheet png]
//
// The output depends only on this code and the fonts it loads, so a second run gives the same bytes.

#include "bmp.h"
#include "cards.h"
#include "extras.h"
#include "jpegwriter.h"
#include "likeness.h"
#include "palette.h"
#include "resources/facelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

void writePng(const QString &path, const QImage &image) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG"))
        qFatal("Cannot write %s", qPrintable(path));
}

struct CardSet {
    QList<QImage> faces; // true colour, before the palette
    QList<QByteArray> faceFiles;
    QByteArray back, empty;
};

QString faceEmoji(const facelist::Face &face) {
    QString sequence;
    for (char32_t c : face.emoji) {
        if (c != 0)
            sequence += QString::fromUcs4(&c, 1);
    }
    return sequence;
}

CardSet makeCards(int size, const QFont &emoji) {
    CardSet set;
    for (const facelist::Face &face : facelist::Faces)
        set.faces.append(artgen::drawFace(faceEmoji(face), QColor::fromRgb(face.tint), size, emoji));
    const QList<QRgb> palette = artgen::sharedPalette(set.faces);
    for (const QImage &face : set.faces)
        set.faceFiles.append(artgen::bmp8(artgen::mapToPalette(face, palette), palette));
    set.back = artgen::bmp24(artgen::drawBack(size));
    set.empty = artgen::bmp16(artgen::drawEmpty(size));
    return set;
}

// Every card as the game shows it (decoded from the files just written), numbered, at real size.
QImage contactSheet(const CardSet &cards) {
    const int columns = 10, cellW = 66, cellH = 76, margin = 8;
    const int count = int(cards.faceFiles.size()) + 2;
    const int rows = (count + columns - 1) / columns;
    QImage sheet(margin * 2 + columns * cellW, margin * 2 + rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 240));
    QPainter p(&sheet);
    const int fontId = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(40, 40, 60));
    for (int i = 0; i < count; ++i) {
        QByteArray file;
        QString label;
        if (i < cards.faceFiles.size()) {
            file = cards.faceFiles.at(i);
            label = QStringLiteral("BMP%1").arg(i + 1);
        } else if (i == cards.faceFiles.size()) {
            file = cards.back;
            label = QStringLiteral("DECK1");
        } else {
            file = cards.empty;
            label = QStringLiteral("EMPTY");
        }
        const QImage card = QImage::fromData(file, "BMP");
        const int x = margin + (i % columns) * cellW, y = margin + (i / columns) * cellH;
        p.drawImage(x + (cellW - card.width()) / 2, y + 2, card);
        p.drawText(QRect(x, y + 58, cellW, 16), Qt::AlignCenter, label);
    }
    return sheet;
}

// The faces as the board shows them must differ at a glance, from each other and from the back and the
// empty place, to everyone and to a deuteranope. Prints the closest pairs, so that whoever changes the
// list sees how much room is left.
bool checkLikeness(const CardSet &cards) {
    QList<QImage> shown;
    QStringList names;
    for (int i = 0; i < cards.faceFiles.size(); ++i) {
        shown.append(QImage::fromData(cards.faceFiles.at(i), "BMP"));
        names.append(QStringLiteral("BMP%1 (%2)").arg(i + 1).arg(QLatin1String(facelist::Faces[i].english)));
    }
    shown.append(QImage::fromData(cards.back, "BMP"));
    names.append(QStringLiteral("DECK1"));
    shown.append(QImage::fromData(cards.empty, "BMP"));
    names.append(QStringLiteral("EMPTY"));
    bool ok = true;
    QTextStream out(stdout);
    for (bool deuteranope : {false, true}) {
        const QList<likeness::Pair> pairs = likeness::closestPairs(shown, deuteranope);
        out << (deuteranope ? "Closest pairs for a deuteranope:" : "Closest pairs:");
        for (int i = 0; i < 5; ++i) {
            const likeness::Pair &p = pairs.at(i);
            out << ' ' << names.at(p.first).section(' ', 0, 0) << '/' << names.at(p.second).section(' ', 0, 0)
                << ' ' << QString::number(p.distance, 'f', 1);
        }
        out << '\n';
        for (const likeness::Pair &p : pairs) {
            if (p.distance >= likeness::LeastDistance)
                break;
            out << "  too alike: " << names.at(p.first) << " and " << names.at(p.second) << '\n';
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    // Nothing is shown on screen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        QTextStream(stderr) << "usage: zapomnik-artgen <resources folder> [contact sheet png]\n";
        return 2;
    }
    const QDir out(args.at(1));
    const QString sheetPath =
        args.size() == 3 ? args.at(2) : out.absoluteFilePath(QStringLiteral("../docs/contact-sheet.png"));

    const QFont emoji = artgen::emojiFont();
    const CardSet cards = makeCards(54, emoji);
    if (!checkLikeness(cards)) {
        QTextStream(stderr) << "Some pictures are closer than " << likeness::LeastDistance
                            << " apart: nothing written\n";
        return 1;
    }
    const CardSet cards2x = makeCards(108, emoji);
    for (int i = 0; i < cards.faceFiles.size(); ++i) {
        writeFile(out.filePath(QStringLiteral("faces/BMP%1.bmp").arg(i + 1)), cards.faceFiles.at(i));
        writeFile(out.filePath(QStringLiteral("cards2x/BMP%1.bmp").arg(i + 1)), cards2x.faceFiles.at(i));
    }
    writeFile(out.filePath(QStringLiteral("DECK1.bmp")), cards.back);
    writeFile(out.filePath(QStringLiteral("EMPTY.bmp")), cards.empty);
    writeFile(out.filePath(QStringLiteral("cards2x/DECK1.bmp")), cards2x.back);
    writeFile(out.filePath(QStringLiteral("cards2x/EMPTY.bmp")), cards2x.empty);

    const QImage back2x = artgen::drawBack(108);
    writeFile(out.filePath(QStringLiteral("splash.jpg")),
              // The shortest progressive script decodes in half the time of the standard one, for 2 % more
              // bytes (bench-splash-formats).
              artgen::writeJpeg(artgen::drawSplash(cards2x.faces, back2x), 92, artgen::JpegScans::Shortest));

    writePng(out.filePath(QStringLiteral("icon.png")), artgen::drawIcon(32));
    for (int size : {16, 24, 48, 64, 128, 256})
        writePng(out.filePath(QStringLiteral("icon-%1.png").arg(size)), artgen::drawIcon(size));

    const QPoint hotSpot(12, 4);
    const QImage pointer = artgen::drawCursor(hotSpot);
    if (qAlpha(pointer.pixel(hotSpot)) != 255)
        qFatal("The pointer's hot spot is not opaque");
    writeFile(out.filePath(QStringLiteral("cursor.cur")), artgen::cursorFile(pointer, hotSpot));
    writePng(out.filePath(QStringLiteral("cursor.png")), pointer);

    writePng(sheetPath, contactSheet(cards));
    return 0;
}
