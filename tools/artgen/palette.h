// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace artgen {

// One palette for a whole set of pictures: median cut over the pixels of all of them together,
// refined by a few rounds of weighted k-means. Fully deterministic: no random start, ties broken
// by colour value.
QList<QRgb> sharedPalette(const QList<QImage> &images, int colours = 256);

// Each pixel becomes the index of its nearest palette colour, with a light ordered dither so that the
// soft gradients of the card backgrounds do not band.
QImage mapToPalette(const QImage &image, const QList<QRgb> &palette);

} // namespace artgen
