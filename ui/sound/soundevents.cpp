// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sound/soundevents.h"

#include "ui/sound/soundplayer.h"

namespace ui {

SoundEvents::SoundEvents(SoundPlayer &player, const records::Settings &settings)
    : player_(player), settings_(settings) {}

void SoundEvents::raise(game::Sound sound) {
    if (sound == game::Sound::NewGame || settings_.sound)
        player_.play(sound);
}

void SoundEvents::opening() {
    if (openingPlayed_)
        return;
    openingPlayed_ = true;
    player_.play(game::Sound::NewGame);
}

} // namespace ui
