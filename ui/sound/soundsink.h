// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"

namespace ui {

// Where a window or the program sends a sound. The player that plays it and the sound option in front
// of it both take sounds this way, so whoever holds one need not know which it has.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    virtual void play(game::Sound sound) = 0;
};

} // namespace ui
