// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "ui/sound/soundsink.h"

#include <QList>
#include <QtGlobal>

namespace testsupport {

// Takes the place of a sound output: keeps every sound it is given, in order, and plays none. Given to
// the program, it hears what passes the sound option; given to a window, what the window asks for.
class RecordingSound : public ui::SoundSink {
public:
    void play(game::Sound sound) override { played.append(sound); }
    int count(game::Sound sound) const { return int(played.count(sound)); }
    QList<game::Sound> played;
};

} // namespace testsupport

namespace game {
// A failed comparison names the sounds by their files.
inline char *toString(Sound sound) {
    return qstrdup(soundFileName(sound).toUtf8().constData());
}
} // namespace game
