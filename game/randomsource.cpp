// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/randomsource.h"

#include <chrono>

namespace game {

void ClockSeededRandom::seedFromClock() {
    engine_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int ClockSeededRandom::random(int bound) {
    if (bound <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(engine_);
}

} // namespace game
