// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>

namespace artgen {

// The start-up picture, 355 x 491: the title over a fan of cards. `faces` are the 2x card faces.
QImage drawSplash(const QList<QImage> &faces, const QImage &back);
// The application icon at `size` x `size`: a card with a heart and the card back. Up to 32 pixels a
// simpler drawing that keeps its shapes on whole pixels; every size is drawn at its own size.
QImage drawIcon(int size);
// The program's pointer, 32 x 32 with straight alpha: an arrow whose tip is at `tip`.
QImage drawCursor(QPoint tip);

// A Windows cursor file: one 32 x 32 image, 32 bits per pixel with alpha, plus the 1-bit mask.
QByteArray cursorFile(const QImage &image, QPoint hotSpot);

} // namespace artgen
