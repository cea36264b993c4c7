// Full repaint of the board, as the program draws it, against drawing already decoded pictures.
// Both are timed one repaint at a time, alternately, into the same image; the medians are reported
// on stderr in the probe's format.

#include "bench/probe.h"
#include "game/game.h"
#include "ui/drawgrid.h"
#include "ui/resources.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <vector>

namespace {

class QuietHost : public game::GameHost {
public:
    void statusChanged() override {}
    void repaintBoard() override {}
    void play(game::Sound) override {}
    void showGameOver(const QString &) override {}
    void countStatistics(const game::FinishedGame &) override {}
    void qualify(const game::FinishedGame &) override {}
    void askPlayerNames(game::PlayerNames &) override {}
    void showResults(const game::Ranking &) override {}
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

    QuietHost host;
    game::ClockSeededRandom random;
    game::Game game(host, random);
    game.New1Click();
    // A board in the middle of a game: a third taken off, a third open, a third face down.
    for (int i = 0; i < game::Game::CellCount; ++i) {
        if (i % 3 == 0)
            game.Present[size_t(i)] = false;
        else if (i % 3 == 1)
            game.Revealed[size_t(i)] = true;
    }
    ui::DrawGrid grid(game);

    std::vector<QPixmap> decoded;
    for (int c = 0; c < game::Game::Columns; ++c)
        for (int r = 0; r < game::Game::Rows; ++r)
            decoded.emplace_back(ui::cardResourcePath(game.cellImageName(c, r)));
    for (const QPixmap &p : decoded)
        if (p.size() != QSize(game::Game::CellSize, game::Game::CellSize)) {
            bench::report("error-picture-size", p.width());
            return 1;
        }

    QImage image(grid.size(), QImage::Format_RGB32);
    auto board = [&] {
        QPainter painter(&image);
        grid.paintCells(painter);
    };
    auto floor = [&] {
        QPainter painter(&image);
        int i = 0;
        for (int c = 0; c < game::Game::Columns; ++c)
            for (int r = 0; r < game::Game::Rows; ++r)
                painter.drawPixmap(c * game::Game::CellSize, r * game::Game::CellSize, decoded[size_t(i++)]);
    };
    auto time = [](auto &&paint) {
        QElapsedTimer t;
        t.start();
        paint();
        return t.nsecsElapsed();
    };

    // The first repaint of a fresh cache, the one a player sees when the window first shows.
    QPixmapCache::clear();
    std::vector<long long> cold, ours, base;
    for (int i = 0; i < 200; ++i) {
        QPixmapCache::clear();
        cold.push_back(time(board));
    }
    board(); // warm the cache
    for (int i = 0; i < iterations; ++i) {
        ours.push_back(time(board));
        base.push_back(time(floor));
    }
    bench::report("repaint-cold-ns", median(cold));
    bench::report("repaint-ns", median(ours));
    bench::report("repaint-floor-ns", median(base));
    // Something of the image must have been drawn, or the timings mean nothing.
    bench::report("repaint-drawn", image.pixel(27, 27) != image.pixel(27 + game::Game::CellSize, 27) ? 1 : 0);
    return 0;
}
