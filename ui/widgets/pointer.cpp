// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/pointer.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>
#include <QtEndian>

#include <initializer_list>

namespace ui {

namespace {

constexpr int Side = 32;
constexpr QPoint HotSpot(12, 4);

quint16 u16(const QByteArray &b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 s32(const QByteArray &b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

QImage loadPointerImage() {
    QFile cur(QStringLiteral(":/cursor"));
    if (cur.open(QIODevice::ReadOnly)) {
        QImage image = decodeCursorFile(cur.readAll());
        if (!image.isNull())
            return image;
    }
    // Whatever else the art may ship in its place: let Qt's readers try.
    for (const char *path : {":/cursor", ":/cursor-png"}) {
        QImageReader reader(QString::fromLatin1(path));
        QImage image = reader.read();
        if (!image.isNull())
            return image.convertToFormat(QImage::Format_ARGB32).scaled(Side, Side);
    }
    return {};
}

} // namespace

QImage decodeCursorFile(const QByteArray &b) {
    constexpr int DirSize = 6, EntrySize = 16, InfoSize = 40;
    if (b.size() < DirSize + EntrySize)
        return {};
    const quint16 type = u16(b, 2);
    if (u16(b, 0) != 0 || (type != 1 && type != 2) || u16(b, 4) < 1)
        return {};
    const quint8 width = quint8(b[DirSize]), height = quint8(b[DirSize + 1]);
    if (width != Side || height != Side)
        return {};
    const quint32 size = u32(b, DirSize + 8), offset = u32(b, DirSize + 12);
    constexpr quint32 Pixels = Side * Side * 4;
    if (offset > quint32(b.size()) || size > quint32(b.size()) - offset || size < InfoSize + Pixels)
        return {};
    const int info = int(offset);
    // The bitmap header doubles the height to count the AND mask; only plain 32-bit images are read.
    if (u32(b, info) != InfoSize || s32(b, info + 4) != Side || s32(b, info + 8) != 2 * Side ||
        u16(b, info + 12) != 1 || u16(b, info + 14) != 32 || u32(b, info + 16) != 0)
        return {};
    QImage image(Side, Side, QImage::Format_ARGB32);
    const uchar *src = reinterpret_cast<const uchar *>(b.constData()) + info + InfoSize;
    for (int row = 0; row < Side; ++row) {
        // Rows are stored bottom-up, each pixel as blue, green, red, alpha.
        const uchar *line = src + (Side - 1 - row) * Side * 4;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int x = 0; x < Side; ++x)
            dst[x] = qRgba(line[4 * x + 2], line[4 * x + 1], line[4 * x], line[4 * x + 3]);
    }
    return image;
}

QCursor programPointer() {
    const QImage image = loadPointerImage();
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), HotSpot.x(), HotSpot.y());
}

void applyProgramPointer(const PointerTargets &t) {
    const QCursor pointer = programPointer();
    auto givePointer = [&pointer](QWidget *window, std::initializer_list<const char *> names) {
        if (!window)
            return;
        window->setCursor(pointer);
        for (const char *name : names)
            if (auto *control = window->findChild<QWidget *>(QString::fromLatin1(name)))
                control->setCursor(pointer);
    };
    givePointer(t.mainForm, {"ProgBar1", "ProgBar2", "ProgBar3", "ProgBar4", "DrawGrid1", "PausePanel"});
    givePointer(t.bpForm, {"Panel1", "BitBtn2", "BitBtn1"});
    givePointer(t.bpInsForm, {"BitBtn1"});
    givePointer(t.multiEndForm, {"JvGradient1", "BitBtn1"});
    givePointer(t.namesForm, {"BitBtn1", "JvGradient1"});
    givePointer(t.qHelpForm, {"PageControl1", "JvGradient1", "Bevel3", "BitBtn1"});
    givePointer(t.statForm, {"BitBtn2", "BitBtn1"});
    givePointer(t.wwInsForm, {"Bevel1", "BitBtn1"});
    givePointer(t.form1, {"JvStarfield1", "AdvGlowButton1", "JvStaticText2", "JvStaticText3", "JvStaticText4",
                          "JvStaticText5"});
}

} // namespace ui
