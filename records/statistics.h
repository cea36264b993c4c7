// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"

namespace records {

// Adds one finished single-player game to the totals. A sum that would pass the 32-bit range stays
// at its limit instead of wrapping round to a negative number.
void countFinishedGame(Settings &s, qint32 seconds, qint32 shots, qint32 score);

struct Averages {
    qint32 seconds = 0, shots = 0, score = 0;
};

// Per-game averages truncated toward zero; all 0 when there are no games (or fewer than none).
Averages averages(const Settings &s);

void resetStatistics(Settings &s);

} // namespace records
