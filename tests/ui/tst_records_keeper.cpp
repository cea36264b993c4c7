// SPDX-License-Identifier: GPL-3.0-or-later
// The program's records while another process holds the records file far longer than a save takes
// (another window stuck in its save, stopped in a debugger): the program does not wait for it. Its
// event loop goes on answering (timers fire, and it spends the time waiting for events, not in a
// save), nothing is written without the lock, and the change reaches the file once the lock is free.
#include "records/inifile.h"
#include "records/pending.h"
#include "records/settings.h"
#include "records/statistics.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"
#include "ui/app/recordskeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts the time the event loop spends handling events: a handler that blocks (a save sleeping
// while it waits for the lock) counts in full, the loop's own waiting for the next event not at all.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        if (depth_ > 0)
            return QCoreApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer clock;
        clock.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        busyNs += clock.nsecsElapsed();
        --depth_;
        return handled;
    }
    qint64 busyNs = 0;

private:
    int depth_ = 0;
};

TimedApplication &application() {
    return *static_cast<TimedApplication *>(QCoreApplication::instance());
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another process holds the lock on the records file's folder, as every save takes it, until it is
// let go (or the test ends).
class OtherProcessHoldsTheLock {
public:
    explicit OtherProcessHoldsTheLock(const QString &folder) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0)
            return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
            const char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
            char c;
            n = ::read(release_[0], &c, 1);
            ::_exit(0); // the lock goes with the process
        }
        char c = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherProcessHoldsTheLock() {
        letGo();
        ::close(release_[0]);
        ::close(release_[1]);
    }
    bool held() const { return held_; }
    void letGo() {
        if (pid_ <= 0)
            return;
        [[maybe_unused]] ssize_t n = ::write(release_[1], "x", 1);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

// A records file of its own with a key of another program's, the program's folders pointed at it.
struct Place {
    QTemporaryDir dir;
    QString config = dir.filePath(QStringLiteral("config")),
            stateHome = dir.filePath(QStringLiteral("state"));
    QString folder = config + QStringLiteral("/zapomnik"), path = folder + QStringLiteral("/Zpk.ini");
    QString state = stateHome + QStringLiteral("/zapomnik");
    QByteArray before = testsupport::cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n[Статистика]\r\nStИгры=2\r\n"));

    Place() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome));
        QDir().mkpath(folder);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(before);
    }
    records::PendingPlace pending() const { return records::PendingPlace(state, path); }
    QString inFile(const QString &section, const QString &key) const {
        return records::IniFile(readAll(path)).value(section, key, {});
    }
    QString gamesInFile() const { return inFile(QStringLiteral("Статистика"), QStringLiteral("StИгры")); }
};

// What the next start of the program shows.
struct NextStart {
    records::Settings settings;
    ui::RecordsKeeper keeper{settings};
    testsupport::CollectErrors errors;
    NextStart() { keeper.load(errors); }
};

} // namespace

class RecordsKeeperTest : public QObject {
    Q_OBJECT
private slots:
    // A game finished while the lock is held, or a game an earlier run left pending that the start
    // could not merge: held three times as long as a save once waited for it at most (a second), the
    // lock keeps the change out of the file, the program's timers fire all the while, and its event
    // loop spends most of that time idle; let go, the change is in the file once, with the other
    // program's key, and nothing is left pending.
    void aHeldFileIsTriedAgainWithoutWaiting_data() {
        QTest::addColumn<bool>("leftByAnEarlierRun");
        QTest::newRow("a game finished meanwhile") << false;
        QTest::newRow("a game an earlier run left pending") << true;
    }
    void aHeldFileIsTriedAgainWithoutWaiting() {
        QFETCH(bool, leftByAnEarlierRun);
        const Place p;
        if (leftByAnEarlierRun)
            QVERIFY(records::writePending(p.pending(),
                                          {records::Change::of(records::Change::Kind::Game, 10, 20, 30)}));
        OtherProcessHoldsTheLock other(p.folder);
        QVERIFY(other.held());
        QElapsedTimer held;
        held.start();
        const qint64 busyBefore = application().busyNs;

        records::Settings settings;
        ui::RecordsKeeper keeper(settings);
        testsupport::CollectErrors errors;
        keeper.load(errors);
        QCOMPARE(errors.messages, QStringList());
        if (!leftByAnEarlierRun)
            records::countFinishedGame(settings, 10, 20, 30);
        QCOMPARE(settings.statGames, 3); // the window shows it at once

        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() >= 3000 && ticks >= 20, 60000);
        const qint64 heldNs = held.nsecsElapsed(), busyNs = application().busyNs - busyBefore;
        QCOMPARE(readAll(p.path), p.before); // nothing written without the lock
        QVERIFY(p.pending().anyLeft());      // the change waits where it outlives the program
        qInfo("lock held %lld ms: %d timer ticks, %lld ms busy in event handlers", heldNs / 1000000, ticks,
              busyNs / 1000000);
        QVERIFY2(busyNs * 2 < heldNs, qPrintable(QStringLiteral("busy %1 ms of the %2 ms the lock was held")
                                                     .arg(busyNs / 1000000)
                                                     .arg(heldNs / 1000000)));

        other.letGo();
        QTRY_COMPARE_WITH_TIMEOUT(p.gamesInFile(), QStringLiteral("3"), 30000);
        QTRY_VERIFY(!p.pending().anyLeft());
        QCOMPARE(settings.statGames, 3);
        QCOMPARE(settings.statSeconds, 10);
        QCOMPARE(p.inFile(QStringLiteral("Чужое"), QStringLiteral("x")), QStringLiteral("1"));
        keeper.close(errors);
        QCOMPARE(errors.messages, QStringList());
        const NextStart next;
        QCOMPARE(next.settings.statGames, 3);
        QCOMPARE(next.settings.statScore, 30);
    }

    // The close while the lock is held tries once and does not wait: the run's changes are in the
    // pending file, the player is not told of a failure (nothing is lost), and the next start merges
    // them.
    void aCloseWhileTheFileIsHeldLeavesTheChangesPending() {
        const Place p;
        OtherProcessHoldsTheLock other(p.folder);
        QVERIFY(other.held());
        records::Settings settings;
        ui::RecordsKeeper keeper(settings);
        testsupport::CollectErrors errors;
        keeper.load(errors);
        records::countFinishedGame(settings, 10, 20, 30);
        records::setSound(settings, false);
        keeper.close(errors);
        QCOMPARE(errors.messages, QStringList());
        QCOMPARE(readAll(p.path), p.before);
        QVERIFY(p.pending().anyLeft());
        other.letGo();
        const NextStart next;
        QCOMPARE(next.errors.messages, QStringList());
        QCOMPARE(next.settings.statGames, 3);
        QVERIFY(!next.settings.sound);
        QVERIFY(!p.pending().anyLeft());
    }
};

int main(int argc, char **argv) {
    TimedApplication app(argc, argv);
    RecordsKeeperTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records_keeper.moc"
