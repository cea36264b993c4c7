// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every measured program beside its floor, repeatedly and alternately, and prints one table of
// medians. Start it under an X server (bench/run.sh uses Xvfb).

#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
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

// The clock is shared by all processes on the machine, so main() can subtract startNs, taken here,
// from a stamp that a child reports, such as first-paint-ns. A clock that can be set would spoil
// those differences.
long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// A run that failed can still hold values, since launch() parses whatever arrived before the end.
// Callers therefore look at `ok` as well as at the keys they need.
struct Run {
    long long startNs = 0;                   // monotonic clock just before the fork
    long long endNs = 0;                     // when its output closed: the process has ended
    long long maxRssKb = 0;                  // the child's peak resident set
    std::map<std::string, long long> values; // its "zapomnik-bench <key> <value>" lines
    bool ok = false;
    // Lines on the error stream that are not reports; launch() prints them when the run fails.
    std::string log;
};

// Starts `argv` with extra environment entries, its output to /dev/null and its errors to `errFd` (to
// /dev/null too when it is -1); `closeFd` is the driver's own, closed in the child.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int errFd,
            int closeFd) {
    const pid_t pid = fork();
    // The parent leaves here, with the child's pid or with -1 when the fork failed. Everything
    // below runs in the child alone.
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(errFd >= 0 ? errFd : null, 2);
    }
    // Descriptor 2 now refers to the pipe, so the original number is no longer needed and should
    // not leak into the measured program.
    if (errFd >= 0)
        close(errFd);
    // For launch() this is the read end of the pipe, for launchPeer() the socket to the X server.
    // The program must inherit neither.
    close(closeFd);
    // putenv() keeps the pointer instead of copying the text. The strings live in the child's copy
    // of the caller's vector, which stays in place until execvp() replaces the process. A later
    // entry replaces an earlier one of the same name.
    for (const std::string &e : env)
        putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    // execvp() finds the end of the arguments by this null pointer. It also searches PATH, which
    // is how the bare name "valgrind" is found.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp() failed. The non-zero status makes launch() report a failed run,
    // and _exit() skips the exit handlers and buffered output that the child inherited from the
    // driver.
    _exit(127);
}

