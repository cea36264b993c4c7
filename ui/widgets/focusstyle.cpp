// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/focusstyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace ui {

namespace {

// The keys that move the focus or act on the focused control; typing, the function keys and the
// modifiers alone leave the cues as they are.
bool navigates(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
        return true;
    default:
        return false;
    }
}

} // namespace

// Lets Fusion draw each control, then lays a three-ring focus mark over a push button whose option
// reports the focus. The proxy takes ownership of the Fusion style passed to it.
FocusStyle::FocusStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FocusStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    // The focused button, and the current tab of a focused tab bar.
    if ((element != CE_PushButton && element != CE_TabBarTab) || !(option->state & State_HasFocus) ||
        !(option->state & State_KeyboardFocusChange))
        return;
    drawBand(painter, option->rect);
}

void FocusStyle::drawBand(QPainter *painter, const QRect &r) {
    // Dark, bright, dark: one of the three stands out whatever lies around the control.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->setPen(QPen(bandColour(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawRect(QRectF(r).adjusted(2, 2, -2, -2));
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(r.adjusted(3, 3, -4, -4));
    painter->restore();
}

int FocusStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const {
    if (hint == SH_UnderlineShortcut)
        return altHeld_;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void FocusStyle::altHeld(bool held) {
    if (altHeld_ == held)
        return;
    altHeld_ = held;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QMenuBar *bar : window->findChildren<QMenuBar *>())
            bar->update();
}

void FocusStyle::polish(QApplication *app) {
    QProxyStyle::polish(app);
    app->installEventFilter(this);
}

void FocusStyle::unpolish(QApplication *app) {
    app->removeEventFilter(this);
    QProxyStyle::unpolish(app);
}

bool FocusStyle::cuesShown(const QWidget *widget) {
    return widget && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void FocusStyle::showCues(QWidget *widget, bool shown) {
    if (!widget || cuesShown(widget) == shown)
        return;
    QWidget *window = widget->window();
    window->setAttribute(Qt::WA_KeyboardFocusChange, shown);
    if (QWidget *focus = window->focusWidget())
        focus->update();
}

bool FocusStyle::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        lastInputWasKey_ = true;
        altHeld(static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt ||
                (static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier));
        if (watched->isWidgetType() && navigates(static_cast<QKeyEvent *>(event)->key()))
            showCues(static_cast<QWidget *>(watched), true);
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt)
            altHeld(false);
        break;
    case QEvent::ApplicationDeactivate:
        altHeld(false); // Alt+Tab away: the release goes to another program
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        lastInputWasKey_ = false;
        if (watched->isWidgetType())
            showCues(static_cast<QWidget *>(watched), false);
        break;
    case QEvent::Show:
        // A dialog opened by a key (F1, a menu item taken with Return) shows where the focus is at once;
        // one opened by the mouse starts without, also when the keyboard was used at its last showing.
        if (watched->isWidgetType() && !event->spontaneous())
            if (auto *window = static_cast<QWidget *>(watched); window->windowType() == Qt::Dialog)
                showCues(window, lastInputWasKey_);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace ui
