// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/statictext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace ui {

StaticText::StaticText(const QString &text, const QFont &font, QWidget *parent) : QLabel(text, parent) {
    setFont(font);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(pal);
    setMouseTracking(true);
}

void StaticText::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMoved();
    QLabel::mouseMoveEvent(event);
}

void StaticText::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void StaticText::mouseReleaseEvent(QMouseEvent *event) {
    // A click is a left press and release over the text, like a button's.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// A text that takes the focus is a link: Enter or Space is its click.
void StaticText::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            emit clicked();
            return;
        }
    }
    QLabel::keyPressEvent(event);
}

void StaticText::focusInEvent(QFocusEvent *event) {
    QLabel::focusInEvent(event);
    emit focusChanged(true);
}

void StaticText::focusOutEvent(QFocusEvent *event) {
    QLabel::focusOutEvent(event);
    emit focusChanged(false);
}

} // namespace ui
