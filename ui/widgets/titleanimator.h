// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace ui {

// Animates a window's title: it grows one character per step until complete, blinks until it has
// reappeared ten times, shrinks one character per step until empty, and starts over.
class TitleAnimator : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 200;
    static constexpr int Blinks = 10;

    TitleAnimator(QWidget *window, QString title);

    QString currentText() const { return current_; }
    void setInterval(int ms) { timer_.setInterval(ms); }
    int interval() const { return timer_.interval(); }
    // Holds the animation where it is, or lets it go on from there.
    void setRunning(bool running) { running ? timer_.start() : timer_.stop(); }

public slots:
    // One step of the animation; the timer calls it, a test may call it directly.
    void step();

private:
    enum class Phase { Grow, Blink, Shrink };

    void show(const QString &text);

    QPointer<QWidget> window_; // the window may go before its animator
    QString title_;
    QString current_;
    QTimer timer_;
    Phase phase_ = Phase::Grow;
    int length_ = 0;
    int shown_ = 0; // reappearances in the current blink phase
};

} // namespace ui
