// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The measuring runs: each part of the table runs its programs (bench/README.md says how) and gives
// its raw figures; a run that failed or was rejected sets `failed` and leaves its figure out.

#include "bench/config.h"

#include <cmath>
#include <string>
#include <vector>

namespace bench {

double median(std::vector<double> v);

// Paired rounds: ours and the floor measured one after the other in the same round; NAN where a run
// failed, so that the rounds stay aligned.
struct Paired {
    std::vector<double> ours, floor;
    void add(double o, double f) {
        ours.push_back(o);
        floor.push_back(f);
    }
    static std::vector<double> valid(const std::vector<double> &v);
    std::vector<double> ratios() const;
    // Whether the floor's own rounds agree well enough for a ratio to mean anything: on a machine so
    // loaded that the same program's rounds differ by more than twice, a figure would tell the load.
    bool steady() const;
};

// Instructions to the first paint, counted by callgrind (millions).
struct Instructions {
    double median[Kinds] = {NAN, NAN, NAN, NAN}, peer = NAN;
    Paired paired, withPicture, afterPicture;
};
Instructions countInstructions(const Config &c, bool &failed);

// From the picture's end to the painted main window.
struct Picture {
    Paired wall, cpu, rss;
};
Picture timePicture(const Config &c, bool &failed);

// Exec to the splash and to the painted main window, of every kind and the peer.
struct Startup {
    std::vector<double> paintMs[Kinds], cpuMs[Kinds], splashMs[Kinds], rss[Kinds], peerMapMs, peerCpuMs;
};
Startup timeStartup(const Config &c, bool &failed);

// The board's repaint (microseconds).
struct Repaint {
    double warmUs = NAN, floorUs = NAN, coldUs = NAN;
};
Repaint timeRepaint(const Config &c, bool &failed);

// Processor time over the measuring window, in per cent of one core, and the peak memory of the whole
// run; `mode` is the probe's: idle, pairs or about.
struct Cpu {
    Paired share, rss;
};
Cpu measureCpu(const Config &c, const std::string &mode, bool &failed);

// The peer's idle share of a core and its peak memory.
struct PeerIdle {
    std::vector<double> share, rss;
};
PeerIdle measurePeerIdle(const Config &c, bool &failed);

// The close's fade-out, timed inside the game.
struct Fade {
    std::vector<double> wallMs, cpuMs;
};
Fade timeFade(const Config &c, bool &failed);

// The exit, indexed by whether a sound played at the fade's end: from the fade's end to the process
// gone, from Alt+F4 to the process gone, from the fade's end to the message loop's end.
struct Exit {
    std::vector<double> exitMs[2], closeMs[2], quitMs[2];
};
Exit timeExit(const Config &c, bool &failed);

// The machine's load average over 1, 5 and 15 minutes.
struct Load {
    double one = NAN, five = NAN, fifteen = NAN;
};
Load loadAverage();

// Everything the table is made of, in the order it is measured.
struct Figures {
    Instructions instructions;
    Picture picture;
    Load loadBefore;
    Startup startup;
    Repaint repaint;
    Cpu idle, pairs, about;
    PeerIdle peerIdle;
    Fade fade;
    Exit exit;
    Load loadAfter;
    bool failed = false;
};
Figures measureAll(const Config &c);

} // namespace bench
