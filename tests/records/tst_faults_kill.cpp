// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the settings file whole: the old content or the new one.

#include "killcontent.h"
#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool sameSettings(const records::Settings &a, const records::Settings &b) {
    return a.statGames == b.statGames && a.statShots == b.statShots && a.statSeconds == b.statSeconds &&
           a.statScore == b.statScore && a.topNames == b.topNames && a.topScores == b.topScores &&
           a.topSeconds == b.topSeconds && a.topShots == b.topShots && a.wiseWords == b.wiseWords &&
           a.sound == b.sound;
}

// Which of the two contents the file at `path` reads as: 0, 1, or -1 for neither.
int readsAs(const QString &path) {
    testsupport::CollectErrors errors;
    records::Settings s;
    records::loadSettings(s, path, errors);
    if (!errors.messages.isEmpty())
        return -1;
    for (int which : {0, 1})
        if (sameSettings(s, killTestContent(which)))
            return which;
    return -1;
}

// Waits for `count` events of `mask` (on `name`, when given) from the inotify descriptor, or 10 s.
int awaitEvents(int watch, uint32_t mask, int count, const QByteArray &name = {}) {
    int seen = 0;
    QElapsedTimer patience;
    patience.start();
    while (seen < count && patience.elapsed() < 10000) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n && seen < count;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & mask) && (name.isEmpty() || (event->len && name == event->name)))
                ++seen;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return seen;
}

void drain(int watch) {
    alignas(inotify_event) char buffer[4096];
    while (::read(watch, buffer, sizeof buffer) > 0) {
    }
}

void spinMicroseconds(int us) {
    QElapsedTimer wait;
    wait.start();
    while (wait.nsecsElapsed() < qint64(us) * 1000) {
    }
}

// How many rounds a case runs: its own number, or ZAPOMNIK_KILL_ROUNDS for a long run.
int roundsOr(int rounds) {
    return qEnvironmentVariableIsSet("ZAPOMNIK_KILL_ROUNDS")
               ? qEnvironmentVariableIntValue("ZAPOMNIK_KILL_ROUNDS")
               : rounds;
}

QProcess *startSaver(const QString &path) {
    auto *saver = new QProcess;
    saver->setProgram(QStringLiteral(KILLSAVER));
    saver->setArguments({path});
    saver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    saver->start();
    return saver;
}

} // namespace

class KillTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNewContent();
    void killedRewriteInPlaceReadsAsOldOrNew_data();
    void killedRewriteInPlaceReadsAsOldOrNew();
};

// The kill is aimed at the saver's own progress, not at the clock: it comes 0 to 400 µs after the
// saver's first, second or third new file took the old one's place, so that it lands in every part of
// the next save on a fast disk and on a slow one alike.
void KillTest::killedSaveLeavesOldOrNewContent() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Zpk.ini"));
    // Each save composes the new file from the one on disk; both contents share the key order.
    const QByteArray a = records::composeSettings(killTestContent(0), QByteArray());
    const QByteArray b = records::composeSettings(killTestContent(1), a);
    QCOMPARE(records::composeSettings(killTestContent(0), b), a);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(a), a.size());
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO) >= 0);

    QRandomGenerator random(20240229);
    int sawA = 0, sawB = 0;
    const int rounds = roundsOr(200);
    for (int round = 0; round < rounds; ++round) {
        drain(watch); // what the last round left unread
        std::unique_ptr<QProcess> saver(startSaver(path));
        QVERIFY2(saver->waitForStarted(), qPrintable(saver->errorString()));
        QVERIFY(saver->waitForReadyRead(10000)); // the saver is about to start saving
        const int commits = 1 + int(random.bounded(3));
        QCOMPARE(awaitEvents(watch, IN_MOVED_TO, commits, "Zpk.ini"), commits);
        spinMicroseconds(int(random.bounded(401)));
        QCOMPARE(::kill(pid_t(saver->processId()), SIGKILL), 0);
        QVERIFY(saver->waitForFinished());
        QCOMPARE(saver->exitStatus(), QProcess::CrashExit); // killed, not ended by a failed save

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QVERIFY2(
            now == a || now == b,
            qPrintable(QStringLiteral("round %1: %2 bytes, neither content").arg(round).arg(now.size())));
        (now == a ? sawA : sawB)++;
    }
    ::close(watch);
    // A kill between naming the temporary file and putting it in place can leave it behind; the next
    // good save clears it away, so nothing accumulates: afterwards only the file itself is there.
    {
        struct Quiet : records::ErrorSink {
            int errors = 0;
            void error(const QString &) override { ++errors; }
        } sink;
        QVERIFY(records::saveSettings(killTestContent(1), path, sink));
        QCOMPARE(sink.errors, 0);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Zpk.ini")});
    // After an odd number of new files the file holds the second content, after an even one the first.
    QVERIFY(sawA > 0);
    QVERIFY(sawB > 0);
}

