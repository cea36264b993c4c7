// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace ui {

// The program's look: the toolkit's Fusion, with the focus on a push button drawn as a band that reads
// on the dialogs' blue gradient as well as on grey, the same colours as the board's keyboard frame.
class FocusStyle : public QProxyStyle {
public:
    FocusStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    // The colour of the band's middle.
    static QColor bandColour() { return QColor(255, 215, 0); }
};

} // namespace ui
