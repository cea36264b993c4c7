// SPDX-License-Identifier: GPL-3.0-or-later
// Several game windows, each a program of its own under the window manager, share one records file.
// Each plays a game to the end and enters its result; then all end together, closed or sent SIGTERM
// as a logout does, by the new file renamed into place or by the rewrite in place. At the next start
// every change of every window is there and the file reads whole. ZAPOMNIK_WM_RECORDS_ROUNDS sets the
// rounds of each case (2 by default).
// One window whose X server goes away after its game: the next start has the game and its place.
#include "records/inifile.h"
#include "records/pending.h"
#include "records/settings.h"
#include "support/collecterrors.h"
#include "support/cp1251.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seconds 10 + i and 25 moves give player i its score; the higher the index, the lower the score.
qint32 scoreOf(int i) {
    return qint32(qint64(10000000) / (qint64(10 + i) * 25));
}

struct Round {
    QTemporaryDir dir;
    QString config = dir.filePath(QStringLiteral("config")), state = dir.filePath(QStringLiteral("state"));
    QString path = config + QStringLiteral("/zapomnik/Zpk.ini");

    // `abrupt`: the window is not expected to end cleanly, and what the leak checker would say at its
    // exit is of no interest.
    std::unique_ptr<QProcess> player(int index, const QString &display = {}, bool abrupt = false) const {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_STATE_HOME"), state);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        if (abrupt)
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(ZAPOMNIK_RECORDS_PLAYER), {QString::number(index)});
        return p;
    }

    records::Settings nextStart(QStringList &messages) const {
        testsupport::CollectErrors errors;
        records::Settings s;
        records::loadSettings(s, path, state, errors);
        messages = errors.messages;
        return s;
    }
};

bool waitForReady(QProcess &p) {
    while (!p.canReadLine())
        if (!p.waitForReadyRead(60000))
            return false;
    return p.readLine() == "ready\n";
}

// What is missing or wrong in the records after `players` windows each played one game; empty when
// every change is there and the file reads as the private-profile reader reads it.
QString problemsAfter(const Round &r, int players) {
    QStringList messages;
    const records::Settings s = r.nextStart(messages);
    QStringList problems = messages;
    qint32 seconds = 0, score = 0;
    for (int i = 0; i < players; ++i) {
        seconds += 10 + i;
        score += scoreOf(i);
    }
    if (s.statGames != players || s.statSeconds != seconds || s.statShots != 25 * players ||
        s.statScore != score)
        problems << QStringLiteral("statistics %1 %2 %3 %4")
                        .arg(s.statGames)
                        .arg(s.statSeconds)
                        .arg(s.statShots)
                        .arg(s.statScore);
    for (int place = 0; place < 5; ++place) {
        const QString name = place < players ? QStringLiteral("P%1").arg(place) : records::NoName;
        const QString points = place < players ? QString::number(scoreOf(place)) : QStringLiteral("0");
        if (s.topNames[place] != name || s.topScores[place] != points)
            problems << QStringLiteral("place %1: %2 %3")
                            .arg(place + 1)
                            .arg(s.topNames[place], s.topScores[place]);
    }
    if (s.wiseWords != QStringLiteral("W0"))
        problems << QStringLiteral("wise words %1").arg(s.wiseWords);
    if (s.sound)
        problems << QStringLiteral("sound on");
    const QByteArray file = readAll(r.path);
    if (file.contains('\0') || !file.endsWith("\r\n"))
        problems << QStringLiteral("file not whole");
    if (records::IniFile(file).value(QStringLiteral("Чужое"), QStringLiteral("x"), {}) != QStringLiteral("1"))
        problems << QStringLiteral("the other program's key lost");
    if (records::PendingPlace(r.state, r.path).anyLeft())
        problems << QStringLiteral("pending changes left after the start");
    return problems.join(QStringLiteral("; "));
}

} // namespace

class WmRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsEndingTogetherKeepEveryChange_data() {
        QTest::addColumn<int>("players");
        QTest::addColumn<bool>("bySignal");
        QTest::addColumn<bool>("inPlace");
        for (const int players : {2, 4, 8})
            for (const bool bySignal : {false, true})
                for (const bool inPlace : {false, true})
                    QTest::addRow("%d windows, %s, %s", players, bySignal ? "SIGTERM" : "closed",
                                  inPlace ? "in place" : "renamed")
                        << players << bySignal << inPlace;
    }
    void windowsEndingTogetherKeepEveryChange() {
        QFETCH(int, players);
        QFETCH(bool, bySignal);
        QFETCH(bool, inPlace);
        const int rounds = qEnvironmentVariableIsSet("ZAPOMNIK_WM_RECORDS_ROUNDS")
                               ? qEnvironmentVariableIntValue("ZAPOMNIK_WM_RECORDS_ROUNDS")
                               : (players == 4 ? 2 : 1);
        int garbled = 0;
        for (int round = 0; round < rounds; ++round) {
            const Round r;
            QVERIFY(QDir().mkpath(QFileInfo(r.path).path()));
            {
                QFile f(r.path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(testsupport::cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n")));
            }
            // A second name: every save rewrites the file where it stands, as in a read-only folder.
            if (inPlace)
                QCOMPARE(::link(QFile::encodeName(r.path).constData(),
                                QFile::encodeName(r.dir.filePath(QStringLiteral("other.ini"))).constData()),
                         0);
            std::vector<std::unique_ptr<QProcess>> windows;
            for (int i = 0; i < players; ++i)
                windows.push_back(r.player(i));
            for (auto &w : windows)
                QVERIFY2(waitForReady(*w), "a window did not finish its game");
            // All at once, as a logout ends them, or as a player closes them one after the other.
            for (auto &w : windows) {
                if (bySignal)
                    ::kill(pid_t(w->processId()), SIGTERM);
                else
                    w->write("close\n");
            }
            for (auto &w : windows) {
                QVERIFY(w->waitForFinished(60000));
                QCOMPARE(w->exitStatus(), QProcess::NormalExit);
                QCOMPARE(w->exitCode(), 0);
            }
            const QString problems = problemsAfter(r, players);
            if (!problems.isEmpty()) {
                ++garbled;
                qWarning("round %d: %s", round, qPrintable(problems));
            }
        }
        qInfo("%d rounds, %d with a change lost or the file garbled", rounds, garbled);
        QCOMPARE(garbled, 0);
    }

    // The X server goes away after a finished game with a new first place: the program ends without
    // its close, and the next start still has the game and the place.
    void xServerGoneAfterTheGameLosesNothing() {
        const Round r;
        QVERIFY(QDir().mkpath(QFileInfo(r.path).path()));
        {
            QFile f(r.path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(testsupport::cp1251(QStringLiteral("[Чужое]\r\nx=1\r\n")));
        }
        int displayPipe[2];
        QCOMPARE(::pipe(displayPipe), 0);
        QProcess server;
        server.setProgram(QStringLiteral("Xvfb"));
        server.setArguments({QStringLiteral("-displayfd"), QString::number(displayPipe[1]),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        server.setChildProcessModifier([fd = displayPipe[1]] { ::fcntl(fd, F_SETFD, 0); });
        server.start();
        QVERIFY2(server.waitForStarted(), "Xvfb did not start");
        ::close(displayPipe[1]);
        QByteArray number;
        char c;
        while (::read(displayPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(displayPipe[0]);
        QVERIFY(!number.isEmpty());
        auto window = r.player(0, QStringLiteral(":") + QString::fromLatin1(number), true);
        QVERIFY2(waitForReady(*window), "the window did not finish its game");
        server.kill();
        QVERIFY(server.waitForFinished());
        QVERIFY(window->waitForFinished(60000));
        QVERIFY(window->exitStatus() != QProcess::NormalExit || window->exitCode() != 0);
        QCOMPARE(problemsAfter(r, 1), QString());
    }
};

QTEST_GUILESS_MAIN(WmRecordsTest)
#include "tst_wm_records.moc"
