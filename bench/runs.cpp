// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/runs.h"

#include "bench/launch.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <utility>

namespace bench {

double median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> Paired::valid(const std::vector<double> &v) {
    std::vector<double> out;
    for (double x : v)
        if (!std::isnan(x))
            out.push_back(x);
    return out;
}

std::vector<double> Paired::ratios() const {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size() && i < floor.size(); ++i)
        if (!std::isnan(ours[i]) && floor[i] > 0)
            r.push_back(ours[i] / floor[i]);
    return r;
}

bool Paired::steady() const {
    const std::vector<double> f = valid(floor);
    if (f.empty())
        return false;
    const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
    return *lo > 0 && *hi / *lo <= 2.0;
}

// The game and the fair floor run alternately, several times, without a picture's time; then once each
// with the picture's full time, counted in two parts: to the picture's end (when the probe dumps the
// count) and from there to the painted main window. The machine's load does not move the counts.
Instructions countInstructions(const Config &c, bool &failed) {
    Instructions ins;
    if (!selected("instructions"))
        return ins;
    auto count = [&](int k, const std::string &name, int splash) {
        const std::string out = c.scratch + "/callgrind." + name;
        Program p = c.program(k, "startup");
        p.env.push_back("ZAPOMNIK_BENCH_SPLASH_MS=" + std::to_string(splash));
        const Run r = launch(underCallgrind(out, {p.path}), p.env, 300000);
        // The part to the picture's end, where there is a picture, and the part after it.
        const double before = callgrindTotal(out + ".1") / 1e6, after = callgrindTotal(out) / 1e6;
        if (!r.ok || std::isnan(value(r, "first-paint-ns")) || std::isnan(after)) {
            failed = true;
            return std::pair<double, double>(NAN, NAN);
        }
        return std::pair<double, double>(after + (std::isnan(before) ? 0 : before), after);
    };
    for (int i = 0; i < c.insRuns; ++i) {
        const double o = count(Ours, "ours." + std::to_string(i), 0).first;
        const double f = count(Fair, "fair." + std::to_string(i), 0).first;
        ins.paired.add(o, f);
    }
    ins.median[Ours] = median(Paired::valid(ins.paired.ours));
    ins.median[Fair] = median(Paired::valid(ins.paired.floor));
    ins.median[Plain] = count(Plain, "plain", 0).first;
    ins.median[Splash] = count(Splash, "splash", 0).first;
    const auto o = count(Ours, "ours.full", c.fullSplashMs), f = count(Fair, "fair.full", c.fullSplashMs);
    ins.withPicture.add(o.first, f.first);
    ins.afterPicture.add(o.second, f.second);
    if (c.havePeer) {
        // The peer has no probe: counted to its window's mapping and a moment after, for its paint.
        const std::string out = c.scratch + "/callgrind.peer";
        const PeerRun r = launchPeer(
            underCallgrind(out, {c.peer}), c.with({}), 300000, [](pid_t) { sleepMs(3000); }, SIGTERM);
        ins.peer = callgrindTotal(out) / 1e6;
        if (!r.ok || std::isnan(ins.peer))
            failed = true;
    }
    return ins;
}

// The game and the fair floor alternately, each with a picture's time long enough for the game to
// prepare its windows during it; one unmeasured round first.
Picture timePicture(const Config &c, bool &failed) {
    Picture pic;
    if (!selected("picture"))
        return pic;
    for (int i = -1; i < c.startRuns; ++i) {
        double wall[2] = {NAN, NAN}, cpuMs[2] = {NAN, NAN}, rss[2] = {NAN, NAN};
        for (int j = 0; j < 2; ++j) {
            const int which = (i + j) % 2 == 0 ? Ours : Fair;
            Program p = c.program(which, "startup");
            p.env.push_back("ZAPOMNIK_BENCH_SPLASH_MS=" + std::to_string(c.pictureMs));
            const Run r = launch({p.path}, p.env, 30000);
            const double end = value(r, "splash-end-ns"), paint = value(r, "first-paint-ns");
            if (!r.ok || std::isnan(end) || std::isnan(paint)) {
                failed = true;
                continue;
            }
            const int slot = which == Ours ? 0 : 1;
            wall[slot] = (paint - end) / 1e6;
            cpuMs[slot] = (value(r, "first-paint-cpu-ns") - value(r, "splash-end-cpu-ns")) / 1e6;
            rss[slot] = r.maxRssKb / 1024.0;
        }
        if (i >= 0) {
            pic.wall.add(wall[0], wall[1]);
            pic.cpu.add(cpuMs[0], cpuMs[1]);
            pic.rss.add(rss[0], rss[1]);
        }
    }
    return pic;
}

