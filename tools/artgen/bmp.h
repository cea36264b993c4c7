// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QtEndian>

namespace artgen {

// Uncompressed bottom-up device-independent bitmaps, written byte by byte so that the pixel format is
// exactly the one asked for and every run gives the same bytes.

// 8 bits per pixel; `indices` is a Format_Indexed8 image whose colour table is `palette` (256 entries).
QByteArray bmp8(const QImage &indices, const QList<QRgb> &palette);
// 24 bits per pixel, blue-green-red.
QByteArray bmp24(const QImage &image);
// 16 bits per pixel, 5 bits each for red, green and blue (the top bit unused).
QByteArray bmp16(const QImage &image);

// Little-endian fields of the Windows file headers.
inline void put16(QByteArray &out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

inline void put32(QByteArray &out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace artgen
