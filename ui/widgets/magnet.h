#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Makes a top-level window stick to the edges of the screen's work area: an edge that comes within
// `distance` pixels of the work area's edge is moved onto it. Where the platform does not let a
// program place its windows (Wayland, for one), moving does nothing and neither does the magnet.
class WindowMagnet : public QObject {
    Q_OBJECT
public:
    explicit WindowMagnet(QWidget *window, int distance = 15);

    // Where a window with the frame `frame` should stand: each axis snaps independently, the left or
    // top edge taking precedence over the right or bottom one. Returns frame.topLeft() if nothing is
    // near.
    static QPoint snap(QRect frame, QRect workArea, int distance);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    int distance_;
};

} // namespace ui
