// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace game {

// A uniform source of integers in 0..bound-1 (bound >= 1). Tests feed a scripted sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int random(int bound) = 0;
};

// The program's source: a standard generator that the main window's creation seeds from the clock, so
// every run deals differently.
class ClockSeededRandom : public RandomSource {
public:
    void seedFromClock();
    // A fixed seed repeats the same sequence, so a failing deal can be dealt again.
    void seed(std::uint32_t value) { engine_.seed(value); }
    int random(int bound) override;

private:
    std::mt19937 engine_;
};

} // namespace game
