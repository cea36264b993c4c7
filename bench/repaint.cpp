// SPDX-License-Identifier: GPL-3.0-or-later
// Full repaint of the board on screen, as the program draws it (its pictures from the pixmap cache), against
// a window of the same size that draws 50 already decoded pictures. Each repaint is timed from the request
// to the X server having taken the pixels (a round trip after the flush), one at a time, alternately; a
// third figure empties the cache before each repaint, so every picture is loaded afresh. The medians are
// reported on stderr in the probe's format.

#include "bench/probe.h"
#include "bench/quiethost.h"
#include "game/game.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/resources.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWindow>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Draws already decoded pictures, one per cell.
class DecodedGrid : public QWidget {
public:
    explicit DecodedGrid(const std::vector<QPixmap> &pictures) : pictures_(pictures) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        int i = 0;
        for (int c = 0; c < game::Game::Columns; ++c)
            for (int r = 0; r < game::Game::Rows; ++r)
                painter.drawPixmap(c * ui::DrawGrid::CellSize, r * ui::DrawGrid::CellSize,
                                   pictures_[size_t(i++)]);
    }

private:
    const std::vector<QPixmap> &pictures_;
};

long long median(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ui::initResources();
    const int iterations = bench::envMs("ZAPOMNIK_BENCH_ITERATIONS", 3000);

    bench::QuietHost host;
    game::ClockSeededRandom random;
    game::Game game(host, random);
    game.newGame();
    // A board given up in the middle of a game, played there: eight pairs taken off, then every other
    // card shown, so that the repaint draws many different pictures and the empty place.
    std::map<qint32, std::vector<int>> byFace;
    for (int i = 0; i < game::Game::CellCount; ++i)
        byFace[game.cards()[size_t(i)]].push_back(i);
    int taken = 0;
    for (const auto &[face, cells] : byFace) {
        if (taken++ == 8)
            break;
        game.open(game::Game::cellAt(cells[0]));
        game.open(game::Game::cellAt(cells[1]));
        game.turnBack();
    }
    game.showAll();
    ui::DrawGrid grid(game);

    std::vector<QPixmap> decoded;
    for (int c = 0; c < game::Game::Columns; ++c)
        for (int r = 0; r < game::Game::Rows; ++r)
            decoded.emplace_back(ui::cardResourcePath(grid.cellPictureName(c, r)));
    for (const QPixmap &p : decoded)
        if (p.size() != QSize(ui::DrawGrid::CellSize, ui::DrawGrid::CellSize)) {
            bench::report("error-picture-size", p.width());
            return 1;
        }

    DecodedGrid floorGrid(decoded);
    floorGrid.setFixedSize(grid.size());
    grid.move(0, 0);
    floorGrid.move(0, grid.height() + 40);
    grid.show();
    floorGrid.show();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 2000 && !(grid.windowHandle() && grid.windowHandle()->isExposed() &&
                                      floorGrid.windowHandle() && floorGrid.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    auto time = [](QWidget &w) {
        QElapsedTimer t;
        t.start();
        w.repaint();             // paints and flushes at once
        QGuiApplication::sync(); // and waits until the X server has it
        return t.nsecsElapsed();
    };

    std::vector<long long> cold, ours, base;
    for (int i = 0; i < 200; ++i) {
        QPixmapCache::clear();
        cold.push_back(time(grid));
    }
    time(grid); // the cache filled again
    for (int i = 0; i < iterations; ++i) {
        ours.push_back(time(grid));
        base.push_back(time(floorGrid));
    }
    bench::report("repaint-cold-ns", median(cold));
    bench::report("repaint-ns", median(ours));
    bench::report("repaint-floor-ns", median(base));
    // Something of the board must have been drawn, or the timings mean nothing.
    const QImage shot = grid.grab().toImage();
    bench::report("repaint-drawn", shot.pixel(27, 27) != shot.pixel(27 + ui::DrawGrid::CellSize, 27) ? 1 : 0);
    return 0;
}
