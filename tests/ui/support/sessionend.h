// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

// Ends the session with `end` (a signal, the system's end-of-session messages) once `when` holds.
// Until then it answers every message box that opens, so that a box the program should not have
// shown cannot hang the test; after it, it answers the boxes still showing too, and keeps what each
// said, when `answerAfter`, or leaves them for the program to end. It ends the run with 3 should the
// program not end by itself.
// It needs the boxes shown for real: a test program using it must not use modal.h, whose support
// takes every unexpected box off the screen from the start of the application.
class SessionEnd : public QObject {
public:
    SessionEnd(std::function<bool()> when, std::function<void()> end, bool answerAfter);

    bool sent = false, timedOut = false;
    QStringList boxesAfter; // what the boxes answered after the end said

private:
    void check();
    void send();

    std::function<bool()> when_;
    std::function<void()> end_;
    bool answerAfter_;
    QTimer poll_, patience_;
};

} // namespace testsupport
