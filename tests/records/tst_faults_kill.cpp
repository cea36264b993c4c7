// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at any moment leaves the settings file whole: the old content or the new one.

#include "killcontent.h"
#include "records/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

class KillTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNewContent();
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

QTEST_GUILESS_MAIN(KillTest)
#include "tst_faults_kill.moc"
