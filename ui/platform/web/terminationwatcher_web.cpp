// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/terminationwatcher.h"

namespace ui {

// A tab is closed without a word to the program and no signal ever comes: the records are saved as
// they happen, so there is nothing to watch for.
TerminationWatcher::TerminationWatcher(QWidget *mainWindow) : window_(mainWindow) {}

TerminationWatcher::~TerminationWatcher() = default;

bool terminationRequested() {
    return false;
}

} // namespace ui