// Starts `argv` with extra environment entries, collects its reports and waits for it.
Run launch(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs) {
    const std::string &program = argv.front();
    Run run;
    int fds[2];
    // Without a pipe nothing is started: the caller gets a Run with `ok` false and no values.
    if (pipe(fds) != 0)
        return run;
    run.startNs = monotonicNs();
    const pid_t pid = spawn(argv, env, fds[1], fds[0]);
    // The driver has to give up its own copy of the write end, or read() below would never see the
    // end of the output and each run would last until its deadline.
    close(fds[1]);
    std::string out;
    // One deadline covers the whole run and is not renewed by output: with 30000 ms, a program
    // that reports after 29 s has 1 s left.
    const long long deadline = monotonicNs() + timeoutMs * 1000000LL;
    for (;;) {
        // Clamped at zero because poll() takes a negative timeout as "wait for ever".
        const int left = int(std::max(0LL, (deadline - monotonicNs()) / 1000000));
        pollfd p{fds[0], POLLIN, 0};
        if (left == 0 || poll(&p, 1, left) <= 0) {
            kill(pid, SIGKILL);
            run.log = "timed out";
            break;
        }
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        // Zero means that the last copy of the write end has closed, which also covers any process
        // the program started and left holding its error stream.
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
    }
    // Taken before the wait and the parsing, so that neither is counted in the exit times.
    run.endNs = monotonicNs();
    close(fds[0]);
    int status = 0;
    rusage ru{};
    // wait4() gives the resource use of this one child, where getrusage() would mix all children
    // waited for so far. A wait interrupted by a signal is taken up again.
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    // Linux gives this figure in KiB; the table's MiB come from dividing it by 1024.
    run.maxRssKb = ru.ru_maxrss;
    std::istringstream lines(out);
    std::string line;
    // "zapomnik-bench cpu-ns 1200000" stores 1200000 under "cpu-ns"; a key reported twice keeps
    // its last value. Any other line that is not empty goes to the log.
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

// Takes a copy, because sorting must not disturb the caller's order of runs. No samples give NaN,
// which the table shows as "-".
double median(std::vector<double> v) {
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // Three samples 3, 1, 2 give 2; four samples 4, 1, 3, 2 give the mean of the middle two, 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line of the table: the figure, ours beside the fair floor with the goal, then the references.
struct Row {
    std::string figure, ours, floor, ratio, spread, goal, met, plain, splash, peer;
};

// Paired rounds: ours and the floor measured one after the other in the same round; NAN where a run
// failed, so that the rounds stay aligned.
struct Paired {
    std::vector<double> ours, floor;
    void add(double o, double f) {
        ours.push_back(o);
        floor.push_back(f);
    }
    static std::vector<double> valid(const std::vector<double> &v) {
        std::vector<double> out;
        for (double x : v)
            if (!std::isnan(x))
                out.push_back(x);
        return out;
    }
    std::vector<double> ratios() const {
        std::vector<double> r;
        for (size_t i = 0; i < ours.size() && i < floor.size(); ++i)
            if (!std::isnan(ours[i]) && floor[i] > 0)
                r.push_back(ours[i] / floor[i]);
        return r;
    }
    // Whether the floor's own rounds agree well enough for a ratio to mean anything: on a machine so
    // loaded that the same program's rounds differ by more than twice, a figure would tell the load.
    bool steady() const {
        const std::vector<double> f = valid(floor);
        if (f.empty())
            return false;
        const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
        return *lo > 0 && *hi / *lo <= 2.0;
    }
};

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string ratioText(double ours, double floor) {
    // Written as a negation so that a NaN floor is caught too: every comparison with NaN is false.
    // It also keeps a zero floor from being divided by. Ours 12 beside a floor of 10 gives "1.20
    // x".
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

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = NAN, five = NAN, fifteen = NAN;
    in >> one >> five >> fifteen;
    return fixed(one, 2) + " " + fixed(five, 2) + " " + fixed(fifteen, 2);
}

std::string yesNo(bool met) {
    return met ? "yes" : "NO";
}

int envInt(const char *name, int fallback) {
    const char *v = std::getenv(name);
    // An empty variable counts as unset. Text that does not begin with a number gives 0, not the
    // fallback.
    return v && *v ? std::atoi(v) : fallback;
}

std::string firstLine(const std::string &path, const std::string &prefix) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            const size_t colon = line.find(':');
            // Drops the colon and the blank after it: "model name : Some CPU" gives "Some CPU".
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

// Processor time of every thread of a process so far, from the scheduler's own count (nanoseconds).
long long taskCpuNs(pid_t pid) {
    long long total = 0;
    // This folder has one entry for each live thread, named by its thread id.
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            // The first number in schedstat is the time spent on a processor. A thread that ends
            // between the listing and this read adds nothing, and the time of threads already gone
            // is not in the sum.
            std::ifstream in(dir + "/" + e->d_name + "/schedstat");
            long long ns = 0;
            if (in >> ns)
                total += ns;
        }
        closedir(d);
    }
    return total;
}

