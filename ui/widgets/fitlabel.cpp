// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/fitlabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace ui {

void fitTextToWidth(QLabel *label, int width) {
    QFont font = label->font();
    font.setStretch(QFont::Unstretched);
    // Stretch is a percentage; step down until the text fits, but never below a readable 60 %.
    for (int stretch = 100; stretch >= 60; stretch -= 2) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= width)
            break;
    }
    label->setFont(font);
}

} // namespace ui
