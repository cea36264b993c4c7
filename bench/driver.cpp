// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every measured program beside its floor, repeatedly and alternately, and prints one table of
// medians. Start it under an X server (bench/run.sh uses Xvfb).

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Run {
    long long startNs = 0;                   // monotonic clock just before the fork
    long long maxRssKb = 0;                  // the child's peak resident set
    std::map<std::string, long long> values; // its "zapomnik-bench <key> <value>" lines
    bool ok = false;
    std::string log;
};

// Starts `program` with extra environment entries, collects its reports and waits for it.
Run launch(const std::string &program, const std::vector<std::string> &env, int timeoutMs) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    run.startNs = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        close(fds[0]);
        close(fds[1]);
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    const long long deadline = monotonicNs() + timeoutMs * 1000000LL;
    for (;;) {
        const int left = int(std::max(0LL, (deadline - monotonicNs()) / 1000000));
        pollfd p{fds[0], POLLIN, 0};
        if (left == 0 || poll(&p, 1, left) <= 0) {
            kill(pid, SIGKILL);
            run.log = "timed out";
            break;
        }
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    run.maxRssKb = ru.ru_maxrss;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, key;
        long long value = 0;
        if (words >> tag >> key >> value && tag == "zapomnik-bench")
            run.values[key] = value;
        else if (!line.empty())
            run.log += line + "\n";
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.log != "timed out";
    if (!run.ok)
        std::fprintf(stderr, "%s failed:\n%s\n", program.c_str(), run.log.c_str());
    return run;
}

double median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Row {
    std::string figure, ours, floor, ratio, floor2, goal, met;
};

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

std::string yesNo(bool met) {
    return met ? "yes" : "NO";
}

int envInt(const char *name, int fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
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

} // namespace

