// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/config.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace bench {

namespace {

int envInt(const char *name, int fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

} // namespace

std::optional<Config> readConfig() {
    Config c;
    c.ours = ZAPOMNIK_BENCH_PROGRAM;
    c.floor = ZAPOMNIK_BENCH_FLOOR;
    c.repaint = ZAPOMNIK_BENCH_REPAINT;
    c.peer = "/usr/games/lmemory";
    c.havePeer = access(c.peer.c_str(), X_OK) == 0;
    c.startRuns = envInt("BENCH_STARTUP_RUNS", 15);
    c.cpuRuns = envInt("BENCH_CPU_RUNS", 5);
    c.cpuMs = envInt("BENCH_CPU_MS", 10000);
    c.exitRuns = envInt("BENCH_EXIT_RUNS", 10);
    c.insRuns = envInt("BENCH_INSTRUCTION_RUNS", 3);
    c.fullSplashMs = envInt("BENCH_FULL_SPLASH_MS", 6000);
    c.pictureMs = envInt("BENCH_PICTURE_MS", 1000);
    c.repaints = envInt("ZAPOMNIK_BENCH_ITERATIONS", 3000);
    c.soundPackages = envInt("BENCH_SOUND_PACKAGES", -1);
    c.verbose = std::getenv("BENCH_VERBOSE") != nullptr;

    // The children keep their settings in a scratch folder, never in the user's own.
    char scratch[] = "/tmp/zapomnik-bench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    c.scratch = scratch;
    return c;
}

void removeScratch(const Config &c) {
    std::string rm = std::string("rm -rf '") + c.scratch + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", c.scratch.c_str());
}

std::vector<std::string> Config::with(std::vector<std::string> extra) const {
    const std::vector<std::string> common = {"XDG_CONFIG_HOME=" + scratch, "QT_QPA_PLATFORM=xcb"};
    extra.insert(extra.begin(), common.begin(), common.end());
    return extra;
}

Program Config::program(int kind, const std::string &mode) const {
    static const char *floors[] = {"", "fair", "plain", "splash"};
    std::vector<std::string> env = with({"ZAPOMNIK_BENCH_MODE=" + mode});
    if (kind != Ours)
        env.push_back(std::string("ZAPOMNIK_BENCH_FLOOR=") + floors[kind]);
    return Program{kind == Ours ? ours : floor, env};
}

bool selected(const char *section) {
    const char *only = std::getenv("BENCH_ONLY");
    if (!only || !*only)
        return true;
    std::string list = std::string(",") + only + ",";
    return list.find(std::string(",") + section + ",") != std::string::npos;
}

} // namespace bench
