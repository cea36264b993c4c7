// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/fitlabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace ui {

void fitTextToWidth(QLabel *label, int width) {
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    const auto advance = [label](const QFont &f) { return QFontMetrics(f).horizontalAdvance(label->text()); };
    int natural = advance(font);
    if (natural <= width) {
        label->setFont(font);
        return;
    }
    // Stretch is a percentage, in steps of 2 and never below a readable 60 %. A text narrows about in
    // proportion to it, so the search starts just above that estimate: every stretch tried costs a
    // font of its own, and trying them all from 100 % slowed the start.
    // Some engines narrow less than asked or not at all (bitmap faces), and the Windows one only in
    // whole steps of the average letter width, which at 11 px jump by a fifth of the text: the text is
    // then made a pixel smaller, which every engine honours, down to a still readable 7 pixels. A size
    // is taken once its mildest fitting stretch fills nine tenths of the width; otherwise the best
    // filling one found is, rather than a text squashed far more than the box asks.
    QFont best;
    int bestAdvance = -1;
    for (;;) {
        const int estimate = natural > 0 ? 100 * width / natural : 100;
        for (int stretch = qBound(60, (estimate + 3) / 2 * 2, 100); stretch >= 60; stretch -= 2) {
            font.setStretch(stretch);
            const int w = advance(font);
            if (w <= width) {
                if (w > bestAdvance) {
                    best = font;
                    bestAdvance = w;
                }
                break;
            }
        }
        if (bestAdvance * 10 >= width * 9 || font.pixelSize() <= 7)
            break;
        font.setPixelSize(font.pixelSize() - 1);
        font.setStretch(QFont::Unstretched);
        natural = advance(font);
        if (natural <= width) { // no narrowing needed any more at this size
            best = font;
            bestAdvance = natural;
            break;
        }
    }
    // Nothing fits even at 7 pixels and 60 %: the narrowest is shown, clipped.
    if (bestAdvance < 0) {
        best = font;
        best.setStretch(60);
    }
    label->setFont(best);
}

} // namespace ui
