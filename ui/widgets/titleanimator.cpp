// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/titleanimator.h"

#include <QWidget>

namespace ui {

TitleAnimator::TitleAnimator(QWidget *window, QString title)
    : QObject(window), window_(window), title_(std::move(title)) {
    // Readers name the window by its whole title, never by the letters the animation shows.
    if (window)
        window->setAccessibleName(title_);
    timer_.setInterval(DefaultInterval);
    connect(&timer_, &QTimer::timeout, this, &TitleAnimator::step);
    timer_.start();
}

void TitleAnimator::show(const QString &text) {
    current_ = text;
    // An empty caption would make the window system fall back to the application's name, so
    // the hidden title is a single blank.
    if (window_)
        window_->setWindowTitle(text.isEmpty() ? QStringLiteral(" ") : text);
}

void TitleAnimator::step() {
    const int full = int(title_.size());
    if (full == 0) { // nothing to animate; never spin through empty phases
        show(QString());
        return;
    }
    switch (phase_) {
    case Phase::Grow:
        show(title_.left(++length_));
        if (length_ == full) {
            phase_ = Phase::Blink;
            shown_ = 0;
        }
        break;
    case Phase::Blink:
        if (current_.isEmpty()) {
            show(title_);
            if (++shown_ == Blinks)
                phase_ = Phase::Shrink;
        } else {
            show(QString());
        }
        break;
    case Phase::Shrink:
        show(title_.left(--length_));
        if (length_ == 0)
            phase_ = Phase::Grow;
        break;
    }
}

} // namespace ui
