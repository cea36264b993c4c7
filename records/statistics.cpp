// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/statistics.h"

#include <algorithm>
#include <limits>

namespace records {

namespace {

void add(qint32 &total, qint32 amount) {
    const qint64 sum = qint64(total) + amount;
    total = qint32(
        std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

void countFinishedGame(Settings &s, qint32 seconds, qint32 shots, qint32 score) {
    add(s.statGames, 1);
    add(s.statSeconds, seconds);
    add(s.statScore, score);
    add(s.statShots, shots);
    recordChange(s, Change::of(Change::Kind::Game, seconds, shots, score));
}

Averages averages(const Settings &s) {
    if (s.statGames <= 0)
        return {};
    // Integer division truncates toward zero, as the shown averages must.
    return {s.statSeconds / s.statGames, s.statShots / s.statGames, s.statScore / s.statGames};
}

void resetStatistics(Settings &s) {
    s.statGames = s.statShots = s.statSeconds = s.statScore = 0;
    recordChange(s, Change::of(Change::Kind::ResetStatistics));
}

} // namespace records
