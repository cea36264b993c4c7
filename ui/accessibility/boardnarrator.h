// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"
#include "ui/widgets/drawgrid.h"

#include <QObject>
#include <QString>
#include <array>

namespace ui {

class Announcer;

// Tells a screen reader what happens on the board: what each cell shows, what a move, a deal or the pause
// did, whose turn it is, and the status on F4. The board only draws and takes input; it tells this
// narration, which lives with the board and goes with it, of every change and of every key it refused.
class BoardNarrator : public QObject {
    Q_OBJECT
public:
    // Installs the board's description for assistive technology. It must go in before the first board
    // exists: with a screen reader running, the first accessibility event caches whatever interface
    // answers then, for the widget's whole life.
    static void installAccessibility();

    explicit BoardNarrator(DrawGrid &board);

    // «Карта 3, ряд 2: »: where a cell lies, as its description begins.
    static QString placeText(int col, int row);
    // What assistive technology reads for a cell: where it is and what lies there, in Russian.
    static QString cellDescription(const game::Game &game, int col, int row);
    // The status a screen reader user asks for with F4: the time, moves, score and pairs, or each
    // player's pairs and whose turn it is, and whether the game is paused or given up.
    QString statusSummary() const;
    // Has the status said aloud.
    void sayStatus();
    // The next report begins by saying that a new game began.
    void newGameComing() { newGame_ = true; }
    // Says `text` to a screen reader.
    void say(const QString &text);

    // Whether the focus stays on the board after a report, or a window is about to take it.
    enum class Focus { Stays, Leaves };
    // Tells assistive technology of every cell whose description changed since it was last told, and
    // has what the change did said aloud: the cards turned, the pairs found, the player on turn. Before
    // the window that ends a game, the last pair's leaving the board is told with it.
    void reportChanges(Focus focus = Focus::Stays);

private:
    QString changeSummary(const QList<int> &changedCells);
    // «Ходит …»: whose turn it is, by name, or by number for a player left unnamed.
    QString turnText(int player) const;
    void keyRefused(DrawGrid::KeyRefusal why);

    DrawGrid &board_;
    const game::Game &game_;
    // What assistive technology was last told, by accessible index; empty before the first paint.
    std::array<QString, game::Game::CellCount> lastToldCells_{};
    int lastToldTurn_ = 0;
    bool toldPaused_ = false;
    bool toldShowingAll_ = false;
    bool newGame_ = false;
    std::array<QString, 5> lastToldCounts_{}; // the pairs found: the single-player count, then each player's
    Announcer *announcer_ = nullptr;
};

} // namespace ui
