// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/gamehost.h"
#include "game/randomsource.h"
#include "game/types.h"

#include <QString>
#include <array>
#include <optional>

namespace game {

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

    // Commands and events. While a window of the rules is up (a step waits for its close), the commands
    // do nothing: the game goes on only from that window.
    void New1Click();
    void DealCards();
    void RemoveOpenPair();
    // A release on the board, over `cell` or, when it is not valid, outside every cell.
    void DrawGrid1MouseUp(MouseButton button, Cell cell);
    void ShowAllCards1Click();
    void Timer1Timer();
    void Pause1Click();
    void setPlayerCount(int count) { PlayerCount = count; }
    // A finished single-player game is counted into the statistics once its message box closes; a
    // close of the program while the box is still up (a logout) counts it first, before the save.
    void countFinishedGame();

    static int index(int col, int row) { return col * Rows + row; }
    // What a cell shows now; a paused board shows only backs.
    CellView cellView(int col, int row) const;

    const Status &status() const { return status_; }
    // Whether a step of the rules waits for a window to close.
    bool waiting() const { return waiting_; }
    // Whether every pair has been found: the game is over.
    bool over() const;

    std::array<qint32, CellCount> Cards{};
    std::array<bool, CellCount> Present{};
    std::array<bool, CellCount> Revealed{};
    bool AwaitFirst = false;
    bool CanOpen = false;
    bool ShowingAll = false;
    bool Paused = false;

    // Single-player counters.
    qint32 Seconds = 0;
    qint32 Shots = 0;
    qint32 Score = 0;
    qint32 Imagines = 0;

    qint32 FirstFace = 0, FirstCol = 0, FirstRow = 0, SecondCol = 0, SecondRow = 0;

    // Players (index 0 is player 1).
    qint32 PlayerCount = 1;
    qint32 CurrentPlayer = 1;
    std::array<qint32, 4> PlayerPairs{};
    PlayerNames Names;

    static qint32 finalScore(qint32 seconds, qint32 shots);
    static qint32 runningScore(qint32 imagines, qint32 seconds, qint32 shots);

private:
    // Whether the pair ended the game, which then finishes the release itself.
    bool singlePlayerMatch();
    bool multiPlayerMatch();
    void endSinglePlayerGame();
    void endMultiPlayerGame();
    void startDeal();
    void releaseDone();
    void showPlayer(int player);
    void changed() { host_.statusChanged(); }

    GameHost &host_;
    RandomSource &random_;
    Status status_;
    bool uncounted_ = false; // a finished game whose statistics are still to be counted
    bool waiting_ = false;
};

} // namespace game
