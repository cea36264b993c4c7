// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace testsupport {

// The offscreen platform warns at every one of the 256 steps of the closing fade-out; those lines would
// bury a real failure in the output, so they alone are dropped.
void quietOpacityWarnings();

} // namespace testsupport
