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

} // namespace

class KillTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNewContent();
    void killedRewriteInPlaceReadsAsOldOrNew();
};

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

    QRandomGenerator random(20240229);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 200; ++round) {
        QProcess saver;
        saver.setProgram(QStringLiteral(KILLSAVER));
        saver.setArguments({path});
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start();
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        QVERIFY(saver.waitForReadyRead(10000)); // the saver is about to start saving
        QThread::usleep(random.bounded(20001));
        QCOMPARE(::kill(pid_t(saver.processId()), SIGKILL), 0);
        QVERIFY(saver.waitForFinished());
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit); // killed, not ended by a failed save

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QVERIFY2(
            now == a || now == b,
            qPrintable(QStringLiteral("round %1: %2 bytes, neither content").arg(round).arg(now.size())));
        (now == a ? sawA : sawB)++;
    }
    // A kill between naming the temporary file and putting it in place can leave it behind; the next
    // good save clears it away, so nothing accumulates: afterwards only the file itself is there.
    {
        struct Quiet : records::ErrorSink {
            int errors = 0;
            void error(const QString &) override { ++errors; }
        } sink;
        QVERIFY(records::saveSettings(killTestContent(0), path, sink));
        QCOMPARE(sink.errors, 0);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Zpk.ini")});
    // The kills landed both before and after the saver's first commit, so both outcomes were met.
    QVERIFY(sawA > 0);
    QVERIFY(sawB > 0);
}

// A file with a second name is rewritten where it stands. The kill comes 0 to 400 µs after the saver
// opens the file for writing (the open that follows its read of the file), at any moment of the write,
// the flush and the cut to the new length.
void KillTest::killedRewriteInPlaceReadsAsOldOrNew() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Zpk.ini")),
                  other = dir.filePath(QStringLiteral("other.ini"));
    // As a player's editor may leave it: the wise words last, with no line end after them, so that what
    // follows the new content on the disk would run on into them.
    QString places;
    for (int n = 1; n <= 5; ++n)
        places += QStringLiteral("TopИмя%1=x\r\nTopОчки%1=0\r\nTopСекунды%1=0\r\nTopХоды%1=0\r\n").arg(n);
    const QByteArray edited = testsupport::cp1251(
        QStringLiteral("[Статистика]\r\nStИгры=0\r\nStХоды=0\r\nStСекунд=0\r\nStОчки=0\r\n[Цвет карт]\r\n"
                       "Текущий=Blue\r\n[Звук]\r\nАктивный=1\r\n[Лучшие игроки]\r\n") +
        places + QStringLiteral("КРУТО!=x"));
    const QByteArray b = records::composeSettings(killTestContent(1), edited);
    const QByteArray a = records::composeSettings(killTestContent(0), b);
    QCOMPARE(records::composeSettings(killTestContent(1), a), b);
    QVERIFY(a.size() < b.size());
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
    const auto drain = [watch] {
        alignas(inotify_event) char buffer[4096];
        while (::read(watch, buffer, sizeof buffer) > 0) {
        }
    };

    QRandomGenerator random(20251224);
    int seen[2] = {0, 0}, padded = 0;
    constexpr int Rounds = 250;
    for (int round = 0; round < Rounds; ++round) {
        drain();
        QProcess saver;
        saver.setProgram(QStringLiteral(KILLSAVER));
        saver.setArguments({path});
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start();
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        QVERIFY(saver.waitForReadyRead(10000));
        const pid_t pid = pid_t(saver.processId());
        const int target = 1 + int(random.bounded(4)), delayUs = int(random.bounded(401));
        int writeOpens = 0;
        bool readDone = false;
        QElapsedTimer patience;
        patience.start();
        while (writeOpens < target && patience.elapsed() < 10000) {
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
        QElapsedTimer wait;
        wait.start();
        while (wait.nsecsElapsed() < qint64(delayUs) * 1000) {
        }
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QVERIFY(saver.waitForFinished());
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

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
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_ino, original.st_ino);
        QCOMPARE(int(st.st_nlink), 2);
    }
    ::close(watch);
    qInfo("in place: %d rounds read as the first content, %d as the second, %d of them with blanks left",
          seen[0], seen[1], padded);
    QVERIFY(seen[0] > 0);
    QVERIFY(seen[1] > 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("Zpk.ini"), QStringLiteral("other.ini")}));
    // What a kill before the cut left does not add up from one save to the next.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.size() <= qMax(a.size(), b.size()) * 2);
}

QTEST_GUILESS_MAIN(KillTest)
#include "tst_faults_kill.moc"
