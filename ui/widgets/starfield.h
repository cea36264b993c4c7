// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QWidget>
#include <vector>

namespace ui {

// A field of grey single-pixel stars on black drifting right to left at random speeds; a star leaving
// on the left comes back at the right at a random height. The stars are written straight into an image
// and the timer runs only while the field is visible, so it costs next to nothing.
class Starfield : public QWidget {
    Q_OBJECT
public:
    explicit Starfield(QWidget *parent = nullptr, int starCount = 2000);

    int starCount() const { return int(stars_.size()); }
    bool isRunning() const { return timer_.isActive(); }
    // Moves every star one frame on; the timer calls it about 30 times a second.
    void advance();
    const QImage &frame() const { return frame_; }

signals:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void timerEvent(QTimerEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    struct Star {
        float x;
        float speed;
        int y;
        QRgb shade;
    };
    Star newStar(bool anywhere);
    void render();

    std::vector<Star> stars_;
    QImage frame_;
    QBasicTimer timer_;
    QRandomGenerator random_;
};

} // namespace ui
