// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/terminationwatcher.h"

#include "records/waits.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {
int signalPipe[2] = {-1, -1};
bool terminating = false; // a signal is the whole process's, so is the answer to it

// Only async-signal-safe work here: one byte into the pipe, the event loop does the rest; and a save
// that found the records file busy is no longer tried again, the close's save being the last.
void onSignal(int) {
    records::stopWaitingForOthers();
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

TerminationWatcher::TerminationWatcher(QWidget *mainWindow) : window_(mainWindow) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::handle);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher() {
    // Once a signal has closed the program, the records are saved and it is ending: a second signal
    // (a second Ctrl+C, a logout that repeats its request) must not turn that normal end into a kill.
    struct sigaction action = {};
    action.sa_handler = taken_ ? SIG_IGN : SIG_DFL;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

bool terminationRequested() {
    return terminating;
}

void TerminationWatcher::handle() {
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &byte, 1);
    if (taken_)
        return; // the close is already under way, and saves once
    taken_ = true;
    terminating = true;
    // Ends the event loop as soon as control returns to it, and keeps any window opened from here on
    // from waiting; the close below saves at once, without the fade, which could not run its course.
    QCoreApplication::exit(0);
    window_->close();
}

} // namespace ui
