// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measuring hooks shared by the measured program and its floors. Compiled into benchmark programs only.
//
// The probe watches the application's events. It reports the monotonic clock and the processor time
// used so far when the first splash window paints and when the first QMainWindow has been painted and
// flushed. What happens next depends on ZAPOMNIK_BENCH_MODE:
//   startup (default)  leave at once;
//   idle               wait for the main window's activation (a window manager gives it), then
//                      ZAPOMNIK_BENCH_SETTLE_MS, then report the processor time used over
//                      ZAPOMNIK_BENCH_MEASURE_MS and leave;
//   pairs              the same, with a few pairs found first through the program's hook, each playing
//                      its sound;
//   about              the same as idle, with the window's "About1" command triggered first, so the
//                      time is that of its about window open over the main window;
//   fade               after the settling time, close the main window and report the wall and processor
//                      time from the close request until the window has gone;
//   exit               once the opening sound has reached the sound server (and ZAPOMNIK_BENCH_SETTLE_MS
//                      more, 0 by default), press Alt+F4 through the X server (xdotool), so that the
//                      window manager asks the window to close as a player does; report that moment and
//                      the end of the fade-out, then let the program end on its own: the driver notes
//                      when the process has gone.
// The end of the splash window (its hiding) is reported too; under callgrind the count so far is dumped
// there, so that the instructions from the picture's end to the painted main window are a part of their
// own.
// Every report is one line "zapomnik-bench <key> <integer>" on stderr, read by the driver.

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace bench {

inline long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// User plus system time of the whole process since it started, every thread included.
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

// How many threads of the process carry this name (libpulse names its connection thread).
inline int threadsNamed(const QByteArray &name) {
    int n = 0;
    for (const QString &tid :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/") + tid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++n;
    }
    return n;
}

// What the measured program adds to the probe; the floors leave them empty.
struct Hooks {
    std::function<void(QWidget *mainWindow)> findPairs; // finds a few pairs, each playing its sound
    // Calls `ended` when the closing fade-out has reached full transparency.
    std::function<void(QWidget *mainWindow, std::function<void()> ended)> watchFade;
};

class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QObject *parent, Hooks hooks) : QObject(parent), hooks_(std::move(hooks)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *top = static_cast<QWidget *>(watched)->window();
            if (!splashSeen_ && top->windowType() == Qt::SplashScreen) {
                // The splash's first paint is flushed at once.
                splashSeen_ = true;
                report("splash-ns", monotonicNs());
            } else if (!seen_ && top->isVisible() && qobject_cast<QMainWindow *>(top)) {
                // A hidden window drawn off the screen ahead of its showing is not its first paint.
                seen_ = true;
                window_ = top;
                // Queued: it runs once the whole backing store has been painted and flushed.
                QMetaObject::invokeMethod(
                    this, [this] { painted(); }, Qt::QueuedConnection);
            }
        }
        if (event->type() == QEvent::Hide && watched->isWidgetType() && !splashEnded_ &&
            static_cast<QWidget *>(watched)->windowType() == Qt::SplashScreen) {
            splashEnded_ = true;
            report("splash-end-ns", monotonicNs());
            report("splash-end-cpu-ns", processCpuNs());
            CALLGRIND_DUMP_STATS_AT("splash-end");
        }
        if (event->type() == QEvent::WindowActivate && watched == window_ && !activated_) {
            activated_ = true;
            report("activated-ns", monotonicNs());
            if (onActivated_)
                QTimer::singleShot(0, this, onActivated_);
        }
        return false;
    }

