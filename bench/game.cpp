// SPDX-License-Identifier: GPL-3.0-or-later
// The game as the benchmarks run it: ui/app/main.cpp with the probe, and a hook that finds a few pairs the
// way a player does, with the mouse on the board.

#include "game/game.h"
#include "bench/probe.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/resources.h"
#include "ui/windows/mainform.h"

#include <QMouseEvent>

#include <map>
#include <vector>

namespace {

void release(QWidget *board, int cell, Qt::MouseButton button) {
    const int col = cell / game::Game::Rows, row = cell % game::Game::Rows;
    const QPointF at(col * ui::DrawGrid::CellSize + ui::DrawGrid::CellSize / 2,
                     row * ui::DrawGrid::CellSize + ui::DrawGrid::CellSize / 2);
    QMouseEvent up(QEvent::MouseButtonRelease, at, board->mapToGlobal(at), button, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(board, &up);
}

// Opens both cards of five pairs and takes each off with a right click, 400 ms apart, so that every
// found pair plays its sound to the end.
void findPairs(QWidget *window) {
    auto *main = qobject_cast<ui::TMainForm *>(window);
    QWidget *board = window ? window->findChild<QWidget *>(QStringLiteral("DrawGrid1")) : nullptr;
    if (!main || !board) {
        bench::report("error-no-board", 1);
        return;
    }
    std::map<qint32, std::vector<int>> byFace;
    for (int i = 0; i < game::Game::CellCount; ++i)
        byFace[main->game().cards()[size_t(i)]].push_back(i);
    int delay = 0, found = 0;
    for (const auto &[face, cells] : byFace) {
        if (cells.size() != 2 || found == 5)
            continue;
        ++found;
        QTimer::singleShot(delay, board, [board, a = cells[0], b = cells[1]] {
            release(board, a, Qt::LeftButton);
            release(board, b, Qt::LeftButton);
            release(board, a, Qt::RightButton);
        });
        delay += 400;
    }
    QTimer::singleShot(delay, board, [main, found] {
        bench::report("pairs-found", main->game().imagines());
        bench::report("pairs-asked", found);
    });
}

void watchFade(QWidget *window, std::function<void()> ended) {
    auto *main = qobject_cast<ui::TMainForm *>(window);
    if (!main)
        return;
    QObject::connect(main, &ui::TMainForm::fadeStep, main, [ended](int alpha) {
        if (alpha == 0)
            ended();
    });
}

} // namespace

#ifndef ZAPOMNIK_SPLASH_MS
#define ZAPOMNIK_SPLASH_MS 0
#endif

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ui::initResources();
    bench::installProbe(app, bench::Hooks{findPairs, watchFade});
    // The driver lengthens the picture's time to measure what follows its end.
    return ui::runProgram(app, bench::envMs("ZAPOMNIK_BENCH_SPLASH_MS", ZAPOMNIK_SPLASH_MS));
}
