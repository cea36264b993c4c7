// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program.h"

#include "ui/windows/mainform.h"

#include <QTest>

namespace testsupport {

// Builds the program, then waits for Qt to report the window exposed or active; a timeout returns
// false but leaves the program built. Without stop() first, the old program outlives the new one's
// construction.
bool ProgramFixture::start(Show show, ui::SoundSink *sound) {
    program_ = std::make_unique<ui::Program>(sound);
    ui::TMainForm *w = program_->MainForm;
    switch (show) {
    case Show::Hidden:
        return true;
    case Show::Exposed:
        w->show();
        return QTest::qWaitForWindowExposed(w);
    case Show::Active:
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
    return false;
}

} // namespace testsupport