private:
    void painted() {
        report("first-paint-ns", monotonicNs());
        report("first-paint-cpu-ns", processCpuNs());
        mode_ = qgetenv("ZAPOMNIK_BENCH_MODE");
        if (mode_.isEmpty() || mode_ == "startup")
            leave();
        settle_ = envMs("ZAPOMNIK_BENCH_SETTLE_MS", 3000);
        measure_ = envMs("ZAPOMNIK_BENCH_MEASURE_MS", 10000);
        if (mode_ == "fade") {
            QTimer::singleShot(settle_, this, [this] { fade(); });
            return;
        }
        if (mode_ == "exit") {
            settle_ = envMs("ZAPOMNIK_BENCH_SETTLE_MS", 0);
            onActivated_ = [this] { closeDuringSound(monotonicNs()); };
            if (activated_)
                QTimer::singleShot(0, this, onActivated_);
            return;
        }
        // Whatever is measured starts from the activated window, whose opening sound has then played.
        onActivated_ = [this] { afterActivation(); };
        if (activated_)
            QTimer::singleShot(0, this, onActivated_);
        QTimer::singleShot(envMs("ZAPOMNIK_BENCH_ACTIVATION_MS", 5000), this, [this] {
            if (!activated_) {
                report("error-not-activated", 1);
                leave();
            }
        });
    }

    void afterActivation() {
        // Watch for the sound server's connection thread: it shows that a sound really reached it.
        auto *watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this,
                [this] { soundSeen_ = soundSeen_ || threadsNamed("threaded-ml") > 0; });
        watch->start(20);
        int before = 0;
        if (mode_ == "pairs" && hooks_.findPairs) {
            before = 1000; // the pairs are found after the opening sound has ended
            QTimer::singleShot(before, this, [this] { hooks_.findPairs(window_); });
        }
        if (mode_ == "about") {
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
        QTimer::singleShot(before + settle_, this, [this, watch] { waitForSilence(watch, monotonicNs()); });
    }

    // The null sink of the bench's sound server wakes up late for a new stream, so a sound may end a
    // little after its length; the measuring starts once the last stream has closed (at most 5 s later).
    void waitForSilence(QTimer *watch, long long since) {
        if (threadsNamed("threaded-ml") > 0 && monotonicNs() - since < 5000000000LL) {
            QTimer::singleShot(50, this, [this, watch, since] { waitForSilence(watch, since); });
            return;
        }
        report("silence-wait-ns", monotonicNs() - since);
        measure(watch);
    }

    void measure(QTimer *watch) {
        {
            watch->stop();
            report("sound-seen", soundSeen_ ? 1 : 0);
            report("stream-open-at-start", threadsNamed("threaded-ml"));
            if (mode_ == "about")
                report("modal-shown", QApplication::activeModalWidget() ? 1 : 0);
            const long long cpu0 = processCpuNs(), wall0 = monotonicNs();
            QTimer::singleShot(measure_, this, [cpu0, wall0] {
                report("cpu-ns", processCpuNs() - cpu0);
                report("wall-ns", monotonicNs() - wall0);
                report("threads", threadsNamed("Thread (pooled)"));
                leave();
            });
        }
    }

    void fade() {
        if (!window_) {
            report("error-no-window", 1);
            leave();
        }
        const long long cpu0 = processCpuNs(), wall0 = monotonicNs();
        // The close sequence, fade-out included, ends with the window gone: inside close() where the
        // close waits for nothing, from the event loop where the fade runs on its timer.
        connect(qApp, &QGuiApplication::lastWindowClosed, this, [cpu0, wall0] {
            report("fade-ns", monotonicNs() - wall0);
            report("fade-cpu-ns", processCpuNs() - cpu0);
            leave();
        });
        window_->close();
    }

    // Waits for the opening sound's stream (at most 3 s), then the settling time, then presses Alt+F4.
    void closeDuringSound(long long since) {
        if (threadsNamed("threaded-ml") == 0 && monotonicNs() - since < 3000000000LL) {
            QTimer::singleShot(5, this, [this, since] { closeDuringSound(since); });
            return;
        }
        QTimer::singleShot(settle_, this, [this] {
            if (!hooks_.watchFade) {
                report("error-no-fade-hook", 1);
                leave();
            }
            hooks_.watchFade(window_, [] {
                report("fade-end-ns", monotonicNs());
                report("stream-open-at-fade-end", threadsNamed("threaded-ml"));
            });
            // The message loop ends once the settings have been written.
            connect(qApp, &QCoreApplication::aboutToQuit, this, [] { report("quit-ns", monotonicNs()); });
            report("stream-open-at-close", threadsNamed("threaded-ml"));
            report("close-request-ns", monotonicNs());
            auto *key = new QProcess(this);
            key->setStandardOutputFile(QProcess::nullDevice());
            key->setStandardErrorFile(QProcess::nullDevice());
            key->setProgram(QStringLiteral("xdotool"));
            key->setArguments({QStringLiteral("key"), QStringLiteral("alt+F4")});
            if (!key->startDetached())
                report("error-no-xdotool", 1);
        });
    }

    // No close sequence after a figure: a benchmark run must not write the settings.
    [[noreturn]] static void leave() { _exit(0); }

    Hooks hooks_;
    QByteArray mode_;
    int settle_ = 0, measure_ = 0;
    bool seen_ = false, splashSeen_ = false, splashEnded_ = false, activated_ = false, soundSeen_ = false;
    std::function<void()> onActivated_;
    QPointer<QWidget> window_;
};

inline void installProbe(QApplication &app, Hooks hooks = {}) {
    app.installEventFilter(new FirstPaintProbe(&app, std::move(hooks)));
}

} // namespace bench
