// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/gamehost.h"
#include "game/randomsource.h"
#include "game/types.h"

#include <QString>
#include <array>
#include <optional>

namespace game {

// The buttons of a release on the board; the window turns them into the commands.
enum class MouseButton { Left, Right, Other };

struct Cell {
    int col = -1;
    int row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    bool operator==(const Cell &o) const { return col == o.col && row == o.row; }
};

// What a cell shows: its card's back, its card's face, or the empty place of a pair taken off.
enum class CellShows { Back, Face, Empty };

struct CellView {
    CellShows shows = CellShows::Back;
    qint32 face = 0; // the card face 1..47 when the face shows; 0 otherwise
    bool operator==(const CellView &o) const { return shows == o.shows && face == o.face; }
};

// One line of the player panel: the caption the layout gives it until the first game of several
// players, then a player's name and pairs, or no player on a seat the game leaves empty.
struct PlayerLine {
    enum class Shows { Layout, Player, NoPlayer };
    Shows shows = Shows::Layout;
    QString name;
    qint32 pairs = 0;
    bool operator==(const PlayerLine &o) const {
        return shows == o.shows && name == o.name && pairs == o.pairs;
    }
};

// What the main window shows of the game: the status line, the player panel, the pause notice,
// the Pause command and the clock. The rules write it exactly when the game says; the window reads
// it on statusChanged() and words it. A single-player figure stays empty until the game first writes
// it: its label keeps the layout's caption until then.
struct Status {
    std::optional<qint32> seconds;
    std::optional<qint32> shots;
    std::optional<qint32> score;
    std::optional<qint32> imagines;
    bool finalScore = false; // the score of a finished game, which the status line words apart
    int progress = 0;

    std::array<PlayerLine, 4> players{};
    int highlightedPlayer = 0; // 1..4 has the yellow background; 0: none
    std::array<int, 4> playerProgress = {0, 0, 0, 0};

    bool pauseEnabled = true;
    bool pauseChecked = false;
    bool pausePanelVisible = false;
    bool clockOn = true; // the clock runs from the window's creation
};

// The board, the counters, the selection and the players, with the rules that move them.
class Game {
public:
    static constexpr int Columns = 10;
    static constexpr int Rows = 5;
    static constexpr int CellCount = Columns * Rows;
    static constexpr int FaceCount = 47;
    static constexpr int Pairs = 25;

    Game(GameHost &host, RandomSource &random);

    // Commands. While a window of the rules is up (a step waits for its close), all but the clock's tick
    // do nothing: the game goes on only from that window. open and turnBack do nothing while paused.
    void newGame();
    // A left release over `cell` (or its key on the framed cell): turns that card face up. A cell off
    // the board is a release outside every cell, which only repaints.
    void open(Cell cell);
    // A right release anywhere on the board: turns the two open cards back, taking a found pair off.
    void turnBack();
    void showAll();
    void tick();
    // The Pause command: pauses, or goes on from the pause.
    void pause();
    // Takes effect with the next new game.
    void setPlayerCount(int count) { playerCount_ = count; }
    // A finished single-player game is counted into the statistics once its message box closes; a
    // close of the program while the box is still up (a logout) counts it first, before the save.
    void countFinishedGame();
    // Lays `cards` (faces by cell index) in place of the dealt ones and changes nothing else: tests of
    // the window, whose deal comes from the clock, play a board they know. Not for the program.
    void dealForTest(const std::array<qint32, CellCount> &cards) { cards_ = cards; }

    static int index(int col, int row) { return col * Rows + row; }
    static int index(Cell cell) { return index(cell.col, cell.row); }
    static Cell cellAt(int index) { return {index / Rows, index % Rows}; }
    static bool onBoard(Cell cell) { return cell.valid() && cell.col < Columns && cell.row < Rows; }

    // What a cell shows now; a paused board shows only backs.
    CellView cellView(int col, int row) const;
    // The face dealt to each cell (by index), shown or not.
    const std::array<qint32, CellCount> &cards() const { return cards_; }
    // Whether the cell's card is still on the board, and whether it lies face up (also while paused).
    bool present(int index) const { return present_[size_t(index)]; }
    bool revealed(int index) const { return revealed_[size_t(index)]; }

    const Status &status() const { return status_; }
    // Whether a step of the rules waits for a window to close.
    bool waiting() const { return waiting_; }
    // Whether every pair has been found: the game is over.
    bool over() const;
    bool paused() const { return paused_; }
    // Whether the player gave up by showing every card: nothing can be opened until a new game.
    bool showingAll() const { return showingAll_; }
    // Whether a card may be opened now, and whether the next card opened is the first of a move. After
    // a move's second card none may be opened until the right release turns the two back.
    bool canOpen() const { return canOpen_; }
    bool awaitingFirst() const { return awaitFirst_; }
    // The cells of the last move: the first card opened and the second.
    Cell firstCell() const { return first_; }
    Cell secondCell() const { return second_; }

    // Single-player counters.
    qint32 seconds() const { return seconds_; }
    qint32 shots() const { return shots_; }
    qint32 score() const { return score_; }
    qint32 imagines() const { return imagines_; }

    // Players 1..playerCount(); currentPlayer() is on turn.
    int playerCount() const { return playerCount_; }
    int currentPlayer() const { return currentPlayer_; }
    const PlayerNames &names() const { return names_; }

    static qint32 finalScore(qint32 seconds, qint32 shots);
    static qint32 runningScore(qint32 imagines, qint32 seconds, qint32 shots);

private:
    // Whether the pair ended the game, which then finishes the release itself.
    bool singlePlayerMatch();
    bool multiPlayerMatch();
    void endSinglePlayerGame();
    void endMultiPlayerGame();
    void startDeal();
    void deal();
    void removeOpenPair();
    void releaseDone();
    void showPlayer(int player);
    void changed() { host_.statusChanged(); }

    GameHost &host_;
    RandomSource &random_;
    Status status_;
    bool uncounted_ = false; // a finished game whose statistics are still to be counted
    bool waiting_ = false;

    std::array<qint32, CellCount> cards_{};
    std::array<bool, CellCount> present_{};
    std::array<bool, CellCount> revealed_{};
    bool awaitFirst_ = false;
    bool canOpen_ = false;
    bool showingAll_ = false;
    bool paused_ = false;

    qint32 seconds_ = 0;
    qint32 shots_ = 0;
    qint32 score_ = 0;
    qint32 imagines_ = 0;

    qint32 firstFace_ = 0;
    Cell first_{0, 0};
    Cell second_{0, 0};

    // Players (index 0 is player 1).
    qint32 playerCount_ = 1;
    qint32 currentPlayer_ = 1;
    std::array<qint32, 4> playerPairs_{};
    PlayerNames names_;
};

} // namespace game
