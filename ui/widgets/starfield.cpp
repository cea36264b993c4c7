// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/starfield.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace ui {

namespace {
constexpr int FrameMs = 33;
}

Starfield::Starfield(QWidget *parent, int starCount)
    : QWidget(parent), random_(QRandomGenerator::global()->generate()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    stars_.resize(size_t(std::max(0, starCount)));
}

Starfield::Star Starfield::newStar(bool anywhere) {
    const int w = std::max(1, width()), h = std::max(1, height());
    Star s;
    s.x = anywhere ? float(random_.bounded(w)) : float(w - 1);
    s.y = random_.bounded(h);
    s.speed = 0.3f + float(random_.bounded(1.0)) * 3.0f;
    const int grey = 60 + random_.bounded(196);
    s.shade = qRgb(grey, grey, grey);
    return s;
}

void Starfield::resizeEvent(QResizeEvent *) {
    frame_ = QImage(size(), QImage::Format_RGB32);
    for (Star &s : stars_)
        s = newStar(true);
    render();
}

void Starfield::advance() {
    for (Star &s : stars_) {
        s.x -= s.speed;
        if (s.x < 0)
            s = newStar(false);
    }
    render();
    update();
}

void Starfield::render() {
    if (frame_.isNull())
        return;
    frame_.fill(Qt::black);
    const int w = frame_.width(), h = frame_.height();
    for (const Star &s : stars_) {
        const int x = int(s.x);
        if (x >= 0 && x < w && s.y >= 0 && s.y < h)
            reinterpret_cast<QRgb *>(frame_.scanLine(s.y))[x] = s.shade;
    }
}

void Starfield::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, frame_, r);
}

void Starfield::showEvent(QShowEvent *) {
    timer_.start(FrameMs, this);
}

void Starfield::hideEvent(QHideEvent *) {
    timer_.stop();
}

void Starfield::timerEvent(QTimerEvent *event) {
    if (event->timerId() == timer_.timerId())
        advance();
    else
        QWidget::timerEvent(event);
}

void Starfield::mouseMoveEvent(QMouseEvent *event) {
    emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

} // namespace ui
