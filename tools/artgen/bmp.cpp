// SPDX-License-Identifier: GPL-3.0-or-later
#include "bmp.h"

#include <QtEndian>

namespace artgen {
namespace {

// Builds complete BMP files in memory from images, at 8, 24 or 16 bits per pixel. Each writer
// appends the headers, a palette in the 8-bit case only, then the pixel rows from the last to the
// first. rowBytes rounds a row up to a multiple of four bytes and serves both the size fields and
// pad, so the two agree: 5 pixels of 24 bits fill 15 bytes and are stored in 16.
int rowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// BITMAPFILEHEADER followed by BITMAPINFOHEADER with BI_RGB (no compression) and a positive height,
// which makes the rows bottom-up.
QByteArray headers(int width, int height, int bitsPerPixel, int paletteEntries) {
    // Where the pixels start: 54 with no palette, 54 + 1024 = 1078 with 256 entries. The caller
    // must append exactly paletteEntries entries of four bytes next.
    const quint32 pixelOffset = 14 + 40 + paletteEntries * 4;
    const quint32 imageSize = rowBytes(width, bitsPerPixel) * height;
    QByteArray out;
    out.append("BM", 2);
    put32(out, pixelOffset + imageSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, quint16(bitsPerPixel));
    put32(out, 0); // BI_RGB
    put32(out, imageSize);
    put32(out, 3780); // 96 dots per inch
    put32(out, 3780);
    put32(out, quint32(paletteEntries));
    put32(out, 0);
    return out;
}

void pad(QByteArray &out, int written, int width, int bitsPerPixel) {
    for (int i = written; i < rowBytes(width, bitsPerPixel); ++i)
        out.append('\0');
}

} // namespace

QByteArray bmp8(const QImage &indices, const QList<QRgb> &palette) {
    // The header promises 256 palette entries, so a list of another length would shift the pixels
    // away from their stated offset. Release builds drop this check.
    Q_ASSERT(indices.format() == QImage::Format_Indexed8 && palette.size() == 256);
    QByteArray out = headers(indices.width(), indices.height(), 8, 256);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    for (int y = indices.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char *>(indices.constScanLine(y)), indices.width());
        pad(out, indices.width(), indices.width(), 8);
    }
    return out;
}

QByteArray bmp24(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray out = headers(rgb.width(), rgb.height(), 24, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        pad(out, rgb.width() * 3, rgb.width(), 24);
    }
    return out;
}

QByteArray bmp16(const QImage &image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray out = headers(rgb.width(), rgb.height(), 16, 0);
    // Rounding to the nearest of 32 levels keeps the light tones light (truncation would darken them).
    auto five = [](int v) { return quint16((v * 31 + 127) / 255); };
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            // Red lands in bits 10 to 14, green in 5 to 9, blue in 0 to 4. A channel of 252 gives
            // (7812 + 127) / 255 = 31, where truncation would give 30.
            put16(out, quint16(five(qRed(c)) << 10 | five(qGreen(c)) << 5 | five(qBlue(c))));
        }
        pad(out, rgb.width() * 2, rgb.width(), 16);
    }
    return out;
}

} // namespace artgen
