// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/launch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bench {

namespace {

// Starts `argv` with extra environment entries, its output to /dev/null and its errors to `errFd` (to
// /dev/null too when it is -1); `closeFd` is the driver's own, closed in the child.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int errFd,
            int closeFd) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(errFd >= 0 ? errFd : null, 2);
    }
    if (errFd >= 0)
        close(errFd);
    close(closeFd);
    for (const std::string &e : env)
        putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

} // namespace

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Starts `argv` with extra environment entries, collects its reports and waits for it.
Run launch(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs) {
    const std::string &program = argv.front();
    Run run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    run.startNs = monotonicNs();
    const pid_t pid = spawn(argv, env, fds[1], fds[0]);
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
    run.endNs = monotonicNs();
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

double value(const Run &r, const char *key) {
    const auto it = r.values.find(key);
    return it == r.values.end() ? NAN : double(it->second);
}

// Processor time of every thread of a process so far, from the scheduler's own count (nanoseconds).
long long taskCpuNs(pid_t pid) {
    long long total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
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
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

PeerRun launchPeer(const std::vector<std::string> &argv, const std::vector<std::string> &env, int timeoutMs,
                   const std::function<void(pid_t)> &whileRunning, int stopSignal) {
    PeerRun run;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return run;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so that the server has the mask before the program starts.
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    const long long start = monotonicNs();
    const pid_t pid = spawn(argv, env, -1, xcb_get_file_descriptor(x));
    const long long deadline = start + timeoutMs * 1000000LL;
    while (!run.mapNs && monotonicNs() < deadline) {
        pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&p, 1, 10);
        while (xcb_generic_event_t *e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !run.mapNs) {
                const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (!m->override_redirect) {
                    run.mapNs = monotonicNs() - start;
                    run.cpuAtMapNs = taskCpuNs(pid);
                }
            }
            free(e);
        }
    }
    xcb_disconnect(x);
    if (run.mapNs && whileRunning)
        whileRunning(pid);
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
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::atof(line.c_str() + line.find(':') + 1);
    return total;
}

std::vector<std::string> underCallgrind(const std::string &out, std::vector<std::string> argv) {
    std::vector<std::string> v = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out};
    v.insert(v.end(), argv.begin(), argv.end());
    return v;
}

} // namespace bench
