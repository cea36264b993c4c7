// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

class QWidget;

namespace ui {

// The program's look: the toolkit's Fusion, with the focus on a push button drawn as a band that reads
// on the dialogs' blue gradient as well as on grey, the same colours as the board's keyboard frame.
//
// Focus cues follow the desktop rule for a player who uses the mouse: a window shows them only once the
// keyboard has been used in it (Qt::WA_KeyboardFocusChange on the window), or from the start when a key
// opened it; a mouse press hides them again. The access keys of the menu bar are underlined only while
// Alt is held.
class FocusStyle : public QProxyStyle {
public:
    FocusStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void polish(QApplication *app) override;
    void unpolish(QApplication *app) override;

    // The focus band round `rect`: dark, the band's colour, dark.
    static void drawBand(QPainter *painter, const QRect &rect);
    // The colour of the band's middle.
    static QColor bandColour() { return QColor(255, 215, 0); }

    // Whether the window of `widget` shows its focus cues, and switching them on or off for it.
    static bool cuesShown(const QWidget *widget);
    static void showCues(QWidget *widget, bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void altHeld(bool held);

    bool lastInputWasKey_ = false;
    bool altHeld_ = false;
};

} // namespace ui
