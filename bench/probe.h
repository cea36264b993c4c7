#pragma once

// Measuring hooks shared by the measured program and its floor. Compiled into benchmark builds only.
//
// The probe watches the application's events. When the first Paint event for a QMainWindow (or one
// of its children) has been handled and the whole window painted, it reports the monotonic clock on
// stderr. What happens next depends on ZAPOMNIK_BENCH_MODE:
//   startup (default)  leave at once;
//   idle               wait ZAPOMNIK_BENCH_SETTLE_MS, then report the processor time used over
//                      ZAPOMNIK_BENCH_MEASURE_MS and leave;
//   about              the same, with the window's "About1" command triggered first, so the time is
//                      that of its about window open over the main window.
// Every report is one line "zapomnik-bench <key> <integer>" on stderr, read by the driver.

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

inline long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// User plus system time of the whole process, every thread included.
inline long long processCpuNs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const long long us =
        (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL + ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
    return us * 1000;
}

// Written with write(2) so that the line is out before an _exit().
inline void report(const char *key, long long value) {
    char line[128];
    const int n = std::snprintf(line, sizeof line, "zapomnik-bench %s %lld\n", key, value);
    if (n > 0 && write(2, line, size_t(n)) < 0)
        return;
}

inline int envMs(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= 0 ? v : fallback;
}

class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *top = static_cast<QWidget *>(watched)->window();
            if (qobject_cast<QMainWindow *>(top)) {
                seen_ = true;
                window_ = top;
                // Queued: it runs once the whole backing store has been painted and flushed.
                QMetaObject::invokeMethod(
                    this, [this] { painted(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void painted() {
        report("first-paint-ns", monotonicNs());
        const QByteArray mode = qgetenv("ZAPOMNIK_BENCH_MODE");
        if (mode.isEmpty() || mode == "startup")
            leave();
        const int settle = envMs("ZAPOMNIK_BENCH_SETTLE_MS", 2000);
        const int measure = envMs("ZAPOMNIK_BENCH_MEASURE_MS", 10000);
        if (mode == "about") {
            // Triggered from the event loop: the command opens a modal window and returns only when
            // it closes, and the measuring timers below keep running inside its loop.
            QTimer::singleShot(0, this, [this] {
                QAction *about = window_ ? window_->findChild<QAction *>(QStringLiteral("About1")) : nullptr;
                if (!about) {
                    report("error-no-about", 1);
                    leave();
                }
                about->trigger();
            });
        }
        QTimer::singleShot(settle, this, [this, measure, mode] {
            if (mode == "about")
                report("modal-shown", QApplication::activeModalWidget() ? 1 : 0);
            const long long cpu0 = processCpuNs(), wall0 = monotonicNs();
            QTimer::singleShot(measure, this, [cpu0, wall0] {
                report("cpu-ns", processCpuNs() - cpu0);
                report("wall-ns", monotonicNs() - wall0);
                leave();
            });
        });
    }

    // No close sequence: the figure is taken, and a benchmark run must not write the settings.
    [[noreturn]] static void leave() { _exit(0); }

    bool seen_ = false;
    QPointer<QWidget> window_;
};

inline void installProbe(QApplication &app) {
    app.installEventFilter(new FirstPaintProbe(&app));
}

} // namespace bench
