// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace records {

// Once the program is told to end (a logout, a shutdown), a save no longer waits for another process's
// save to finish: it goes ahead at once. Safe to call from a signal handler.
void stopWaitingForOthers() noexcept;
bool waitingForOthersStopped() noexcept;

} // namespace records