int main() {
    const std::string ours = ZAPOMNIK_BENCH_PROGRAM, floor = ZAPOMNIK_BENCH_FLOOR,
                      repaint = ZAPOMNIK_BENCH_REPAINT;
    const int startRuns = envInt("BENCH_STARTUP_RUNS", 15);
    const int cpuRuns = envInt("BENCH_CPU_RUNS", 5);
    const int cpuMs = envInt("BENCH_CPU_MS", 10000);

    // The children keep their settings in a scratch folder, never in the user's own.
    char scratch[] = "/tmp/zapomnik-bench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::vector<std::string> common = {std::string("XDG_CONFIG_HOME=") + scratch,
                                             "QT_QPA_PLATFORM=xcb"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return extra;
    };
    const auto value = [&](const Run &r, const char *key) {
        const auto it = r.values.find(key);
        return it == r.values.end() ? NAN : double(it->second);
    };
    bool failed = false;

    // Start-up: the game, the empty window and the window with a splash, in turn, the order rotating.
    // Two unmeasured rounds first, so that all find the same warm file and font caches.
    struct Program {
        std::string path;
        std::vector<std::string> env;
    };
    const std::vector<Program> starters = {
        {ours, with({"ZAPOMNIK_BENCH_MODE=startup"})},
        {floor, with({"ZAPOMNIK_BENCH_MODE=startup"})},
        {floor, with({"ZAPOMNIK_BENCH_MODE=startup", "ZAPOMNIK_BENCH_SPLASH=1"})}};
    std::vector<double> paintMs[3], cpuStartMs[3], splashMs[3], startRss[3];
    for (int i = -2; i < startRuns; ++i)
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k + 3) % 3;
            const Run r = launch(starters[size_t(which)].path, starters[size_t(which)].env, 30000);
            const double paint = value(r, "first-paint-ns"), cpuNs = value(r, "first-paint-cpu-ns");
            if (!r.ok || std::isnan(paint) || std::isnan(cpuNs)) {
                failed = true;
                continue;
            }
            if (i < 0)
                continue;
            paintMs[which].push_back((paint - r.startNs) / 1e6);
            cpuStartMs[which].push_back(cpuNs / 1e6);
            startRss[which].push_back(r.maxRssKb / 1024.0);
            const double splash = value(r, "splash-ns");
            if (!std::isnan(splash))
                splashMs[which].push_back((splash - r.startNs) / 1e6);
        }

    // Repaint: one process, both ways timed alternately inside it.
    const Run rp = launch(repaint, with({}), 120000);
    const double repaintUs = value(rp, "repaint-ns") / 1000,
                 repaintFloorUs = value(rp, "repaint-floor-ns") / 1000,
                 repaintColdUs = value(rp, "repaint-cold-ns") / 1000;
    if (!rp.ok || value(rp, "repaint-drawn") != 1)
        failed = true;

    // Processor time over the measuring window, in per cent of one core, and the peak memory of the
    // whole run, which includes the opening sound (and the pairs' sounds).
    struct Cpu {
        std::vector<double> ours, floor, oursRss, floorRss;
    };
    auto cpu = [&](const std::string &mode) {
        Cpu c;
        const auto env =
            with({"ZAPOMNIK_BENCH_MODE=" + mode, "ZAPOMNIK_BENCH_MEASURE_MS=" + std::to_string(cpuMs)});
        for (int i = 0; i < cpuRuns; ++i)
            for (int k = 0; k < 2; ++k) {
                const bool isOurs = (i + k) % 2 == 0;
                const Run r = launch(isOurs ? ours : floor, env, cpuMs + 30000);
                const double used = value(r, "cpu-ns"), wall = value(r, "wall-ns");
                bool ok = r.ok && !std::isnan(used) && wall > 0;
                if (mode == "about")
                    ok = ok && value(r, "modal-shown") == 1;
                // The game's figures count only when its sounds really reached the sound server.
                if (isOurs && mode != "about")
                    ok = ok && value(r, "sound-seen") == 1 && value(r, "stream-open-at-start") == 0;
                if (isOurs && mode == "pairs")
                    ok = ok && value(r, "pairs-found") == 5;
                if (!ok) {
                    std::fprintf(stderr, "%s run of %s rejected\n", mode.c_str(),
                                 isOurs ? "the game" : "the floor");
                    failed = true;
                    continue;
                }
                (isOurs ? c.ours : c.floor).push_back(100.0 * used / wall);
                (isOurs ? c.oursRss : c.floorRss).push_back(r.maxRssKb / 1024.0);
            }
        return c;
    };
    const Cpu idle = cpu("idle"), pairs = cpu("pairs"), about = cpu("about");

    // The close: its fade-out, timed inside the game.
    std::vector<double> fadeMs, fadeCpuMs;
    for (int i = 0; i < cpuRuns; ++i) {
        const Run r =
            launch(ours, with({"ZAPOMNIK_BENCH_MODE=fade", "ZAPOMNIK_BENCH_SETTLE_MS=1000"}), 30000);
        if (!r.ok || std::isnan(value(r, "fade-ns"))) {
            failed = true;
            continue;
        }
        fadeMs.push_back(value(r, "fade-ns") / 1e6);
        fadeCpuMs.push_back(value(r, "fade-cpu-ns") / 1e6);
    }

    const double frameUs = 1e6 / 60;
    const double splashU = median(splashMs[0]), splashF2 = median(splashMs[2]);
    const double paintU = median(paintMs[0]), paintF = median(paintMs[1]), paintF2 = median(paintMs[2]);
    const double cpuU = median(cpuStartMs[0]), cpuF = median(cpuStartMs[1]), cpuF2 = median(cpuStartMs[2]);
    const double iU = median(idle.ours), iF = median(idle.floor), pU = median(pairs.ours),
                 pF = median(pairs.floor);
    const double mU = median(idle.oursRss), mF = median(idle.floorRss), mpU = median(pairs.oursRss),
                 mpF = median(pairs.floorRss);
    const double aU = median(about.ours), aF = median(about.floor);
    const int packages = envInt("BENCH_SOUND_PACKAGES", -1);
    const std::string secs = fixed(cpuMs / 1000.0, 0) + " s";
    std::vector<Row> rows = {
        // The plain window is the floor's own first paint: a Qt window on the screen.
        {"exec to splash on screen (ms)", fixed(splashU, 1), fixed(paintF, 1), ratioText(splashU, paintF),
         fixed(splashF2, 1), "<= 1.1 x", yesNo(splashU <= 1.1 * paintF)},
        {"exec to main window painted (ms)", fixed(paintU, 1), fixed(paintF, 1), ratioText(paintU, paintF),
         fixed(paintF2, 1), "<= 1.3 x", yesNo(paintU <= 1.3 * paintF)},
        {"  CPU time to that paint (ms)", fixed(cpuU, 1), fixed(cpuF, 1), ratioText(cpuU, cpuF),
         fixed(cpuF2, 1), "<= 1.4 x", yesNo(cpuU <= 1.4 * cpuF)},
        {"peak memory at that paint, no sound (MiB)", fixed(median(startRss[0]), 1),
         fixed(median(startRss[1]), 1), ratioText(median(startRss[0]), median(startRss[1])),
         fixed(median(startRss[2]), 1), "", ""},
        {"peak memory, opening sound played (MiB)", fixed(mU, 1), fixed(mF, 1), ratioText(mU, mF), "",
         "<= 1.2 x", yesNo(mU <= 1.2 * mF)},
        {"peak memory, five pairs played (MiB)", fixed(mpU, 1), fixed(mpF, 1), ratioText(mpU, mpF), "",
         "<= 1.2 x", yesNo(mpU <= 1.2 * mpF)},
        {"idle CPU after opening sound (% core)", fixed(iU, 3), fixed(iF, 3), ratioText(iU, iF), "",
         "<= 0.2 %", yesNo(iU <= 0.2)},
        {"idle CPU after five pairs (% core)", fixed(pU, 3), fixed(pF, 3), ratioText(pU, pF), "", "<= 0.2 %",
         yesNo(pU <= 0.2)},
        {"about starfield CPU (% core)", fixed(aU, 3), fixed(aF, 3), ratioText(aU, aF), "", "<= 5 %",
         yesNo(aU <= 5.0)},
        {"board repaint on screen (us)", fixed(repaintUs, 1), fixed(repaintFloorUs, 1),
         ratioText(repaintUs, repaintFloorUs), "", "<= 1000 us", yesNo(repaintUs <= 0.06 * frameUs)},
        {"  pictures loaded afresh (us)", fixed(repaintColdUs, 1), fixed(repaintFloorUs, 1),
         ratioText(repaintColdUs, repaintFloorUs), "", "", ""},
        {"fade-out, wall (ms)", fixed(median(fadeMs), 1), "", "", "", "", ""},
        {"fade-out, CPU (ms)", fixed(median(fadeCpuMs), 1), "", "", "", "", ""},
        {"packages the sound path adds", packages < 0 ? "-" : std::to_string(packages), "", "", "", "<= 15",
         packages < 0 ? "" : yesNo(packages <= 15)},
    };

    std::printf("Zapomnik benchmarks: medians of %d start-up runs and %d runs of each CPU figure (%s each), "
                "%d repaints\n",
                startRuns, cpuRuns, secs.c_str(), envInt("ZAPOMNIK_BENCH_ITERATIONS", 3000));
    std::printf("Machine: %ld processors, %s, Qt %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                firstLine("/proc/cpuinfo", "model name").c_str(), qVersion());
    std::printf("| %-40s | %-8s | %-8s | %-7s | %-8s | %-10s | %-4s |\n", "figure", "ours", "floor", "ratio",
                "floor 2", "goal", "met?");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(42, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(9, '-').c_str(), std::string(10, '-').c_str(),
                std::string(12, '-').c_str(), std::string(6, '-').c_str());
    for (const Row &r : rows)
        std::printf("| %-40s | %8s | %8s | %7s | %8s | %-10s | %-4s |\n", r.figure.c_str(), r.ours.c_str(),
                    r.floor.c_str(), r.ratio.c_str(), r.floor2.c_str(), r.goal.c_str(), r.met.c_str());
    std::printf(
        "\nFloor: an empty QMainWindow of 551 x 339 with a menu bar (start-up, memory, idle CPU), its\n"
        "first paint also the plain window for the splash; floor 2: the same after a splash window\n"
        "showing the start-up picture; 50 decoded 54 x 54 pictures on screen (repaint); a blank\n"
        "widget of the starfield's size repainted 30 times a second (about window).\n");
    std::string rm = std::string("rm -rf '") + scratch + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", scratch);
    if (failed)
        std::fprintf(stderr, "Some runs failed; their figures are missing from the medians.\n");
    return failed ? 1 : 0;
}
