// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"

namespace game {

// Enters a player into the results, keeping them ordered from the most pairs to the fewest. A new
// entry goes behind every entry with as many pairs as its own, so when the players are entered in
// their order, the lower player number stands higher among equals. Names are never compared.
void insertResult(Ranking &ranking, const QString &name, int pairs);

} // namespace game
