// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

class QImage;
class QPainter;

namespace ui {

// The main window's background: bands of nested rounded rectangles shading from `start` at the outer
// edge to `end` at the centre. Drawing them band over band costs more than the rest of the window's
// first paint together, so the bands of the one size the game uses are kept as a table of runs, row by
// row, made from that drawing by tools/bandgen; any other size or colour is drawn.
namespace roundedbands {

constexpr int Steps = 100;

QColor colour(const QColor &start, const QColor &end, int band);

// Draws the bands over `size`, band over band, without antialiasing: neighbouring bands differ by about
// 1 % of a colour, so smoothing their edges would change no pixel by more than two levels.
void paint(QPainter &painter, const QSize &size, const QColor &start, const QColor &end);

// The table of `bands`, an image drawn by paint() with these colours; empty if a pixel is none of them.
QByteArray encode(const QImage &bands, const QColor &start, const QColor &end);

// Fills `image` (32 bits a pixel) from a table made for its size and these colours; false, and
// `image` untouched, when the table is for another size or other colours or is damaged.
bool decode(const QByteArray &table, QImage &image, const QColor &start, const QColor &end);

} // namespace roundedbands
} // namespace ui
