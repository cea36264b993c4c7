// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "records/settings.h"
#include "ui/sound/soundsink.h"

namespace ui {

// Applies the sound option to the game's sound events, in front of the output that plays them. The
// settings' option is read at the moment of each event, so switching it never needs to reach anything else.
class SoundEvents : public SoundSink {
public:
    SoundEvents(SoundSink &output, const records::Settings &settings);

    // A found pair, the end of a game or a record entry window opening: plays only while the option is on.
    // The opening sound is not silenced by the option, so it plays whatever the option says.
    void play(game::Sound sound) override;

    // The opening sound, for the main window's activation: it plays the first time only, since a modal
    // window handing the focus back re-activates the main window.
    void opening();
    bool openingPlayed() const { return openingPlayed_; }

private:
    SoundSink &output_;
    const records::Settings &settings_;
    bool openingPlayed_ = false;
};

} // namespace ui
