// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/report.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace bench {

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string ratioText(double ours, double floor) {
    if (!(floor > 0) || std::isnan(ours))
        return "-";
    return fixed(ours / floor, 2) + " x";
}

// The smallest, median and largest of the paired rounds' ratios.
std::string spreadText(const std::vector<double> &ratios) {
    if (ratios.empty())
        return "-";
    if (ratios.size() == 1)
        return "one run";
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    return fixed(*lo, 2) + " " + fixed(median(ratios), 2) + " " + fixed(*hi, 2);
}

std::string loadText(const Load &l) {
    return fixed(l.one, 2) + " " + fixed(l.five, 2) + " " + fixed(l.fifteen, 2);
}

std::string yesNo(bool met) {
    return met ? "yes" : "NO";
}

std::string firstLine(const std::string &path, const std::string &prefix) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            const size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

double med(const std::vector<double> &v) {
    return median(Paired::valid(v));
}

double most(const std::vector<double> &v) {
    const std::vector<double> x = Paired::valid(v);
    return x.empty() ? NAN : *std::max_element(x.begin(), x.end());
}

std::string num(double v, int decimals) {
    return std::isnan(v) ? std::string("-") : fixed(v, decimals);
}

std::string met(double v, bool ok) {
    return std::isnan(v) ? std::string("-") : yesNo(ok);
}

const std::string notMeasured = "not measured";

// A timed figure against the fair floor: the medians, the ratio with its spread over the paired rounds,
// and the goal as a bound on the ratio; none of it where the floor's rounds disagree.
Row timedRow(const std::string &figure, const Paired &p, int decimals, const std::string &goal, double bound,
             std::string plain = "", std::string splash = "", std::string peer = "") {
    const double o = med(p.ours), f = med(p.floor);
    Row r{figure,
          num(o, decimals),
          num(f, decimals),
          ratioText(o, f),
          spreadText(p.ratios()),
          goal,
          "",
          plain,
          splash,
          peer};
    if (!p.ours.empty() && !p.steady()) {
        r.ratio = "-";
        r.spread = "-";
        r.met = notMeasured;
    } else if (bound > 0) {
        r.met = met(o, o <= bound * f);
    }
    return r;
}

Row countRow(const std::string &figure, const Paired &p, const std::string &goal, bool ok,
             std::string plain = "", std::string splash = "", std::string peer = "") {
    const double o = med(p.ours), f = med(p.floor);
    const std::string verdict = goal.empty() ? "" : met(o, ok);
    return Row{figure, num(o, 1), num(f, 1), ratioText(o, f), spreadText(p.ratios()),
               goal,   verdict,   plain,     splash,          peer};
}

} // namespace

