// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table of medians with ratios, spreads and goals, and the notes around it.

#include "bench/config.h"
#include "bench/runs.h"

#include <string>
#include <vector>

namespace bench {

// One line of the table: the figure, ours beside the fair floor with the goal, then the references.
struct Row {
    std::string figure, ours, floor, ratio, spread, goal, met, plain, splash, peer;
};

std::vector<Row> tableRows(const Config &c, const Figures &f);

// Prints the header, the table and the notes on the floors to the standard output.
void printReport(const Config &c, const Figures &f);

} // namespace bench
