// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace records {

// Once the program is told to end (a logout, a shutdown), a save that found the file busy is no longer
// tried again later: the close's own save is the last, and what it cannot write waits in the pending
// file for the next start. Safe to call from a signal handler.
void stopWaitingForOthers() noexcept;
bool waitingForOthersStopped() noexcept;

} // namespace records
