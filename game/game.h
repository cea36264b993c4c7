// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/gamehost.h"
#include "game/randomsource.h"
#include "game/types.h"

#include <QString>
#include <array>

namespace game {

enum class MouseButton { Left, Right, Other };

struct Cell {
    int col = -1;
    int row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    bool operator==(const Cell &o) const { return col == o.col && row == o.row; }
};

// What the main window shows of the game: the status line, the player panel, the pause notice,
// the Pause command and the clock. The rules write it exactly when and as the game says; the
// window copies it on statusChanged(). The starting texts are the layout's own captions.
struct Status {
    QString timeText = QStringLiteral("Seconds: 0");
    QString shotsText = QStringLiteral("Total shots: 0");
    QString scoreText = QStringLiteral("Score: 0");
    QString imaginesText = QStringLiteral("Imagines found: 0/25");
    int progress = 0;

    std::array<QString, 4> playerText = {QStringLiteral("Игрок 1: 0"), QStringLiteral("Игрок 2: 0"),
                                         QStringLiteral("Игрок 3: 0"), QStringLiteral("Игрок 4: 0")};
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
    static constexpr int CellSize = 54;

    Game(GameHost &host, RandomSource &random);

    // Commands and events.
    void New1Click();
    void DealCards();
    void RemoveOpenPair();
    void DrawGrid1MouseUp(MouseButton button, int x, int y);
    void ShowAllCards1Click();
    void Timer1Timer();
    void Pause1Click();
    void setPlayerCount(int count) { PlayerCount = count; }
    // A finished single-player game is counted into the statistics once its message box closes; a
    // close of the program while the box is still up (a logout) counts it first, before the save.
    void countFinishedGame();

    // The grid's hit test: a point in board pixels to a cell, or (-1, -1) outside every cell.
    static Cell MouseToCell(int x, int y);
    static int index(int col, int row) { return col * Rows + row; }
    // The picture a cell shows now: "DECK1", "EMPTY" or "BMP<face>".
    QString cellImageName(int col, int row) const;

    const Status &status() const { return status_; }

    std::array<qint32, CellCount> Cards{};
    std::array<bool, CellCount> Present{};
    std::array<bool, CellCount> Revealed{};
    bool AwaitFirst = false;
    bool CanOpen = false;
    bool ShowingAll = false;
    bool Paused = false;
    QString CardBack = QStringLiteral("DECK1");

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
    void singlePlayerMatch();
    void multiPlayerMatch();
    void endSinglePlayerGame();
    void endMultiPlayerGame();
    QString playerLabel(int player) const;
    void changed() { host_.statusChanged(); }

    GameHost &host_;
    RandomSource &random_;
    Status status_;
    bool uncounted_ = false; // a finished game whose statistics are still to be counted
};

} // namespace game
