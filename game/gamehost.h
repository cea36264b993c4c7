// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"

#include <QList>
#include <functional>

namespace game {

// What the rules need from the screen. The rules call these in their fixed order. A modal call opens
// its window and returns at once; the host calls `next` once, when that window has closed, and the
// rules go on from there. Nothing waits in between, so no event loop runs inside another.
class GameHost {
public:
    using Next = std::function<void()>;

    virtual ~GameHost() = default;
    virtual void statusChanged() = 0;                           // labels, bars, panels, menu states, clock
    virtual void repaintBoard() = 0;                            // paints all 50 cells before returning
    virtual void play(Sound sound) = 0;                         // a sound the sound option may silence
    virtual void showGameOver(qint32 score, Next next) = 0;     // modal message box with the final score
    virtual void countStatistics(const FinishedGame &game) = 0; // a finished single-player game
    virtual void qualify(const FinishedGame &game,
                         Next next) = 0; // an entry window if the score earns a place
    virtual void askPlayerNames(PlayerNames &names, Next next) = 0; // modal names window; OK writes the names
    virtual void showResults(const Ranking &ranking,
                             Next next) = 0; // modal results window, the most pairs first
};

} // namespace game
