// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the driver runs and how often: the programs, the counts and times from the environment
// (bench/README.md lists them), and the scratch folder the children keep their settings in.

#include <optional>
#include <string>
#include <vector>

namespace bench {

// The programs measured at start-up: the game, the fair floor and the two reference floors.
enum Kind { Ours, Fair, Plain, Splash, Kinds };

struct Program {
    std::string path;
    std::vector<std::string> env;
};

struct Config {
    std::string ours, floor, repaint, peer;
    bool havePeer = false;
    int startRuns = 0, cpuRuns = 0, cpuMs = 0, exitRuns = 0;
    int insRuns = 0, fullSplashMs = 0, pictureMs = 0;
    int repaints = 0;      // the repaint program's own count, for the table's header
    int soundPackages = 0; // counted by bench/packages.sh beforehand, -1 when not given
    bool verbose = false;
    std::string scratch;

    // The environment every child gets, then `extra`.
    std::vector<std::string> with(std::vector<std::string> extra) const;
    // A start-up program of the given kind in a probe mode.
    Program program(int kind, const std::string &mode) const;
};

// The configuration, its scratch folder made; nothing when the folder cannot be.
std::optional<Config> readConfig();
// Removes the scratch folder.
void removeScratch(const Config &c);

// Whether BENCH_ONLY asks for that part (every part without it).
bool selected(const char *section);

} // namespace bench
