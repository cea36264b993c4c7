// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs part of a test in a child process with a time limit, so that a hang or an abort of the code
// under test is a result the test reports, not the end of the test run. The child sends back what it
// observed; the checks run in the parent.

#include <QByteArray>
#include <QDataStream>
#include <QElapsedTimer>
#include <QIODevice>
#include <QString>
#include <QVariantMap>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildResult {
    enum class End { Finished, Hung, Crashed };
    End end = End::Crashed;
    int status = 0; // exit code, or the signal that ended the child
    QVariantMap observed;

    bool finished() const { return end == End::Finished && status == 0; }
    QString describe() const {
        switch (end) {
        case End::Hung:
            return QStringLiteral("the child hung and was killed");
        case End::Crashed:
            return QStringLiteral("the child was ended by signal %1").arg(status);
        case End::Finished:
            break;
        }
        return QStringLiteral("the child exited with %1").arg(status);
    }
};

// `body` returns what it observed; it runs in the child only.
template <typename Body> ChildResult runInChild(Body body, int limitMs) {
    ChildResult result;
    int channel[2];
    if (::pipe(channel) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        ::close(channel[0]);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << body();
        }
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(channel[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0 && errno != EINTR)
                ::_exit(3);
            if (n > 0)
                done += n;
        }
        ::_exit(0); // no exit handlers: they belong to the parent
    }
    ::close(channel[1]);
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] { return qMax<qint64>(0, limitMs - clock.elapsed()); };
    QByteArray got;
    bool hung = false;
    for (;;) {
        pollfd p{channel[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(remaining()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            hung = true;
            break;
        }
        char chunk[65536];
        const ssize_t n = ::read(channel[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(chunk, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (!hung && ::waitpid(pid, &status, WNOHANG) == 0) {
        if (remaining() == 0)
            hung = true;
        else
            ::usleep(1000);
    }
    if (hung) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.end = ChildResult::End::Hung;
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.end = ChildResult::End::Crashed;
        result.status = WTERMSIG(status);
        return result;
    }
    result.end = ChildResult::End::Finished;
    result.status = WEXITSTATUS(status);
    QDataStream in(got);
    in >> result.observed;
    return result;
}