void sleepMs(int ms) {
    // 3500 ms becomes 3 s and 500000000 ns; the nanoseconds must stay below one second.
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // An interrupted nanosleep() writes the remaining time back to `ts`, so the loop sleeps only
    // what is left.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// A program without our probe (the peer): started with the X server watched, so that the mapping of
// its first window is the moment of its start-up; `whileRunning` then gets its pid, and the program is
// ended with `stopSignal` and waited for.
struct PeerRun {
    // Unlike the stamps in Run, mapNs is already a duration, counted from just before the fork.
    // Zero means that no window was seen in time.
    long long mapNs = 0, cpuAtMapNs = 0, maxRssKb = 0;
    bool ok = false;
};

// Watches the root window, starts the program and waits for the first mapping, then hands the pid
// to `whileRunning`. `timeoutMs` limits only the wait for the window, so a callback may take
// longer. The program is ended and waited for before the return, so whatever files it writes at
// its end are complete by then.
PeerRun launchPeer(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs,
                   const std::function<void(pid_t)> &whileRunning, int stopSignal) {
    PeerRun run;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when it fails, and that object has to be released as
    // well.
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return run;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // With this mask the root window reports the mapping of its direct children, whichever program
    // owns them. A window opened by something else during the wait would be taken for the peer's.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so that the server has the mask before the program starts.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    const long long start = monotonicNs();
    // The peer's errors are thrown away too, as nothing here reads them.
    const pid_t pid = spawn(argv, env, -1, xcb_get_file_descriptor(x));
    const long long deadline = start + timeoutMs * 1000000LL;
    while (!run.mapNs && monotonicNs() < deadline) {
        pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
        // The short wait lets the loop look at the deadline even when the server sends nothing.
        poll(&p, 1, 10);
        // Empties the queue each time: one read from the socket can bring several events, and
        // those already in the queue would not wake poll() again. Each event is the caller's to
        // free.
        while (xcb_generic_event_t *e = xcb_poll_for_event(x)) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // comparison.
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !run.mapNs) {
                const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                // Override-redirect windows, such as menus and tooltips, bypass the window manager
                // and do not count as the program's first window.
                if (!m->override_redirect) {
                    run.mapNs = monotonicNs() - start;
                    // Read at once, since the program goes on using processor time after the
                    // mapping.
                    run.cpuAtMapNs = taskCpuNs(pid);
                }
            }
            free(e);
        }
    }
    // Closed before the callback, so that the driver holds no connection with unread events during
    // a measurement.
    xcb_disconnect(x);
    if (run.mapNs && whileRunning)
        whileRunning(pid);
    // A program that never showed a window gets no chance to end in its own way, so the wait below
    // cannot hang on it.
    kill(pid, run.mapNs ? stopSignal : SIGKILL);
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    run.maxRssKb = ru.ru_maxrss;
    run.ok = run.mapNs > 0;
    return run;
}

// The instructions a run executed, from callgrind's output file (or one dumped part of it).
double callgrindTotal(const std::string &file) {
    std::ifstream in(file);
    std::string line;
    double total = NAN;
    // The last matching line wins: "totals: 5000000" gives 5000000. A file that is missing or has
    // no such line leaves NaN, which the callers treat as a failed run.
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::atof(line.c_str() + line.find(':') + 1);
    return total;
}

std::vector<std::string> underCallgrind(const std::string &out, std::vector<std::string> argv) {
    // Valgrind's own options must come before the program; what follows the program's name is
    // passed on to it.
    std::vector<std::string> v = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out};
    v.insert(v.end(), argv.begin(), argv.end());
    return v;
}

// An unset or empty BENCH_ONLY selects every section. Otherwise it is a list separated by commas,
// without blanks.
bool selected(const char *section) {
    const char *only = std::getenv("BENCH_ONLY");
    if (!only || !*only)
        return true;
    // Commas at both ends make only whole names match: "startup,idle" becomes ",startup,idle,",
    // which contains ",idle," but not ",start,".
    std::string list = std::string(",") + only + ",";
    return list.find(std::string(",") + section + ",") != std::string::npos;
}

} // namespace

