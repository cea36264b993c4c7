// SPDX-License-Identifier: GPL-3.0-or-later
// The game's share of the way from an arrow key to a screen reader's speech: from the key entering the
// program's event queue to the accessibility events of that step having left the program (through the
// desktop's accessibility bridge when one runs, as under a session bus with the accessibility bus). The
// keys come from another thread at a typing pace, so a step that keeps the program busy delays the next
// one as it would a player's. Also counted: how many accessibility events each step sends.
//
// Usage: bench-keyspeech [steps] (ZAPOMNIK_BENCH_KEY_GAP_MS sets the pace, 60 ms unless set). Prints one
// line of figures and, in the probe's format on stderr, the median and 90th percentile in microseconds.

#include "bench/probe.h"
#include "bench/quiethost.h"
#include "game/game.h"
#include "game/randomsource.h"
#include "ui/accessibility/boardnarrator.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/resources.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    Clock::time_point posted{};
    Clock::time_point told{}; // the step's last accessibility event has left the program
    int events = 0;
    QList<int> types; // of the events, by QAccessible::Event
};

std::vector<Step> steps;
std::atomic<int> current{-1};
ui::DrawGrid *board = nullptr;

// Sees every accessibility event the program sends, after the board's own handler, and passes it on to
// the platform as the toolkit would.
void timedUpdate(QAccessibleEvent *event) {
    QAccessible::UpdateHandler above = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(above);
    const int i = current.load();
    if (i < 0 || size_t(i) >= steps.size())
        return;
    ++steps[size_t(i)].events;
    steps[size_t(i)].types << int(event->type());
    steps[size_t(i)].told = Clock::now();
}

long long percentile(std::vector<long long> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv) {
    // The bridge to the desktop's accessibility bus is on whenever that bus can be reached, as with a
    // screen reader running.
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    ui::initResources();
    const int count = argc > 1 ? std::max(10, atoi(argv[1])) : 400;
    const int gapMs = bench::envMs("ZAPOMNIK_BENCH_KEY_GAP_MS", 60);
    steps.resize(size_t(count));

    // Beneath the board's handler, which goes in with the board's description below.
    QAccessible::installUpdateHandler(&timedUpdate);
    bench::QuietHost host;
    game::ClockSeededRandom random;
    game::Game game(host, random);
    game.newGame();
    ui::BoardNarrator::installAccessibility();
    ui::DrawGrid grid(game);
    ui::BoardNarrator narrator(grid);
    board = &grid;
    grid.show();
    grid.activateWindow();
    grid.setFocus(Qt::TabFocusReason);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 5000 &&
           !(grid.windowHandle() && grid.windowHandle()->isExposed() && grid.hasFocus()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The bridge connects to the accessibility bus in the background.
    while (wait.elapsed() < 10000 && !QAccessible::isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!grid.hasFocus()) {
        std::fprintf(stderr, "the board did not get the focus\n");
        return 1;
    }

    QThread *keys = QThread::create([count, gapMs] {
        for (int i = 0; i < count; ++i) {
            QThread::msleep(gapMs);
            // The step is counted from here; the main thread takes it once it gets to the event.
            steps[size_t(i)].posted = Clock::now();
            current.store(i);
            QCoreApplication::postEvent(board,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
            QCoreApplication::postEvent(board,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
        }
        QThread::msleep(std::max(gapMs, 200));
        current.store(-1); // the closing window's events belong to no step
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    keys->start();
    app.exec();
    keys->wait();
    delete keys;

    if (qEnvironmentVariableIsSet("ZAPOMNIK_BENCH_KEYSPEECH_TYPES"))
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].events != 1) {
                std::fprintf(stderr, "step %zu:", i);
                for (int t : steps[i].types)
                    std::fprintf(stderr, " 0x%x", t);
                std::fprintf(stderr, "\n");
            }
    std::vector<long long> us;
    int minEvents = 1 << 30, maxEvents = 0, untold = 0;
    for (const Step &s : steps) {
        minEvents = std::min(minEvents, s.events);
        maxEvents = std::max(maxEvents, s.events);
        if (s.events == 0) {
            ++untold;
            continue;
        }
        us.push_back(std::chrono::duration_cast<std::chrono::microseconds>(s.told - s.posted).count());
    }
    const long long median = percentile(us, 0.5), p90 = percentile(us, 0.9), worst = percentile(us, 1.0);
    std::printf(
        "arrow to its accessibility events sent: median %.3f ms, 90 %% %.3f ms, worst %.3f ms over %d "
        "steps %d ms apart; %d to %d events a step, %d steps told nothing; bridge to the bus %s\n",
        double(median) / 1000, double(p90) / 1000, double(worst) / 1000, count, gapMs, minEvents, maxEvents,
        untold, QAccessible::isActive() ? "on" : "off (no accessibility bus)");
    bench::report("keyspeech-median-us", median);
    bench::report("keyspeech-p90-us", p90);
    bench::report("keyspeech-events-max", maxEvents);
    return untold ? 1 : 0;
}
