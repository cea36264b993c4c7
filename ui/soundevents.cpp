#include "ui/soundevents.h"

#include "ui/soundplayer.h"

#include <QAction>

namespace ui {

SoundEvents::SoundEvents(SoundPlayer &player, const QAction &soundOption)
    : player_(player), option_(soundOption) {}

void SoundEvents::raise(game::Sound sound) {
    if (sound == game::Sound::NewGame || option_.isChecked())
        player_.play(sound);
}

void SoundEvents::opening() {
    if (openingPlayed_)
        return;
    openingPlayed_ = true;
    player_.play(game::Sound::NewGame);
}

} // namespace ui
