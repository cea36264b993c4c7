// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace ui {

// A one-line text in yellow on black with no margins, which reports mouse moves and clicks.
class StaticText : public QLabel {
    Q_OBJECT
public:
    StaticText(const QString &text, const QFont &font, QWidget *parent = nullptr);

signals:
    void mouseMoved();
    void clicked();
    // Keyboard focus arriving (true) or leaving (false), for a text that takes focus.
    void focusChanged(bool in);

protected:
    void mouseMoveEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    bool pressed_ = false;
};

} // namespace ui
