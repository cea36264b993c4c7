// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Makes a top-level window stick to the edges of the screen's work area when the user moves it: an
// edge that comes within `distance` pixels of the work area's edge is moved onto it. Only the moves
// the window system reports for a window that is already in place count; the window manager's own
// placing of a new window and the program's moves are left alone. Where the platform does not let a
// program place its windows (Wayland, for one), moving does nothing and neither does the magnet.
class WindowMagnet : public QObject {
    Q_OBJECT
public:
    explicit WindowMagnet(QWidget *window, int distance = 15);

    // Where a window with the frame `frame` should stand: each axis snaps independently, the left or
    // top edge taking precedence over the right or bottom one. A snap that would put the top of the
    // frame, the title bar, above the work area is not made. Returns frame.topLeft() if nothing is
    // near.
    static QPoint snap(QRect frame, QRect workArea, int distance);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool frameKnown() const;

    QWidget *window_;
    int distance_;
    bool inPlace_ = false; // shown, framed and activated: from then on a reported move is the user's
};

} // namespace ui
