// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every measured program beside its floor, repeatedly and alternately, and prints one table of
// medians. Start it under an X server (bench/run.sh uses Xvfb). What it runs and how often:
// config.*; the runs: runs.*, through launch.*; the table: report.*.

#include "bench/config.h"
#include "bench/report.h"
#include "bench/runs.h"

#include <cstdio>

int main() {
    const std::optional<bench::Config> config = bench::readConfig();
    if (!config)
        return 1;
    const bench::Figures figures = bench::measureAll(*config);
    bench::printReport(*config, figures);
    bench::removeScratch(*config);
    if (figures.failed)
        std::fprintf(stderr, "Some runs failed; their figures are missing from the medians.\n");
    return figures.failed ? 1 : 0;
}
