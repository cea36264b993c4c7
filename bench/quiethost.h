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
    void showGameOver(qint32, Next next) override { next(); }
    void countStatistics(const game::FinishedGame &) override {}
    void qualify(const game::FinishedGame &, Next next) override { next(); }
    void askPlayerNames(game::PlayerNames &, Next next) override { next(); }
    void showResults(const game::Ranking &, Next next) override { next(); }
};

} // namespace bench
