// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/waits.h"

#include <atomic>

namespace records {

namespace {
// Nothing here sets it back to false, so one stop lasts for the process and repeated calls change
// nothing.
std::atomic<bool> stopped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void stopWaitingForOthers() noexcept {
    stopped.store(true);
}

bool waitingForOthersStopped() noexcept {
    return stopped.load();
}

} // namespace records
