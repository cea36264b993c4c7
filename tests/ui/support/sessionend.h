// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

// Ends the session with `end` (a signal, the system's end-of-session messages) once `when` holds.
// Until then it answers every message box that opens, so that a box the program should not have
// shown cannot hang the test, and keeps what each said; after it, it answers the boxes still
// showing too when `answerAfter`, or leaves them for the program to end. It ends the run with 3
// should the program not end by itself.
class SessionEnd : public QObject {
public:
    SessionEnd(std::function<bool()> when, std::function<void()> end, bool answerAfter);

    bool sent = false, timedOut = false;
    QStringList boxesBefore, boxesAfter; // before and after the end

private:
    void check();
    void send();

    std::function<bool()> when_;
    std::function<void()> end_;
    bool answerAfter_;
    QTimer poll_, patience_;
};

} // namespace testsupport
