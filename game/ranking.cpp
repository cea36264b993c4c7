// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ranking.h"

namespace game {

void insertResult(Ranking &ranking, const QString &name, int pairs) {
    int i = 0;
    while (i < ranking.size() && pairs <= ranking.at(i).pairs)
        ++i;
    ranking.insert(i, RankEntry{name, pairs});
}

} // namespace game
