// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/fitlabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace ui {

void fitTextToWidth(QLabel *label, int width) {
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    const int natural = QFontMetrics(font).horizontalAdvance(label->text());
    // Stretch is a percentage, in steps of 2 and never below a readable 60 %. A text narrows about in
    // proportion to it, so the search starts just above that estimate: every stretch tried costs a
    // font of its own, and trying them all from 100 % slowed the start.
    if (natural > width) {
        const int estimate = natural > 0 ? 100 * width / natural : 100;
        for (int stretch = qBound(60, (estimate + 3) / 2 * 2, 100); stretch >= 60; stretch -= 2) {
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance(label->text()) <= width)
                break;
        }
        // Some font engines narrow less than asked (Wine's) or not at all (bitmap faces): the text is
        // then made smaller too, which every engine honours, down to a still readable 7 pixels.
        while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
            font.setPixelSize(font.pixelSize() - 1);
    }
    label->setFont(font);
}

} // namespace ui
