// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/platform/wavfile.h"

#include <QByteArray>
#include <memory>

namespace ui {

// The system's sound output, one per platform: plays one sound at a time without making the caller
// wait, and a new sound, or a stop, cuts off the one that plays.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // `name` tells the sound apart where the system shows what plays.
    virtual void submit(PcmSound sound, const QByteArray &name) = 0;
    virtual void stop() = 0;
    // The output goes with the program: its end waits only briefly for a sound that the system is slow
    // to take. An output whose end never waits needs nothing here.
    virtual void waitBrieflyAtEnd() {}

    static std::unique_ptr<SoundOutput> create();
};

} // namespace ui