int main() {
    const std::string ours = ZAPOMNIK_BENCH_PROGRAM, floor = ZAPOMNIK_BENCH_FLOOR,
                      repaint = ZAPOMNIK_BENCH_REPAINT, peer = "/usr/games/lmemory";
    const bool havePeer = access(peer.c_str(), X_OK) == 0;
    const int startRuns = envInt("BENCH_STARTUP_RUNS", 15);
    const int cpuRuns = envInt("BENCH_CPU_RUNS", 5);
    const int cpuMs = envInt("BENCH_CPU_MS", 10000);
    const int exitRuns = envInt("BENCH_EXIT_RUNS", 10);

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

    // The programs measured at start-up: the game, the fair floor and the two reference floors.
    enum { Ours, Fair, Plain, Splash, Kinds };
    struct Program {
        std::string path;
        std::vector<std::string> env;
    };
    auto program = [&](int kind, const std::string &mode) {
        static const char *floors[] = {"", "fair", "plain", "splash"};
        std::vector<std::string> env = with({"ZAPOMNIK_BENCH_MODE=" + mode});
        if (kind != Ours)
            env.push_back(std::string("ZAPOMNIK_BENCH_FLOOR=") + floors[kind]);
        return Program{kind == Ours ? ours : floor, env};
    };

    // Instructions to the first paint, counted by callgrind: the machine's load does not move them. The
    // game and the fair floor run alternately, several times, without a picture's time; then once each
    // with the picture's full time, counted in two parts: to the picture's end (when the probe dumps the
    // count) and from there to the painted main window.
    const int insRuns = envInt("BENCH_INSTRUCTION_RUNS", 3);
    const int fullSplashMs = envInt("BENCH_FULL_SPLASH_MS", 6000);
    double instructions[Kinds] = {NAN, NAN, NAN, NAN}, peerInstructions = NAN;
    Paired insPaired, withPicture, afterPicture;
    if (selected("instructions")) {
        auto count = [&](int k, const std::string &name, int splash) {
            const std::string out = std::string(scratch) + "/callgrind." + name;
            Program p = program(k, "startup");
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
        for (int i = 0; i < insRuns; ++i) {
            const double o = count(Ours, "ours." + std::to_string(i), 0).first;
            const double f = count(Fair, "fair." + std::to_string(i), 0).first;
            insPaired.add(o, f);
        }
        instructions[Ours] = median(Paired::valid(insPaired.ours));
        instructions[Fair] = median(Paired::valid(insPaired.floor));
        instructions[Plain] = count(Plain, "plain", 0).first;
        instructions[Splash] = count(Splash, "splash", 0).first;
        const auto o = count(Ours, "ours.full", fullSplashMs), f = count(Fair, "fair.full", fullSplashMs);
        withPicture.add(o.first, f.first);
        afterPicture.add(o.second, f.second);
        if (havePeer) {
            // The peer has no probe: counted to its window's mapping and a moment after, for its paint.
            const std::string out = std::string(scratch) + "/callgrind.peer";
            const PeerRun r = launchPeer(
                underCallgrind(out, {peer}), with({}), 300000, [](pid_t) { sleepMs(3000); }, SIGTERM);
            peerInstructions = callgrindTotal(out) / 1e6;
            if (!r.ok || std::isnan(peerInstructions))
                failed = true;
        }
    }

    // From the picture's end to the painted main window, timed: the game and the fair floor alternately,
    // each with a picture's time long enough for the game to prepare its windows during it.
    const int pictureMs = envInt("BENCH_PICTURE_MS", 1000);
    Paired pictureWall, pictureCpu, pictureRss;
    if (selected("picture"))
        for (int i = -1; i < startRuns; ++i) {
            double wall[2] = {NAN, NAN}, cpu[2] = {NAN, NAN}, rss[2] = {NAN, NAN};
            for (int j = 0; j < 2; ++j) {
                const int which = (i + j) % 2 == 0 ? Ours : Fair;
                Program p = program(which, "startup");
                p.env.push_back("ZAPOMNIK_BENCH_SPLASH_MS=" + std::to_string(pictureMs));
                const Run r = launch({p.path}, p.env, 30000);
                const double end = value(r, "splash-end-ns"), paint = value(r, "first-paint-ns");
                if (!r.ok || std::isnan(end) || std::isnan(paint)) {
                    failed = true;
                    continue;
                }
                const int slot = which == Ours ? 0 : 1;
                wall[slot] = (paint - end) / 1e6;
                cpu[slot] = (value(r, "first-paint-cpu-ns") - value(r, "splash-end-cpu-ns")) / 1e6;
                rss[slot] = r.maxRssKb / 1024.0;
            }
            if (i >= 0) {
                pictureWall.add(wall[0], wall[1]);
                pictureCpu.add(cpu[0], cpu[1]);
                pictureRss.add(rss[0], rss[1]);
            }
        }

    // Start-up: every program in turn, the order rotating. Two unmeasured rounds first, so that all find
    // the same warm file and font caches.
    std::vector<double> paintMs[Kinds], cpuStartMs[Kinds], splashMs[Kinds], startRss[Kinds], peerMapMs,
        peerCpuMs, peerRss;
    const std::string loadBefore = loadAverage();
    if (selected("startup"))
        for (int i = -2; i < startRuns; ++i) {
            if (i >= 0)
                for (auto *v : {paintMs, cpuStartMs, splashMs, startRss})
                    for (int k = 0; k < Kinds; ++k)
                        v[k].push_back(NAN);
            for (int k = 0; k < Kinds; ++k) {
                const int which = (i + k + Kinds) % Kinds;
                const Program p = program(which, "startup");
                const Run r = launch({p.path}, p.env, 30000);
                const double paint = value(r, "first-paint-ns"), cpuNs = value(r, "first-paint-cpu-ns");
                if (!r.ok || std::isnan(paint) || std::isnan(cpuNs)) {
                    failed = true;
                    continue;
                }
                if (i < 0)
                    continue;
                paintMs[which].back() = (paint - r.startNs) / 1e6;
                cpuStartMs[which].back() = cpuNs / 1e6;
                startRss[which].back() = r.maxRssKb / 1024.0;
                const double splash = value(r, "splash-ns");
                if (!std::isnan(splash))
                    splashMs[which].back() = (splash - r.startNs) / 1e6;
            }
            if (havePeer) {
                const PeerRun r = launchPeer({peer}, with({}), 30000, nullptr, SIGKILL);
                if (!r.ok) {
                    failed = true;
                    continue;
                }
                if (i < 0)
                    continue;
                peerMapMs.push_back(r.mapNs / 1e6);
                peerCpuMs.push_back(r.cpuAtMapNs / 1e6);
            }
        }

    // Repaint: one process, both ways timed alternately inside it.
    double repaintUs = NAN, repaintFloorUs = NAN, repaintColdUs = NAN;
    if (selected("repaint")) {
        const Run rp = launch({repaint}, with({}), 120000);
        repaintUs = value(rp, "repaint-ns") / 1000;
        repaintFloorUs = value(rp, "repaint-floor-ns") / 1000;
        repaintColdUs = value(rp, "repaint-cold-ns") / 1000;
        if (!rp.ok || value(rp, "repaint-drawn") != 1)
            failed = true;
    }

    // Processor time over the measuring window, in per cent of one core, and the peak memory of the
    // whole run, which includes the opening sound (and the pairs' sounds).
    struct Cpu {
        Paired share, rss;
    };
    auto cpu = [&](const std::string &mode) {
        Cpu c;
        if (!selected(mode.c_str()))
            return c;
        for (int i = 0; i < cpuRuns; ++i) {
            c.share.add(NAN, NAN);
            c.rss.add(NAN, NAN);
            for (int k = 0; k < 2; ++k) {
                const bool isOurs = (i + k) % 2 == 0;
                Program p = program(isOurs ? Ours : Fair, mode);
                p.env.push_back("ZAPOMNIK_BENCH_MEASURE_MS=" + std::to_string(cpuMs));
                const Run r = launch({p.path}, p.env, cpuMs + 30000);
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
                (isOurs ? c.share.ours : c.share.floor).back() = 100.0 * used / wall;
                (isOurs ? c.rss.ours : c.rss.floor).back() = r.maxRssKb / 1024.0;
            }
        }
        return c;
    };
    const Cpu idle = cpu("idle"), pairs = cpu("pairs"), about = cpu("about");
    std::vector<double> peerIdle;
    if (havePeer && selected("idle"))
        for (int i = 0; i < cpuRuns; ++i) {
            double share = NAN;
            const PeerRun r = launchPeer(
                {peer}, with({}), 30000,
                [&](pid_t pid) {
                    sleepMs(3000);
                    const long long c0 = taskCpuNs(pid), w0 = monotonicNs();
                    sleepMs(cpuMs);
                    share = 100.0 * double(taskCpuNs(pid) - c0) / double(monotonicNs() - w0);
                },
                SIGKILL);
            if (!r.ok || std::isnan(share)) {
                failed = true;
                continue;
            }
            peerIdle.push_back(share);
            peerRss.push_back(r.maxRssKb / 1024.0);
        }

    // The close: its fade-out, timed inside the game.
    std::vector<double> fadeMs, fadeCpuMs;
    if (selected("fade"))
        for (int i = 0; i < cpuRuns; ++i) {
            const Run r =
                launch({ours}, with({"ZAPOMNIK_BENCH_MODE=fade", "ZAPOMNIK_BENCH_SETTLE_MS=1000"}), 30000);
            if (!r.ok || std::isnan(value(r, "fade-ns"))) {
                failed = true;
                continue;
            }
            fadeMs.push_back(value(r, "fade-ns") / 1e6);
            fadeCpuMs.push_back(value(r, "fade-cpu-ns") / 1e6);
        }

    // The exit: Alt+F4 through the window manager, the fade-out, the settings written, the process gone.
    // Once while the opening sound plays (its stream open at the fade's end), once after it has ended.
    std::vector<double> exitMs[2], closeMs[2], quitMs[2];
    if (selected("exit"))
        for (int i = 0; i < exitRuns; ++i)
            for (int during = 0; during < 2; ++during) {
                const Run r =
                    launch({ours},
                           with({"ZAPOMNIK_BENCH_MODE=exit",
                                 std::string("ZAPOMNIK_BENCH_SETTLE_MS=") + (during ? "0" : "4000")}),
                           30000);
                const double fadeEnd = value(r, "fade-end-ns"), request = value(r, "close-request-ns");
                const double stream = value(r, "stream-open-at-fade-end");
                bool ok = r.ok && !std::isnan(fadeEnd) && !std::isnan(request);
                // A run counts only when the sound was (or was no longer) playing as intended.
                if (ok && during && !(stream > 0))
                    ok = false;
                if (!ok) {
                    std::fprintf(stderr, "exit run %s rejected\n",
                                 during ? "during a sound" : "after sounds");
                    failed = true;
                    continue;
                }
                exitMs[during].push_back((r.endNs - fadeEnd) / 1e6);
                closeMs[during].push_back((r.endNs - request) / 1e6);
                quitMs[during].push_back((value(r, "quit-ns") - fadeEnd) / 1e6);
                if (std::getenv("BENCH_VERBOSE"))
                    std::fprintf(stderr, "exit %s: fade's end to loop's end %.1f ms, to exit %.1f ms\n",
                                 during ? "during a sound" : "after sounds", quitMs[during].back(),
                                 exitMs[during].back());
                if (std::getenv("BENCH_VERBOSE"))
                    for (const auto &kv : r.values)
                        if (kv.first.rfind("t-", 0) == 0)
                            std::fprintf(stderr, "  %s %.1f\n", kv.first.c_str(),
                                         (kv.second - fadeEnd) / 1e6);
            }

    const std::string loadAfter = loadAverage();
    const double frameUs = 1e6 / 60;
    const auto med = [](const std::vector<double> &v) { return median(Paired::valid(v)); };
    const auto most = [](const std::vector<double> &v) {
        const std::vector<double> x = Paired::valid(v);
        return x.empty() ? NAN : *std::max_element(x.begin(), x.end());
    };
    const auto num = [](double v, int decimals) {
        return std::isnan(v) ? std::string("-") : fixed(v, decimals);
    };
    const auto met = [](double v, bool ok) { return std::isnan(v) ? std::string("-") : yesNo(ok); };
    const std::string notMeasured = "not measured";
    // A timed figure against the fair floor: the medians, the ratio with its spread over the paired
    // rounds, and the goal as a bound on the ratio; none of it where the floor's rounds disagree.
    const auto timedRow = [&](const std::string &figure, const Paired &p, int decimals,
                              const std::string &goal, double bound, std::string plain = "",
                              std::string splash = "", std::string peerText = "") {
        const double o = med(p.ours), f = med(p.floor);
        Row r{figure, num(o, decimals), num(f, decimals), ratioText(o, f), spreadText(p.ratios()), goal, "",
              plain,  splash,           peerText};
        if (!p.ours.empty() && !p.steady()) {
            r.ratio = "-";
            r.spread = "-";
            r.met = notMeasured;
        } else if (bound > 0) {
            r.met = met(o, o <= bound * f);
        }
        return r;
    };
    const auto countRow = [&](const std::string &figure, const Paired &p, const std::string &goal, bool ok,
                              std::string plain = "", std::string splash = "", std::string peerText = "") {
        const double o = med(p.ours), f = med(p.floor);
        const std::string verdict = goal.empty() ? "" : met(o, ok);
        return Row{figure, num(o, 1), num(f, 1), ratioText(o, f), spreadText(p.ratios()),
                   goal,   verdict,   plain,     splash,          peerText};
    };
    const double insU = instructions[Ours], insF = instructions[Fair];
    const double afterU = med(afterPicture.ours);
    const Paired splashVsPlain{splashMs[Ours], paintMs[Plain]};
    const Paired paint{paintMs[Ours], paintMs[Fair]}, cpuStart{cpuStartMs[Ours], cpuStartMs[Fair]};
    const Paired rssStart{startRss[Ours], startRss[Fair]};
    // The five pairs' runs against the floor's idle runs, round by round.
    const Paired pairsCpu{pairs.share.ours, idle.share.floor}, pairsRss{pairs.rss.ours, idle.rss.floor};
    const double exitDuring = med(exitMs[1]), exitAfter = med(exitMs[0]);
    const int packages = envInt("BENCH_SOUND_PACKAGES", -1);
    const std::string secs = fixed(cpuMs / 1000.0, 0) + " s";
    const std::string noPeer = havePeer ? "" : "n/a";
    const auto peerNum = [&](double v, int decimals) { return havePeer ? num(v, decimals) : noPeer; };
    Row splashRow =
        timedRow("exec to splash on screen (ms)", splashVsPlain, 1, "<= 1.1 x plain", 1.1, "", "");
    splashRow.floor = num(med(splashMs[Fair]), 1);
    splashRow.plain = num(med(paintMs[Plain]), 1);
    splashRow.splash = num(med(splashMs[Splash]), 1);
    std::vector<Row> rows = {
        countRow("instructions to main window painted (M)", insPaired, "<= 1.00 x, < 95 M",
                 insU <= insF && insU < 95, num(instructions[Plain], 1), num(instructions[Splash], 1),
                 peerNum(peerInstructions, 1)),
        countRow("  the same with the picture's time (M)", withPicture, "", true),
        countRow("  of that, after the picture's end (M)", afterPicture, "<= 5 M", afterU <= 5),
        timedRow("picture's end to main window painted (ms)", pictureWall, 1, "<= 1.2 x", 1.2),
        timedRow("  CPU time of that (ms)", pictureCpu, 1, "", 0),
        // Everything the game prepares during the picture is in memory at its first paint.
        timedRow("  peak memory at that paint (MiB)", pictureRss, 1, "<= 1.1 x", 1.1),
        splashRow,
        timedRow("exec to main window painted (ms)", paint, 1, "", 0, num(med(paintMs[Plain]), 1),
                 num(med(paintMs[Splash]), 1), peerNum(med(peerMapMs), 1)),
        timedRow("  CPU time to that paint (ms)", cpuStart, 1, "<= 1.1 x", 1.1,
                 num(med(cpuStartMs[Plain]), 1), num(med(cpuStartMs[Splash]), 1), peerNum(med(peerCpuMs), 1)),
        timedRow("peak memory at that paint, no sound (MiB)", rssStart, 1, "", 0,
                 num(med(startRss[Plain]), 1), num(med(startRss[Splash]), 1), ""),
        timedRow("peak memory, opening sound played (MiB)", idle.rss, 1, "<= 1.1 x", 1.1, "", "",
                 peerNum(med(peerRss), 1)),
        timedRow("peak memory, five pairs played (MiB)", pairsRss, 1, "<= 1.1 x", 1.1),
        timedRow("idle CPU after opening sound (% core)", idle.share, 3, "<= 1.1 x", 1.1, "", "",
                 peerNum(med(peerIdle), 3)),
        timedRow("idle CPU after five pairs (% core)", pairsCpu, 3, "<= 1.0 x", 1.0),
        timedRow("about starfield CPU (% core)", about.share, 3, "<= 5 %", 0),
        {"board repaint on screen (us)", num(repaintUs, 1), num(repaintFloorUs, 1),
         ratioText(repaintUs, repaintFloorUs), "", "<= 1000 us", met(repaintUs, repaintUs <= 0.06 * frameUs),
         "", "", ""},
        {"  pictures loaded afresh (us)", num(repaintColdUs, 1), num(repaintFloorUs, 1),
         ratioText(repaintColdUs, repaintFloorUs), "", "", "", "", "", ""},
        {"fade-out, wall (ms)", num(med(fadeMs), 1), "", "", "", "", "", "", "", ""},
        {"fade-out, CPU (ms)", num(med(fadeCpuMs), 1), "", "", "", "", "", "", "", ""},
        {"fade's end to exit, during a sound (ms)", num(exitDuring, 1), "", "", "", "<= 50 ms",
         met(exitDuring, exitDuring <= 50), "", "", ""},
        {"  the slowest of those runs (ms)", num(most(exitMs[1]), 1), "", "", "", "<= 50 ms",
         met(most(exitMs[1]), most(exitMs[1]) <= 50), "", "", ""},
        {"  of that, settings written, loop ended (ms)", num(med(quitMs[1]), 1), "", "", "", "", "", "", "",
         ""},
        {"fade's end to exit, sounds ended (ms)", num(exitAfter, 1), "", "", "", "<= 50 ms",
         met(exitAfter, exitAfter <= 50), "", "", ""},
        {"  the slowest of those runs (ms)", num(most(exitMs[0]), 1), "", "", "", "<= 50 ms",
         met(most(exitMs[0]), most(exitMs[0]) <= 50), "", "", ""},
        {"Alt+F4 to exit, during a sound (ms)", num(med(closeMs[1]), 1), "", "", "", "", "", "", "", ""},
        {"packages the sound path adds", packages < 0 ? "-" : std::to_string(packages), "", "", "", "<= 15",
         packages < 0 ? "" : yesNo(packages <= 15), "", "", ""},
    };
    // The about window's goal is a share of a core, not a ratio.
    for (Row &r : rows)
        if (r.figure.rfind("about", 0) == 0 && r.met != notMeasured)
            r.met = met(med(about.share.ours), med(about.share.ours) <= 5.0);

    std::printf(
        "Zapomnik benchmarks: medians of %d start-up rounds (the picture's end: %d rounds with a %d ms "
        "picture), %d callgrind runs each without the picture's time and one with %d ms, %d runs of "
        "each CPU figure (%s each), %d exit runs of each kind, %d repaints\n",
        startRuns, startRuns, pictureMs, insRuns, fullSplashMs, cpuRuns, secs.c_str(), exitRuns,
        envInt("ZAPOMNIK_BENCH_ITERATIONS", 3000));
    std::printf(
        "Machine: %ld processors, %s, Qt %s; load average (1, 5, 15 min) %s before the timed runs, %s "
        "after\n",
        sysconf(_SC_NPROCESSORS_ONLN), firstLine("/proc/cpuinfo", "model name").c_str(), qVersion(),
        loadBefore.c_str(), loadAfter.c_str());
    std::printf(
        "Spread: the smallest, median and largest ratio of the paired rounds. \"not measured\": the "
        "fair floor's own rounds differ by more than twice, so the machine is too loaded to tell.\n\n");
    std::printf("| %-42s | %-8s | %-10s | %-7s | %-14s | %-17s | %-12s | %-8s | %-8s | %-8s |\n", "figure",
                "ours", "fair floor", "ratio", "spread", "goal", "met?", "plain", "splash", "lmemory");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(44, '-').c_str(),
                std::string(10, '-').c_str(), std::string(12, '-').c_str(), std::string(9, '-').c_str(),
                std::string(16, '-').c_str(), std::string(19, '-').c_str(), std::string(14, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(10, '-').c_str());
    for (const Row &r : rows)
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
    if (!havePeer)
        std::printf("lmemory is not installed (apt-get install lmemory): its column is empty.\n");
    std::string rm = std::string("rm -rf '") + scratch + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", scratch);
    if (failed)
        std::fprintf(stderr, "Some runs failed; their figures are missing from the medians.\n");
    return failed ? 1 : 0;
}