std::vector<Row> tableRows(const Config &c, const Figures &fig) {
    const Instructions &ins = fig.instructions;
    const Startup &st = fig.startup;
    const Repaint &rep = fig.repaint;
    const Exit &ex = fig.exit;
    const double frameUs = 1e6 / 60;
    const double insU = ins.median[Ours], insF = ins.median[Fair];
    const double afterU = med(ins.afterPicture.ours);
    const Paired splashVsPlain{st.splashMs[Ours], st.paintMs[Plain]};
    const Paired paint{st.paintMs[Ours], st.paintMs[Fair]}, cpuStart{st.cpuMs[Ours], st.cpuMs[Fair]};
    const Paired rssStart{st.rss[Ours], st.rss[Fair]};
    // The five pairs' runs against the floor's idle runs, round by round.
    const Paired pairsCpu{fig.pairs.share.ours, fig.idle.share.floor},
        pairsRss{fig.pairs.rss.ours, fig.idle.rss.floor};
    const double exitDuring = med(ex.exitMs[1]), exitAfter = med(ex.exitMs[0]);
    const int packages = c.soundPackages;
    const std::string noPeer = c.havePeer ? "" : "n/a";
    const auto peerNum = [&](double v, int decimals) { return c.havePeer ? num(v, decimals) : noPeer; };
    Row splashRow =
        timedRow("exec to splash on screen (ms)", splashVsPlain, 1, "<= 1.1 x plain", 1.1, "", "");
    splashRow.floor = num(med(st.splashMs[Fair]), 1);
    splashRow.plain = num(med(st.paintMs[Plain]), 1);
    splashRow.splash = num(med(st.splashMs[Splash]), 1);
    std::vector<Row> rows = {
        countRow("instructions to main window painted (M)", ins.paired, "<= 1.00 x, < 95 M",
                 insU <= insF && insU < 95, num(ins.median[Plain], 1), num(ins.median[Splash], 1),
                 peerNum(ins.peer, 1)),
        countRow("  the same with the picture's time (M)", ins.withPicture, "", true),
        countRow("  of that, after the picture's end (M)", ins.afterPicture, "<= 5 M", afterU <= 5),
        timedRow("picture's end to main window painted (ms)", fig.picture.wall, 1, "<= 1.2 x", 1.2),
        timedRow("  CPU time of that (ms)", fig.picture.cpu, 1, "", 0),
        // Everything the game prepares during the picture is in memory at its first paint.
        timedRow("  peak memory at that paint (MiB)", fig.picture.rss, 1, "<= 1.1 x", 1.1),
        splashRow,
        timedRow("exec to main window painted (ms)", paint, 1, "", 0, num(med(st.paintMs[Plain]), 1),
                 num(med(st.paintMs[Splash]), 1), peerNum(med(st.peerMapMs), 1)),
        timedRow("  CPU time to that paint (ms)", cpuStart, 1, "<= 1.1 x", 1.1, num(med(st.cpuMs[Plain]), 1),
                 num(med(st.cpuMs[Splash]), 1), peerNum(med(st.peerCpuMs), 1)),
        timedRow("peak memory at that paint, no sound (MiB)", rssStart, 1, "", 0, num(med(st.rss[Plain]), 1),
                 num(med(st.rss[Splash]), 1), ""),
        timedRow("peak memory, opening sound played (MiB)", fig.idle.rss, 1, "<= 1.1 x", 1.1, "", "",
                 peerNum(med(fig.peerIdle.rss), 1)),
        timedRow("peak memory, five pairs played (MiB)", pairsRss, 1, "<= 1.1 x", 1.1),
        timedRow("idle CPU after opening sound (% core)", fig.idle.share, 3, "<= 1.1 x", 1.1, "", "",
                 peerNum(med(fig.peerIdle.share), 3)),
        timedRow("idle CPU after five pairs (% core)", pairsCpu, 3, "<= 1.0 x", 1.0),
        timedRow("about starfield CPU (% core)", fig.about.share, 3, "<= 5 %", 0),
        {"board repaint on screen (us)", num(rep.warmUs, 1), num(rep.floorUs, 1),
         ratioText(rep.warmUs, rep.floorUs), "", "<= 1000 us", met(rep.warmUs, rep.warmUs <= 0.06 * frameUs),
         "", "", ""},
        {"  pictures loaded afresh (us)", num(rep.coldUs, 1), num(rep.floorUs, 1),
         ratioText(rep.coldUs, rep.floorUs), "", "", "", "", "", ""},
        {"fade-out, wall (ms)", num(med(fig.fade.wallMs), 1), "", "", "", "", "", "", "", ""},
        {"fade-out, CPU (ms)", num(med(fig.fade.cpuMs), 1), "", "", "", "", "", "", "", ""},
        {"fade's end to exit, during a sound (ms)", num(exitDuring, 1), "", "", "", "<= 50 ms",
         met(exitDuring, exitDuring <= 50), "", "", ""},
        {"  the slowest of those runs (ms)", num(most(ex.exitMs[1]), 1), "", "", "", "<= 50 ms",
         met(most(ex.exitMs[1]), most(ex.exitMs[1]) <= 50), "", "", ""},
        {"  of that, settings written, loop ended (ms)", num(med(ex.quitMs[1]), 1), "", "", "", "", "", "",
         "", ""},
        {"fade's end to exit, sounds ended (ms)", num(exitAfter, 1), "", "", "", "<= 50 ms",
         met(exitAfter, exitAfter <= 50), "", "", ""},
        {"  the slowest of those runs (ms)", num(most(ex.exitMs[0]), 1), "", "", "", "<= 50 ms",
         met(most(ex.exitMs[0]), most(ex.exitMs[0]) <= 50), "", "", ""},
        {"Alt+F4 to exit, during a sound (ms)", num(med(ex.closeMs[1]), 1), "", "", "", "", "", "", "", ""},
        {"packages the sound path adds", packages < 0 ? "-" : std::to_string(packages), "", "", "", "<= 15",
         packages < 0 ? "" : yesNo(packages <= 15), "", "", ""},
    };
    // The about window's goal is a share of a core, not a ratio.
    for (Row &r : rows)
        if (r.figure.rfind("about", 0) == 0 && r.met != notMeasured)
            r.met = met(med(fig.about.share.ours), med(fig.about.share.ours) <= 5.0);
    return rows;
}