// A file with a second name is rewritten where it stands, through the journal. The kill comes after
// the saver opens the file for writing (the open that follows its read of the file), at any moment of
// the write, the flush and the cut to the new length; the next start completes a rewrite cut short,
// and the file then reads, key for key, as one content or the other. Small, large and the largest file
// the program reads.
void KillTest::killedRewriteInPlaceReadsAsOldOrNew_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("rounds");
    QTest::newRow("2 KB") << 2 * 1024 << roundsOr(250);
    QTest::newRow("1 MB") << 1024 * 1024 << roundsOr(20);
    QTest::newRow("16 MiB") << int(records::MaxSettingsFileSize) - 8 * 1024 << roundsOr(4);
}

void KillTest::killedRewriteInPlaceReadsAsOldOrNew() {
    QFETCH(int, size);
    QFETCH(int, rounds);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Zpk.ini")),
                  other = dir.filePath(QStringLiteral("other.ini"));
    // As a player's editor may leave it: the wise words last, with no line end after them, so that what
    // follows the new content on the disk would run on into them; before them, notes of the player's
    // own that make up the size.
    QString places;
    for (int n = 1; n <= 5; ++n)
        places += QStringLiteral("TopИмя%1=x\r\nTopОчки%1=0\r\nTopСекунды%1=0\r\nTopХоды%1=0\r\n").arg(n);
    QByteArray notes;
    for (int n = 0; notes.size() < size - 2200; ++n)
        notes += testsupport::cp1251(QStringLiteral("заметка%1=").arg(n)) + QByteArray(100, 'n') + "\r\n";
    const QByteArray edited =
        testsupport::cp1251(
            QStringLiteral("[Статистика]\r\nStИгры=0\r\nStХоды=0\r\nStСекунд=0\r\nStОчки=0\r\n"
                           "[Заметки]\r\n")) +
        notes +
        testsupport::cp1251(
            QStringLiteral("[Цвет карт]\r\nТекущий=Blue\r\n[Звук]\r\nАктивный=1\r\n[Лучшие игроки]\r\n") +
            places + QStringLiteral("КРУТО!=x"));
    const QByteArray b = records::composeSettings(killTestContent(1), edited);
    const QByteArray a = records::composeSettings(killTestContent(0), b);
    QCOMPARE(records::composeSettings(killTestContent(1), a), b);
    QVERIFY(a.size() < b.size());
    QVERIFY(b.size() <= records::MaxSettingsFileSize);
    QVERIFY(!a.endsWith('\n') && !b.endsWith('\n'));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(b), b.size());
    }
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    struct stat original {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &original), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);

    QRandomGenerator random(20251224);
    int seen[2] = {0, 0}, padded = 0, completed = 0;
    // The write of a large file takes longer; the kills spread over it and the flush after it.
    const int spreadUs = 400 + size / 2000;
    for (int round = 0; round < rounds; ++round) {
        drain(watch);
        std::unique_ptr<QProcess> saver(startSaver(path));
        QVERIFY2(saver->waitForStarted(), qPrintable(saver->errorString()));
        QVERIFY(saver->waitForReadyRead(10000));
        const pid_t pid = pid_t(saver->processId());
        const int target = 1 + int(random.bounded(4)), delayUs = int(random.bounded(spreadUs + 1));
        int writeOpens = 0;
        bool readDone = false;
        QElapsedTimer patience;
        patience.start();
        while (writeOpens < target && patience.elapsed() < 60000) {
            pollfd p{watch, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n && writeOpens < target;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & IN_CLOSE_NOWRITE) {
                    readDone = true;
                } else if ((event->mask & IN_OPEN) && readDone) {
                    readDone = false;
                    ++writeOpens;
                }
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        QCOMPARE(writeOpens, target);
        spinMicroseconds(delayUs);
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QVERIFY(saver->waitForFinished());
        QCOMPARE(saver->exitStatus(), QProcess::CrashExit);

        QByteArray killed;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            killed = f.readAll();
        }
        // The next start: it completes what the kill cut short before it reads.
        const int which = readsAs(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QVERIFY2(which >= 0,
                 qPrintable(QStringLiteral("round %1 (write %2, %3 µs): %4 bytes read as neither content")
                                .arg(round)
                                .arg(target)
                                .arg(delayUs)
                                .arg(now.size())));
        ++seen[which];
        if (now != a && now != b)
            ++padded; // killed before the cut to the new length: the new content and blanks
        if (killed != now)
            ++completed; // the kill left the rewrite part way; the start finished it
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_ino, original.st_ino);
        QCOMPARE(int(st.st_nlink), 2);
    }
    ::close(watch);
    qInfo("in place, %d bytes: %d rounds read as the first content, %d as the second, %d of them with "
          "blanks left; %d completed by the next start",
          int(b.size()), seen[0], seen[1], padded, completed);
    if (rounds >= 100) {
        QVERIFY(seen[0] > 0);
        QVERIFY(seen[1] > 0);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("Zpk.ini"), QStringLiteral("other.ini")}));
    // What a kill before the cut left does not add up from one save to the next.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() <= qMax(a.size(), b.size()) * 2);
}

QTEST_GUILESS_MAIN(KillTest)
#include "tst_faults_kill.moc"
