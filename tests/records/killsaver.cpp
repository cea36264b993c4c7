// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of the kill test: saves two different sets of settings to the file named on the command
// line, one after the other, until it is killed. The test knows both contents and checks that a kill
// at any moment leaves one of them whole (or, for a file rewritten in place, reading as one of them).

#include "killcontent.h"
#include "records/settings.h"

#include <QCoreApplication>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

// Cutting a file to its length takes a while on a slow or network file system; here it takes half a
// millisecond, so that a kill can land between a rewrite in place and its cut, as it does there.
extern "C" int ftruncate(int fd, off_t length) noexcept {
    ::usleep(500);
    return int(::syscall(SYS_ftruncate, fd, length));
}

namespace {

struct Quiet : records::ErrorSink {
    void error(const QString &message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const records::Settings a = killTestContent(0), b = killTestContent(1);
    Quiet errors;
    // The test times its kill from here, so a slow start of the process cannot hide the saves.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        if (!records::saveSettings(a, path, errors) || !records::saveSettings(b, path, errors))
            return 1;
    }
}