// Every program in turn, the order rotating. Two unmeasured rounds first, so that all find the same
// warm file and font caches.
Startup timeStartup(const Config &c, bool &failed) {
    Startup s;
    if (!selected("startup"))
        return s;
    for (int i = -2; i < c.startRuns; ++i) {
        if (i >= 0)
            for (auto *v : {s.paintMs, s.cpuMs, s.splashMs, s.rss})
                for (int k = 0; k < Kinds; ++k)
                    v[k].push_back(NAN);
        for (int k = 0; k < Kinds; ++k) {
            const int which = (i + k + Kinds) % Kinds;
            const Program p = c.program(which, "startup");
            const Run r = launch({p.path}, p.env, 30000);
            const double paint = value(r, "first-paint-ns"), cpuNs = value(r, "first-paint-cpu-ns");
            if (!r.ok || std::isnan(paint) || std::isnan(cpuNs)) {
                failed = true;
                continue;
            }
            if (i < 0)
                continue;
            s.paintMs[which].back() = (paint - r.startNs) / 1e6;
            s.cpuMs[which].back() = cpuNs / 1e6;
            s.rss[which].back() = r.maxRssKb / 1024.0;
            const double splash = value(r, "splash-ns");
            if (!std::isnan(splash))
                s.splashMs[which].back() = (splash - r.startNs) / 1e6;
        }
        if (c.havePeer) {
            const PeerRun r = launchPeer({c.peer}, c.with({}), 30000, nullptr, SIGKILL);
            if (!r.ok) {
                failed = true;
                continue;
            }
            if (i < 0)
                continue;
            s.peerMapMs.push_back(r.mapNs / 1e6);
            s.peerCpuMs.push_back(r.cpuAtMapNs / 1e6);
        }
    }
    return s;
}

// One process, both ways timed alternately inside it.
Repaint timeRepaint(const Config &c, bool &failed) {
    Repaint rep;
    if (!selected("repaint"))
        return rep;
    const Run rp = launch({c.repaint}, c.with({}), 120000);
    rep.warmUs = value(rp, "repaint-ns") / 1000;
    rep.floorUs = value(rp, "repaint-floor-ns") / 1000;
    rep.coldUs = value(rp, "repaint-cold-ns") / 1000;
    if (!rp.ok || value(rp, "repaint-drawn") != 1)
        failed = true;
    return rep;
}

// The peak memory includes the opening sound (and the pairs' sounds).
Cpu measureCpu(const Config &c, const std::string &mode, bool &failed) {
    Cpu cpu;
    if (!selected(mode.c_str()))
        return cpu;
    for (int i = 0; i < c.cpuRuns; ++i) {
        cpu.share.add(NAN, NAN);
        cpu.rss.add(NAN, NAN);
        for (int k = 0; k < 2; ++k) {
            const bool isOurs = (i + k) % 2 == 0;
            Program p = c.program(isOurs ? Ours : Fair, mode);
            p.env.push_back("ZAPOMNIK_BENCH_MEASURE_MS=" + std::to_string(c.cpuMs));
            const Run r = launch({p.path}, p.env, c.cpuMs + 30000);
            const double used = value(r, "cpu-ns"), wall = value(r, "wall-ns");
            bool ok = r.ok && !std::isnan(used) && wall > 0;
            if (mode == "about")
                ok = ok && value(r, "modal-shown") == 1;
            // The figures count only when the sounds really reached the sound server and had ended.
            if (mode != "about")
                ok = ok && value(r, "sound-seen") == 1 && value(r, "stream-open-at-start") == 0;
            if (isOurs && mode == "pairs")
                ok = ok && value(r, "pairs-found") == 5;
            if (!ok) {
                std::fprintf(stderr, "%s run of %s rejected\n", mode.c_str(),
                             isOurs ? "the game" : "the fair floor");
                failed = true;
                continue;
            }
            (isOurs ? cpu.share.ours : cpu.share.floor).back() = 100.0 * used / wall;
            (isOurs ? cpu.rss.ours : cpu.rss.floor).back() = r.maxRssKb / 1024.0;
        }
    }
    return cpu;
}

