// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/terminationwatcher.h"

#include "records/waits.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <windows.h>

namespace ui {

namespace {
bool terminating = false; // the session's end is the whole process's, so is the answer to it

// A logoff or a shutdown asks every top-level window first (WM_QUERYENDSESSION) and then tells it
// (WM_ENDSESSION); after the answer to the second the process may be ended at any moment, so the close
// sequence runs to its end inside that message. The toolkit's own handling, which would close the
// windows at the question already, is kept out: another program may still cancel the shutdown.
class EndSessionFilter : public QAbstractNativeEventFilter {
public:
    explicit EndSessionFilter(QWidget *window) : window_(window) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override {
        if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            *result = TRUE; // nothing waits for the player
            return true;
        }
        if (msg->message != WM_ENDSESSION)
            return false;
        *result = 0;
        // The message comes to each top-level window; the first one ends the run.
        if (msg->wParam && !ended_ && window_) {
            ended_ = true;
            terminating = true;
            // The process may be ended soon after this message: a save that found the records file
            // busy is not tried again, the close's save being the last.
            records::stopWaitingForOthers();
            // Ends the event loop as soon as control returns to it, and keeps any window opened from
            // here on from waiting; the close below saves at once, without the fade.
            QCoreApplication::exit(0);
            window_->close();
        }
        return true;
    }

private:
    QPointer<QWidget> window_;
    bool ended_ = false;
};

EndSessionFilter *filter = nullptr;
const TerminationWatcher *owner = nullptr;
} // namespace

TerminationWatcher::TerminationWatcher(QWidget *mainWindow) : window_(mainWindow) {
    if (filter)
        return;
    owner = this;
    filter = new EndSessionFilter(mainWindow);
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

TerminationWatcher::~TerminationWatcher() {
    if (owner != this)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(filter);
    delete filter;
    filter = nullptr;
    owner = nullptr;
}

bool terminationRequested() {
    return terminating;
}

} // namespace ui
