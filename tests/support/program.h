// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/app/startup.h"

#include <memory>

namespace ui {
class SoundSink;
}

namespace testsupport {

// The program's object tree as start-up builds it, made afresh for each test function.
class ProgramFixture {
public:
    enum class Show { Hidden, Exposed, Active };

    // Builds the program and shows its main window as asked; false when the window did not get there.
    // `sound`, when given, hears every sound that passes the sound option, instead of the player.
    [[nodiscard]] bool start(Show show = Show::Hidden, ui::SoundSink *sound = nullptr);
    void stop() { program_.reset(); }

    ui::Program *operator->() const { return program_.get(); }
    ui::Program &operator*() const { return *program_; }

private:
    std::unique_ptr<ui::Program> program_;
};

} // namespace testsupport
