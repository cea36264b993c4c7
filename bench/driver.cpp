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
    std::string figure, ours, floor, ratio, goal, met;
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
    bool failed = false;

    // Start-up and peak memory: the same runs, alternating which program goes first. Two unmeasured
    // runs each first, so that both find the same warm file and font caches.
    std::vector<double> oursStart, floorStart, oursRss, floorRss;
    const auto startEnv = with({"ZAPOMNIK_BENCH_MODE=startup"});
    for (int i = -2; i < startRuns; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool isOurs = (i + k) % 2 == 0;
            const Run r = launch(isOurs ? ours : floor, startEnv, 30000);
            const auto paint = r.values.find("first-paint-ns");
            if (!r.ok || paint == r.values.end()) {
                failed = true;
                continue;
            }
            if (i < 0)
                continue;
            (isOurs ? oursStart : floorStart).push_back((paint->second - r.startNs) / 1e6);
            (isOurs ? oursRss : floorRss).push_back(r.maxRssKb / 1024.0);
        }
    }

    // Repaint: one process, both ways timed alternately inside it.
    const Run rp = launch(repaint, with({}), 120000);
    const auto value = [&](const Run &r, const char *key) {
        const auto it = r.values.find(key);
        return it == r.values.end() ? NAN : double(it->second);
    };
    const double repaintUs = value(rp, "repaint-ns") / 1000,
                 repaintFloorUs = value(rp, "repaint-floor-ns") / 1000,
                 repaintColdUs = value(rp, "repaint-cold-ns") / 1000;
    if (!rp.ok || value(rp, "repaint-drawn") != 1)
        failed = true;

    // Processor time over the measuring window, in per cent of one core.
    auto cpu = [&](const char *mode, std::vector<double> &o, std::vector<double> &f) {
        const auto env = with({std::string("ZAPOMNIK_BENCH_MODE=") + mode,
                               "ZAPOMNIK_BENCH_MEASURE_MS=" + std::to_string(cpuMs)});
        for (int i = 0; i < cpuRuns; ++i)
            for (int k = 0; k < 2; ++k) {
                const bool isOurs = (i + k) % 2 == 0;
                const Run r = launch(isOurs ? ours : floor, env, cpuMs + 30000);
                const double used = value(r, "cpu-ns"), wall = value(r, "wall-ns");
                if (!r.ok || std::isnan(used) || !(wall > 0) ||
                    (std::string(mode) == "about" && value(r, "modal-shown") != 1)) {
                    failed = true;
                    continue;
                }
                (isOurs ? o : f).push_back(100.0 * used / wall);
            }
    };
    std::vector<double> oursIdle, floorIdle, oursAbout, floorAbout;
    cpu("idle", oursIdle, floorIdle);
    cpu("about", oursAbout, floorAbout);

    const double frameUs = 1e6 / 60;
    const double sU = median(oursStart), sF = median(floorStart), mU = median(oursRss), mF = median(floorRss);
    const double iU = median(oursIdle), iF = median(floorIdle), aU = median(oursAbout),
                 aF = median(floorAbout);
    const std::string secs = fixed(cpuMs / 1000.0, 0) + " s";
    std::vector<Row> rows = {
        {"start-up to first paint (ms)", fixed(sU, 1), fixed(sF, 1), ratioText(sU, sF), "<= 1.3 x",
         yesNo(sU <= 1.3 * sF)},
        {"peak resident memory (MiB)", fixed(mU, 1), fixed(mF, 1), ratioText(mU, mF), "<= 1.3 x",
         yesNo(mU <= 1.3 * mF)},
        {"full board repaint (us)", fixed(repaintUs, 1), fixed(repaintFloorUs, 1),
         ratioText(repaintUs, repaintFloorUs), "", ""},
        {"  share of a 60 Hz frame", fixed(100 * repaintUs / frameUs, 2) + " %",
         fixed(100 * repaintFloorUs / frameUs, 2) + " %", "", "<= 6 %", yesNo(repaintUs <= 0.06 * frameUs)},
        {"  first repaint, cold cache (us)", fixed(repaintColdUs, 1), fixed(repaintFloorUs, 1),
         ratioText(repaintColdUs, repaintFloorUs), "", ""},
        // The first paint after start-up decodes every picture once; shown for what it costs, the goal
        // being the repaint as it happens in play.
        {"    its share of a frame", fixed(100 * repaintColdUs / frameUs, 2) + " %", "", "", "", ""},
        {"idle main window CPU, " + secs + " (% core)", fixed(iU, 3), fixed(iF, 3), ratioText(iU, iF),
         "<= 0.5 %", yesNo(iU <= 0.5)},
        {"about starfield CPU, " + secs + " (% core)", fixed(aU, 3), fixed(aF, 3), ratioText(aU, aF),
         "<= 5 %", yesNo(aU <= 5.0)},
    };

    std::printf(
        "Zapomnik benchmarks: medians of %d start-up runs and %d runs of each CPU figure, %d repaints\n",
        startRuns, cpuRuns, envInt("ZAPOMNIK_BENCH_ITERATIONS", 3000));
    std::printf("Machine: %ld processors, %s, Qt %s\n\n", sysconf(_SC_NPROCESSORS_ONLN),
                firstLine("/proc/cpuinfo", "model name").c_str(), qVersion());
    std::printf("| %-38s | %-10s | %-10s | %-8s | %-12s | %-4s |\n", "figure", "ours", "floor", "ratio",
                "goal", "met?");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(10, '-').c_str(), std::string(14, '-').c_str(),
                std::string(6, '-').c_str());
    for (const Row &r : rows)
        std::printf("| %-38s | %10s | %10s | %8s | %-12s | %-4s |\n", r.figure.c_str(), r.ours.c_str(),
                    r.floor.c_str(), r.ratio.c_str(), r.goal.c_str(), r.met.c_str());
    std::printf("\nFloors: an empty QMainWindow of 551 x 339 with a menu bar (start-up, memory, idle CPU);\n"
                "50 already decoded 54 x 54 pixmaps (repaint); a blank widget of the starfield's size\n"
                "repainted at the same 30 frames a second (about window).\n");
    std::string rm = std::string("rm -rf '") + scratch + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", scratch);
    if (failed)
        std::fprintf(stderr, "Some runs failed; their figures are missing from the medians.\n");
    return failed ? 1 : 0;
}
