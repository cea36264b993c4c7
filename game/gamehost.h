// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"

#include <QList>

namespace game {

// What the rules need from the screen. The rules call these in their fixed order; modal calls
// return when the window has been closed.
class GameHost {
public:
    virtual ~GameHost() = default;
    virtual void statusChanged() = 0;                           // labels, bars, panels, menu states, clock
    virtual void repaintBoard() = 0;                            // paints all 50 cells before returning
    virtual void play(Sound sound) = 0;                         // a sound the sound option may silence
    virtual void showGameOver(qint32 score) = 0;                // modal message box with the final score
    virtual void countStatistics(const FinishedGame &game) = 0; // a finished single-player game
    virtual void qualify(const FinishedGame &game) = 0;         // an entry window if the score earns a place
    virtual void askPlayerNames(PlayerNames &names) = 0;        // modal names window; OK writes the names
    virtual void showResults(const Ranking &ranking) = 0;       // modal results window, the most pairs first
};

} // namespace game
