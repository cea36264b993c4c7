#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace ui {

// Turns SIGTERM, SIGHUP and SIGINT into a normal close of the main window, so that a logout or
// a shutdown still runs the close sequence and saves the records instead of losing the run.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QWidget *mainWindow);
    ~TerminationWatcher() override;

private:
    void handle();

    QWidget *window_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace ui