void printReport(const Config &c, const Figures &f) {
    const std::string secs = fixed(c.cpuMs / 1000.0, 0) + " s";
    std::printf(
        "Zapomnik benchmarks: medians of %d start-up rounds (the picture's end: %d rounds with a %d ms "
        "picture), %d callgrind runs each without the picture's time and one with %d ms, %d runs of "
        "each CPU figure (%s each), %d exit runs of each kind, %d repaints\n",
        c.startRuns, c.startRuns, c.pictureMs, c.insRuns, c.fullSplashMs, c.cpuRuns, secs.c_str(), c.exitRuns,
        c.repaints);
    std::printf(
        "Machine: %ld processors, %s, Qt %s; load average (1, 5, 15 min) %s before the timed runs, %s "
        "after\n",
        sysconf(_SC_NPROCESSORS_ONLN), firstLine("/proc/cpuinfo", "model name").c_str(), qVersion(),
        loadText(f.loadBefore).c_str(), loadText(f.loadAfter).c_str());
    std::printf(
        "Spread: the smallest, median and largest ratio of the paired rounds. \"not measured\": the "
        "fair floor's own rounds differ by more than twice, so the machine is too loaded to tell.\n\n");
    std::printf("| %-42s | %-8s | %-10s | %-7s | %-14s | %-17s | %-12s | %-8s | %-8s | %-8s |\n", "figure",
                "ours", "fair floor", "ratio", "spread", "goal", "met?", "plain", "splash", "lmemory");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(),
                std::string(10, '-').c_str(), std::string(12, '-').c_str(), std::string(9, '-').c_str(),
                std::string(16, '-').c_str(), std::string(19, '-').c_str(), std::string(14, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(10, '-').c_str());
    for (const Row &r : tableRows(c, f))
        std::printf("| %-42s | %8s | %10s | %7s | %-14s | %-17s | %-12s | %8s | %8s | %8s |\n",
                    r.figure.c_str(), r.ours.c_str(), r.floor.c_str(), r.ratio.c_str(), r.spread.c_str(),
                    r.goal.c_str(), r.met.c_str(), r.plain.c_str(), r.splash.c_str(), r.peer.c_str());
    std::printf(
        "\nFair floor: the start-up picture in a splash window, then a main window of 551 x 339 with a menu\n"
        "bar, four bold 11 px labels, the title animated every 200 ms, a clock label every second and one\n"
        "sound through libpulse at its activation (the ratios and goals are against it). Plain: the same\n"
        "window empty, no splash, no timers, no sound (its first paint is the plain Qt window of the splash\n"
        "goal); splash: the plain window after the splash window. lmemory: the distribution's GTK memory\n"
        "game, timed to its window's mapping (instructions: to 3 s after it, its first paint done). Repaint\n"
        "floor: 50 decoded 54 x 54 pictures; about floor: a blank widget of the starfield's size repainted\n"
        "30 times a second. Instruction counts do not move with the machine's load; times do: read them\n"
        "as ratios of one run, beside the load average.\n");
    if (!c.havePeer)
        std::printf("lmemory is not installed (apt-get install lmemory): its column is empty.\n");
}

} // namespace bench
