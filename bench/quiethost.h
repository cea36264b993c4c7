// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/gamehost.h"

namespace bench {

// A host for a board measured on its own: the rules' calls to the screen do nothing.
class QuietHost : public game::GameHost {
public:
    void statusChanged() override {}
    void repaintBoard() override {}
    void play(game::Sound) override {}
    void showGameOver(qint32) override {}
    void countStatistics(const game::FinishedGame &) override {}
    void qualify(const game::FinishedGame &) override {}
    void askPlayerNames(game::PlayerNames &) override {}
    void showResults(const game::Ranking &) override {}
};

} // namespace bench
