#include "game/ranking.h"

namespace game {

int resultInsertionIndex(const QList<int> &pairsInOrder, int pairs) {
    int i = 0;
    while (i < pairsInOrder.size() && pairs <= pairsInOrder.at(i))
        ++i;
    return i;
}

void insertResult(Ranking &ranking, const QString &name, int pairs) {
    QList<int> counts;
    counts.reserve(ranking.size());
    for (const RankEntry &e : ranking)
        counts.append(e.pairs);
    ranking.insert(resultInsertionIndex(counts, pairs), RankEntry{name, pairs});
}

} // namespace game
