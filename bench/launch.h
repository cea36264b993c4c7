// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starting the measured programs and reading what they report: the driver's processes.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

long long monotonicNs();
void sleepMs(int ms);

struct Run {
    long long startNs = 0;                   // monotonic clock just before the fork
    long long endNs = 0;                     // when its output closed: the process has ended
    long long maxRssKb = 0;                  // the child's peak resident set
    std::map<std::string, long long> values; // its "zapomnik-bench <key> <value>" lines
    bool ok = false;
    std::string log;
};

// Starts `argv` with extra environment entries, collects its reports and waits for it.
Run launch(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs);

// One of a run's reports, NAN when it did not give it.
double value(const Run &r, const char *key);

// A program without our probe (the peer): started with the X server watched, so that the mapping of
// its first window is the moment of its start-up; `whileRunning` then gets its pid, and the program is
// ended with `stopSignal` and waited for.
struct PeerRun {
    long long mapNs = 0, cpuAtMapNs = 0, maxRssKb = 0;
    bool ok = false;
};

PeerRun launchPeer(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs,
                   const std::function<void(pid_t)> &whileRunning, int stopSignal);

// Processor time of every thread of a process so far, from the scheduler's own count (nanoseconds).
long long taskCpuNs(pid_t pid);

// The instructions a run executed, from callgrind's output file (or one dumped part of it).
double callgrindTotal(const std::string &file);

std::vector<std::string> underCallgrind(const std::string &out, std::vector<std::string> argv);

} // namespace bench
