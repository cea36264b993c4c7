// SPDX-License-Identifier: GPL-3.0-or-later
// A logoff or shutdown (WM_QUERYENDSESSION, then WM_ENDSESSION) closes the program as "Выход" does
// and saves the records, also while a modal window is open, and counts a game whose game-over box
// is up; a shutdown that another program cancels leaves the game alone.
#include "records/settings.h"
#include "records/statistics.h"
#include "records/waits.h"
#include "support/collecterrors.h"
#include "ui/app/startup.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/support/e2e.h"
#include "ui/support/sessionend.h"
#include "ui/windows/mainform.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <windows.h>

namespace {

records::Settings savedSettings() {
    testsupport::CollectErrors ignore;
    records::Settings s;
    records::loadSettings(s, records::settingsPath(), ignore);
    return s;
}

// What the system sends every top-level window at a logoff. Returns the answer to the question.
LRESULT endSession(QWidget *window, bool ends) {
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LRESULT answer = SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(hwnd, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return answer;
}

// Ends the session once `when` holds, and keeps the program's answer to the question; boxes still up
// afterwards are left to the program to end.
struct Logoff {
    Logoff(QWidget *window, std::function<bool()> when)
        : end(
              std::move(when), [this, window] { answer = endSession(window, true); }, false) {}
    LRESULT answer = 0;
    testsupport::SessionEnd end;
};

struct Running {
    Running() {
        QFile::remove(records::settingsPath());
        program = std::make_unique<ui::Program>(&sound);
        watcher = std::make_unique<ui::TerminationWatcher>(program->MainForm);
        program->MainForm->show();
    }
    ui::TMainForm *main() const { return program->MainForm; }

    testsupport::RecordingSound sound;
    std::unique_ptr<ui::Program> program;
    std::unique_ptr<ui::TerminationWatcher> watcher;
};

} // namespace

class EndSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows")); // messages need real windows
        ui::initApplication(*qApp);
        e2e::quietOpacityWarnings();
    }

    // Cancelled by another program: the question is answered yes, and nothing closes or is saved.
    void cancelledShutdownLeavesTheGame() {
        Running run;
        QVERIFY(QTest::qWaitForWindowExposed(run.main()));
        records::countFinishedGame(run.main()->settings(), 100, 7, 3);
        QCOMPARE(endSession(run.main(), false), LRESULT(TRUE));
        // Whatever the messages set going has been handled once a call queued behind it has run.
        bool behind = false;
        QMetaObject::invokeMethod(
            qApp, [&behind] { behind = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(behind);
        QVERIFY(run.main()->isVisible());
        QVERIFY(!ui::terminationRequested());
        QVERIFY(!records::waitingForOthersStopped());
        QTRY_COMPARE(savedSettings().statShots, 7); // saved as it happened, not by the question
        run.main()->close(); // the normal close that follows still saves, once, at the fade's end
        QTRY_VERIFY_WITH_TIMEOUT(!run.main()->isVisible(), 30000);
        QCOMPARE(savedSettings().statGames, 1);
        QCOMPARE(savedSettings().statShots, 7);
    }

    // A modal window runs a loop of its own; the end of the session ends it too, after the save.
    void endDuringAModalWindowSavesAndEnds() {
        Running run;
        ui::TMainForm *main = run.main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        records::countFinishedGame(main->settings(), 100, 41, 7);
        Logoff logoff(main, [] {
            QWidget *modal = QApplication::activeModalWidget();
            return modal && modal->isVisible();
        });
        QTimer::singleShot(0, main, [main] { main->QuickHelp1Click(); });
        const int code = QApplication::exec();
        QVERIFY2(!logoff.end.timedOut, "the program went on after the end of the session");
        QCOMPARE(logoff.answer, LRESULT(TRUE));
        QCOMPARE(code, 0);
        QVERIFY(!main->isVisible());
        QVERIFY(ui::terminationRequested());
        // The save at the end does not wait for another instance's: the process may be ended soon.
        QVERIFY(records::waitingForOthersStopped());
        QCOMPARE(savedSettings().statShots, 41);
    }

    // The session ends while «Конец игры!» is up: the finished game is counted before the save, once.
    void endDuringGameOverCountsTheGame() {
        Running run;
        ui::TMainForm *main = run.main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->clock().stop();
        game::Game &g = main->game();
        while (g.seconds() < 40)
            g.tick();
        Logoff logoff(main, e2e::gameOverBoxIsUp);
        QTimer::singleShot(0, main, [main] { e2e::playToTheEnd(main); });
        const int code = QApplication::exec();
        QVERIFY2(!logoff.end.timedOut, "the program went on after the end of the session");
        QVERIFY(logoff.end.sent);
        QCOMPARE(code, 0);
        const records::Settings saved = savedSettings();
        QCOMPARE(saved.statGames, 1);
        QCOMPARE(saved.statShots, 25);
        QCOMPARE(saved.statSeconds, 40);
        QCOMPARE(saved.statScore, game::Game::finalScore(40, 25));
        QCOMPARE(main->settings().statGames, 1);
    }
};

QTEST_MAIN(EndSessionTest)
#include "tst_endsession.moc"
