#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

namespace artgen {

// Uncompressed bottom-up device-independent bitmaps, written byte by byte so that the pixel format is
// exactly the one asked for and every run gives the same bytes.

// 8 bits per pixel; `indices` is a Format_Indexed8 image whose colour table is `palette` (256 entries).
QByteArray bmp8(const QImage &indices, const QList<QRgb> &palette);
// 24 bits per pixel, blue-green-red.
QByteArray bmp24(const QImage &image);
// 16 bits per pixel, 5 bits each for red, green and blue (the top bit unused).
QByteArray bmp16(const QImage &image);

} // namespace artgen
