// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"

#include <QString>

namespace ui {

// The words of the status line and the player panel, made from the figures the game hands over.
// The main window shows them and the board reads them to screen readers, so both say the same.
namespace statustext {

QString seconds(const game::Status &s);
QString shots(const game::Status &s);
QString score(const game::Status &s);
QString imagines(const game::Status &s);
// The label of player 1..4.
QString player(const game::Status &s, int player);
// The notice over a paused board.
QString pauseNotice();

} // namespace statustext

} // namespace ui
