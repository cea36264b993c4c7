#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

namespace artgen {

struct FaceSource {
    QString sequence; // the emoji, possibly a joined sequence
    const char *what; // for the contact sheet and for whoever picks replacements
};

// The 47 card faces, in resource order: face n is entry n - 1.
QList<FaceSource> faceSources();

// The colour emoji font; it only loads at pixel size 109.
QFont emojiFont();

// A card face of `size` x `size` pixels (54 for the board, 108 for high-density screens), true colour.
QImage drawFace(int face, int size, const QFont &emoji);
// The card back: a black rounded card with a thin white edge and a glowing spiral.
QImage drawBack(int size);
// The empty place left by a pair taken off the board.
QImage drawEmpty(int size);

} // namespace artgen
