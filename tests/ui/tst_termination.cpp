// SPDX-License-Identifier: GPL-3.0-or-later
// A termination signal (a logout, a shutdown) closes the program as "Выход" does and saves the records,
// also while a modal window is open, and from then on nothing waits for the player.

#include "records/settings.h"
#include "records/statistics.h"
#include "records/waits.h"
#include "support/collecterrors.h"
#include "ui/app/startup.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/support/e2e.h"
#include "ui/support/sessionend.h"
#include "ui/widgets/confirm.h"
#include "ui/windows/mainform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

class CloseCounter : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *e) override {
        ++closes;
        QWidget::closeEvent(e);
    }
};

// What a logout sends the program.
void sendSigterm() {
    ::raise(SIGTERM);
}

// Holds the standard error output in a file while it lives.
class CaptureStandardError {
public:
    CaptureStandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~CaptureStandardError() { restore(); }
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

records::Settings savedSettings() {
    testsupport::CollectErrors ignore;
    records::Settings s;
    records::loadSettings(s, records::settingsPath(), ignore);
    return s;
}

// The program as start-up leaves it, on a configuration folder of its own that `prepare` may fill
// first, with the watcher on.
struct Running {
    explicit Running(const std::function<void(const QString &folder)> &prepare = {}) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        if (prepare)
            prepare(config.path());
        program = std::make_unique<ui::Program>(&sound);
        watcher = std::make_unique<ui::TerminationWatcher>(program->MainForm);
        program->MainForm->show();
    }
    ui::TMainForm *main() const { return program->MainForm; }

    QTemporaryDir config;
    testsupport::RecordingSound sound;
    std::unique_ptr<ui::Program> program;
    std::unique_ptr<ui::TerminationWatcher> watcher;
};

} // namespace

class TerminationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::initApplication(*qApp);
        e2e::quietOpacityWarnings();
    }

    void terminationClosesTheWindowNormally_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationClosesTheWindowNormally() {
        QFETCH(int, signal);
        CloseCounter window;
        ui::TerminationWatcher watcher(&window);
        window.show();
        ::raise(signal); // the process lives on: the handler only queues a close
        QTRY_COMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
        QVERIFY(ui::terminationRequested());
    }

    // A save that found another process's folder lock held is tried again later; the signal itself
    // ends that, so that the close's save is the last.
    void signalEndsTheWaitOfASave() {
        CloseCounter window;
        ui::TerminationWatcher watcher(&window);
        ::raise(SIGTERM);
        QVERIFY(records::waitingForOthersStopped());
        QTRY_COMPARE(window.closes, 1);
    }

    // Ctrl+C pressed again and again, from the first signal until the program is gone (the second
    // press comes in the middle of the close, or after the save while the program ends): the program
    // as players start it saves once and exits normally, never killed by a later press.
    void repeatedInterruptsEndInOneSaveAndANormalExit() {
        const QByteArray fresh = [] {
            QFile f(QFINDTESTDATA("../records/fresh-install.ini"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!fresh.isEmpty());
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir config;
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            program.setProcessEnvironment(env);
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(ZAPOMNIK_QUICKSTART), QStringList());
            QVERIFY(program.waitForStarted());
            const pid_t pid = pid_t(program.processId());
            // The watcher is on once the process catches SIGINT.
            const auto catchesInterrupt = [pid] {
                QFile status(QStringLiteral("/proc/%1/status").arg(pid));
                if (!status.open(QIODevice::ReadOnly))
                    return false;
                for (const QByteArray &line : status.readAll().split('\n'))
                    if (line.startsWith("SigCgt:"))
                        return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGINT - 1)) & 1) != 0;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(catchesInterrupt(), 30000);
            // And the main window's loop is running: the main thread has come to wait in its poll.
            const auto waitsForEvents = [pid] {
                QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
                if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll"))
                    return true;
                // Where the kernel hides the wait channel, the system call it waits in: poll or ppoll.
                QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
                if (!call.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray number = call.readAll().split(' ').value(0).trimmed();
                return number == "7" || number == "271";
            };
            QTRY_VERIFY_WITH_TIMEOUT(waitsForEvents(), 30000);
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(::kill(pid, SIGINT), 0);
            ::usleep(5000);
            while (!program.waitForFinished(1) && clock.elapsed() < 30000)
                ::kill(pid, SIGINT);
            const QByteArray output = program.readAll();
            QVERIFY2(program.state() == QProcess::NotRunning, "the program did not end");
            QVERIFY2(program.exitStatus() == QProcess::NormalExit, output.constData());
            QCOMPARE(program.exitCode(), 0);
            QFile saved(config.filePath(QStringLiteral("zapomnik/Zpk.ini")));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), fresh);
        }
    }

    // A modal window runs a loop of its own; the signal must end it too, after the save, whether the
    // window closes with the main window or not.
    void signalDuringAModalWindowSavesAndEnds_data() {
        QTest::addColumn<bool>("childOfTheMainWindow");
        QTest::newRow("help window") << true;
        QTest::newRow("error report of its own") << false;
    }
    void signalDuringAModalWindowSavesAndEnds() {
        QFETCH(bool, childOfTheMainWindow);
        Running run;
        ui::TMainForm *main = run.main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        records::countFinishedGame(main->settings(), 100, 41, 7);

        testsupport::SessionEnd logout(
            [] {
                QWidget *modal = QApplication::activeModalWidget();
                return modal && modal->isVisible();
            },
            sendSigterm, false);
        QTimer::singleShot(0, main, [main, childOfTheMainWindow] {
            if (childOfTheMainWindow)
                main->QuickHelp1Click();
            else
                ui::reportError(nullptr, QStringLiteral("Сообщение")); // as at start-up, above the splash
        });
        const int code = QApplication::exec();
        QVERIFY2(!logout.timedOut, "the program went on after the signal");
        QCOMPARE(code, 0);
        QVERIFY(!main->isVisible());
        QCOMPARE(savedSettings().statShots, 41);
    }

    // The save fails (its folder cannot be made): the report goes to the standard error output and
    // the program ends, with no box waiting for a player who has logged out.
    void failingSaveAfterTheSignalWaitsForNoOne() {
        bool running = false;
        // Also answers the load's report.
        testsupport::SessionEnd logout([&running] { return running; }, sendSigterm, true);
        Running run([](const QString &folder) {
            QFile blocker(folder + QStringLiteral("/zapomnik"));
            blocker.open(QIODevice::WriteOnly);
        });
        ui::TMainForm *main = run.main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(QFileInfo(run.config.filePath(QStringLiteral("zapomnik"))).isFile());

        CaptureStandardError standardError;
        QTimer::singleShot(0, main, [&running] { running = true; });
        const int code = QApplication::exec();
        const QString reported = standardError.text();
        QVERIFY2(!logout.timedOut, "the program went on after the signal");
        QCOMPARE(code, 0);
        QCOMPARE(logout.boxesAfter, QStringList());
        QVERIFY2(reported.contains(QStringLiteral("Unable to write to Zpk.ini.\n")), qPrintable(reported));
        QVERIFY(!main->isVisible());
    }

    // The logout comes while «Конец игры!» is up: the finished game is counted before the save, once.
    void signalDuringGameOverCountsTheGame() {
        Running run;
        ui::TMainForm *main = run.main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->clock().stop(); // the seconds stay as they are while the game is played out
        game::Game &g = main->game();
        while (g.seconds() < 40)
            g.tick();

        testsupport::SessionEnd logout(e2e::gameOverBoxIsUp, sendSigterm, true);
        QTimer::singleShot(0, main, [main] { e2e::playToTheEnd(main); });
        const int code = QApplication::exec();
        QVERIFY2(!logout.timedOut, "the program went on after the signal");
        QVERIFY(logout.sent);
        QCOMPARE(code, 0);
        const records::Settings saved = savedSettings();
        QCOMPARE(saved.statGames, 1);
        QCOMPARE(saved.statShots, 25);
        QCOMPARE(saved.statSeconds, 40);
        QCOMPARE(saved.statScore, game::Game::finalScore(40, 25));
        QCOMPARE(main->settings().statGames, 1); // counted once, not again when the box returned
    }
};

QTEST_MAIN(TerminationTest)
#include "tst_termination.moc"
