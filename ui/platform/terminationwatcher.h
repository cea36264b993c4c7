// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace ui {

// Turns SIGTERM, SIGHUP and SIGINT into a normal close of the main window, so that a logout or
// a shutdown still runs the close sequence and saves the records instead of losing the run. From
// the signal on nothing waits for the player: the event loop ends, whatever window is up, and the
// program ends once the close, which saves at once, is done. Further signals change nothing: the close saves
// once and the program exits normally.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QWidget *mainWindow);
    ~TerminationWatcher() override;

private:
    void handle();

    QWidget *window_;
    QSocketNotifier *notifier_ = nullptr;
    bool taken_ = false; // a signal has started the close
};

// True once a termination signal has been taken: reports then go to the standard error output, since
// no one is there to answer a message box.
bool terminationRequested();

} // namespace ui
