// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sound/soundevents.h"

namespace ui {

SoundEvents::SoundEvents(SoundSink &output, const records::Settings &settings)
    : output_(output), settings_(settings) {}

void SoundEvents::play(game::Sound sound) {
    if (sound == game::Sound::NewGame || settings_.sound)
        output_.play(sound);
}

void SoundEvents::opening() {
    if (openingPlayed_)
        return;
    openingPlayed_ = true;
    output_.play(game::Sound::NewGame);
}

} // namespace ui
