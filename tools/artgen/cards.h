// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

namespace artgen {

// The colour emoji font; it only loads at pixel size 109.
QFont emojiFont();

// A card face of `size` x `size` pixels (54 for the board, 108 for high-density screens), true colour:
// the emoji `sequence` on a card of colour `tint`.
QImage drawFace(const QString &sequence, const QColor &tint, int size, const QFont &emoji);
// The card back: a black rounded card with a thin white edge and a glowing spiral, painted in a square
// of 54 x 54 units with nothing behind its corners, so that it can be drawn at any size and angle.
// Without the wide glow the spiral stays crisp when drawn large.
void paintBack(QPainter &p, bool wideGlow = true);
QImage drawBack(int size);
// The empty place left by a pair taken off the board.
QImage drawEmpty(int size);

} // namespace artgen
