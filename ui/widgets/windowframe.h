// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QSize>
#include <optional>

class QApplication;
class QWidget;

namespace ui {

// Keeps a top-level window's frame, title bar included, in the middle of its screen's work area at
// every showing. The frame's size is known for certain only once the window manager has framed the
// window; until then the placement takes the margins the window manager announces, those of the
// window's previous showing or those of the last framed window, and corrects itself once if the
// real frame turns out different.
class FramePlacement : public QObject {
    Q_OBJECT
public:
    // The window's placement, made on first use.
    static FramePlacement *of(QWidget *window);

    void centre();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FramePlacement(QWidget *window);
    bool frameless() const;
    std::optional<QMargins> framedMargins() const;
    bool withinLimits() const; // the window's size is one it can have
    void place(const QMargins &margins);
    void checkFrame(bool activated);

    QWidget *window_;
    std::optional<QMargins> remembered_; // the frame of the previous showing
    std::optional<QMargins> announced_;  // what the manager said at this showing
    QMargins assumed_;
    QSize placedSize_;
    QElapsedTimer placed_; // running while the real frame is awaited
};

// From now on every dialog is centred as it is shown, also those the program does not place itself.
void centreEveryDialog(QApplication &app);

} // namespace ui
