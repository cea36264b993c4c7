// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/sessionend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace testsupport {

SessionEnd::SessionEnd(std::function<bool()> when, std::function<void()> end, bool answerAfter)
    : when_(std::move(when)), end_(std::move(end)), answerAfter_(answerAfter) {
    // Polled: the moment may come while a modal loop of the program's own runs.
    connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    poll_.start(5);
    connect(&patience_, &QTimer::timeout, this, [this] {
        timedOut = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QCoreApplication::exit(3);
    });
    patience_.setSingleShot(true);
    patience_.start(30000);
}

void SessionEnd::check() {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
        // The game-over box may be the moment of the end itself.
        if (!sent && when_()) {
            send();
            return;
        }
        if (sent && !answerAfter_)
            return;
        if (sent)
            boxesAfter << box->text();
        if (QAbstractButton *button = box->buttons().value(0))
            button->click();
        return;
    }
    if (!sent && when_())
        send();
}

void SessionEnd::send() {
    sent = true;
    end_();
}

} // namespace testsupport