// Measured from outside, 3 s after its window's mapping, over the same time as ours.
PeerIdle measurePeerIdle(const Config &c, bool &failed) {
    PeerIdle peer;
    if (!c.havePeer || !selected("idle"))
        return peer;
    for (int i = 0; i < c.cpuRuns; ++i) {
        double share = NAN;
        const PeerRun r = launchPeer(
            {c.peer}, c.with({}), 30000,
            [&](pid_t pid) {
                sleepMs(3000);
                const long long c0 = taskCpuNs(pid), w0 = monotonicNs();
                sleepMs(c.cpuMs);
                share = 100.0 * double(taskCpuNs(pid) - c0) / double(monotonicNs() - w0);
            },
            SIGKILL);
        if (!r.ok || std::isnan(share)) {
            failed = true;
            continue;
        }
        peer.share.push_back(share);
        peer.rss.push_back(r.maxRssKb / 1024.0);
    }
    return peer;
}

Fade timeFade(const Config &c, bool &failed) {
    Fade fade;
    if (!selected("fade"))
        return fade;
    for (int i = 0; i < c.cpuRuns; ++i) {
        const Run r =
            launch({c.ours}, c.with({"ZAPOMNIK_BENCH_MODE=fade", "ZAPOMNIK_BENCH_SETTLE_MS=1000"}), 30000);
        if (!r.ok || std::isnan(value(r, "fade-ns"))) {
            failed = true;
            continue;
        }
        fade.wallMs.push_back(value(r, "fade-ns") / 1e6);
        fade.cpuMs.push_back(value(r, "fade-cpu-ns") / 1e6);
    }
    return fade;
}

// Alt+F4 through the window manager, the fade-out, the settings written, the process gone. Once while
// the opening sound plays (its stream open at the fade's end), once after it has ended.
Exit timeExit(const Config &c, bool &failed) {
    Exit ex;
    if (!selected("exit"))
        return ex;
    for (int i = 0; i < c.exitRuns; ++i)
        for (int during = 0; during < 2; ++during) {
            const Run r = launch({c.ours},
                                 c.with({"ZAPOMNIK_BENCH_MODE=exit",
                                         std::string("ZAPOMNIK_BENCH_SETTLE_MS=") + (during ? "0" : "4000")}),
                                 30000);
            const double fadeEnd = value(r, "fade-end-ns"), request = value(r, "close-request-ns");
            const double stream = value(r, "stream-open-at-fade-end");
            bool ok = r.ok && !std::isnan(fadeEnd) && !std::isnan(request);
            // A run counts only when the sound was (or was no longer) playing as intended.
            if (ok && during && !(stream > 0))
                ok = false;
            if (!ok) {
                std::fprintf(stderr, "exit run %s rejected\n", during ? "during a sound" : "after sounds");
                failed = true;
                continue;
            }
            ex.exitMs[during].push_back((r.endNs - fadeEnd) / 1e6);
            ex.closeMs[during].push_back((r.endNs - request) / 1e6);
            ex.quitMs[during].push_back((value(r, "quit-ns") - fadeEnd) / 1e6);
            if (c.verbose) {
                std::fprintf(stderr, "exit %s: fade's end to loop's end %.1f ms, to exit %.1f ms\n",
                             during ? "during a sound" : "after sounds", ex.quitMs[during].back(),
                             ex.exitMs[during].back());
                for (const auto &kv : r.values)
                    if (kv.first.rfind("t-", 0) == 0)
                        std::fprintf(stderr, "  %s %.1f\n", kv.first.c_str(), (kv.second - fadeEnd) / 1e6);
            }
        }
    return ex;
}

Load loadAverage() {
    std::ifstream in("/proc/loadavg");
    Load l;
    in >> l.one >> l.five >> l.fifteen;
    return l;
}

Figures measureAll(const Config &c) {
    Figures f;
    f.instructions = countInstructions(c, f.failed);
    f.picture = timePicture(c, f.failed);
    f.loadBefore = loadAverage();
    f.startup = timeStartup(c, f.failed);
    f.repaint = timeRepaint(c, f.failed);
    f.idle = measureCpu(c, "idle", f.failed);
    f.pairs = measureCpu(c, "pairs", f.failed);
    f.about = measureCpu(c, "about", f.failed);
    f.peerIdle = measurePeerIdle(c, f.failed);
    f.fade = timeFade(c, f.failed);
    f.exit = timeExit(c, f.failed);
    f.loadAfter = loadAverage();
    return f;
}

} // namespace bench
