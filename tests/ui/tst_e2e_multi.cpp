// SPDX-License-Identifier: GPL-3.0-or-later
// A whole game for three players played through the real windows: the player-count command, its
// question, the names window, mouse clicks on the board turn by turn, and the results window.

#include "records/settings.h"
#include "support/e2e.h"
#include "support/modal.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/style.h"
#include "ui/windows/mainform.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using game::Sound;

namespace {

const QStringList Names = {QStringLiteral("Аня"), QStringLiteral("Boris"), QStringLiteral("Вера Z")};

QStringList items(QWidget *w, const char *name) {
    QStringList out;
    auto *list = w->findChild<QListWidget *>(QString::fromLatin1(name));
    if (!list)
        return {QStringLiteral("<no %1>").arg(QString::fromLatin1(name))};
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class E2eMultiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { testsupport::verifyModals(); }
    void threePlayersToTheResults();

private:
    QLabel *playerLabel(int p) const {
        return program_->MainForm->findChild<QLabel *>(QStringLiteral("lbPlayer%1").arg(p));
    }
    QProgressBar *playerBar(int p) const {
        return program_->MainForm->findChild<QProgressBar *>(QStringLiteral("ProgBar%1").arg(p));
    }
    QAction *action(const char *name) const {
        return program_->MainForm->findChild<QAction *>(QString::fromLatin1(name));
    }
    void choosePlayers();
    void checkPanel(int current);

    QTemporaryDir config_;
    std::unique_ptr<testsupport::RecordingSound> sound_;
    std::unique_ptr<ui::Program> program_;
    std::array<int, 3> pairs_{};
};

void E2eMultiTest::initTestCase() {
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    ui::initApplication(*qApp);
    e2e::quietOpacityWarnings();
}

// The panel as the players see it: the one whose turn it is on yellow, each label "name: pairs" and
// each bar four steps per pair; the fourth player is absent.
void E2eMultiTest::checkPanel(int current) {
    const QColor yellow(255, 255, 0);
    for (int p = 1; p <= 3; ++p) {
        QLabel *l = playerLabel(p);
        QCOMPARE(l->text(), Names[p - 1] + QStringLiteral(": ") + QString::number(pairs_[p - 1]));
        const QColor back = l->palette().color(QPalette::Window);
        if (p == current) {
            QCOMPARE(back, yellow);
            // Painted, not only set: the label fills its background.
            QCOMPARE(l->grab().toImage().pixelColor(0, 0), yellow);
        } else {
            QCOMPARE(back, ui::buttonFace());
        }
        QCOMPARE(playerBar(p)->value(), 4 * pairs_[p - 1]);
    }
    QCOMPARE(playerLabel(4)->text(), QStringLiteral("Нет игрока"));
    QCOMPARE(playerLabel(4)->palette().color(QPalette::Window), ui::buttonFace());
    QCOMPARE(playerBar(4)->value(), 0);
}

void E2eMultiTest::choosePlayers() {
    QString questionTitle, namesTitle;
    QList<bool> enabled;
    QStringList typed;
    testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Начать новую игру?"),
                               [&](const ui::BoxQuestion &q) { questionTitle = q.title; });
    testsupport::onNextModal("NamesForm", [&](QWidget *names) {
        namesTitle = names->objectName() + ' ' + names->windowTitle();
        QList<QLineEdit *> edits;
        for (int i = 1; i <= 4; ++i)
            if (auto *e = names->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i))) {
                edits << e;
                enabled << e->isEnabled();
            }
        if (edits.size() == 4) {
            for (int i = 0; i < 3; ++i) {
                e2e::retype(edits[i], Names[i]);
                typed << edits[i]->text();
            }
        }
        if (auto *ok = names->findChild<QPushButton *>("BitBtn1"))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    action("Three1")->trigger();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(questionTitle, QStringLiteral("Confirm"));
    QCOMPARE(namesTitle, QStringLiteral("NamesForm Имена"));
    QCOMPARE(enabled, (QList<bool>{true, true, true, false}));
    QCOMPARE(typed, Names);
}

void E2eMultiTest::threePlayersToTheResults() {
    e2e::ModalWatchdog watchdog;
    sound_ = std::make_unique<testsupport::RecordingSound>();
    program_ = std::make_unique<ui::Program>(sound_.get());
    ui::TMainForm *w = program_->MainForm;
    // Real seconds play no part here, and must not tick in between either.
    w->clock().setInterval(std::numeric_limits<int>::max());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const records::Settings before = w->settings();
    QWidget *board = w->board();
    const game::Game &g = w->game();

    choosePlayers();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(watchdog.stray.isEmpty(), qPrintable("unanswered: " + watchdog.stray.join("; ")));
    QVERIFY(action("Three1")->isChecked());
    QVERIFY(!action("One1")->isChecked());
    QVERIFY(w->findChild<QWidget *>("MultiPanel")->isVisible());
    QVERIFY(!action("Pause1")->isEnabled());
    checkPanel(1);
    if (QTest::currentTestFailed())
        return;
    sound_->played.clear();

    // The deal of the new game. Turns go 1, 2, 3, 1, ...; each entry is the pairs the player on turn
    // finds in a row before two different cards pass the turn. The last turn ends the game. Players
    // 1 and 3 finish level, so the results show the lower player number first.
    const QList<e2e::Pair> pairs = e2e::pairsOf(g);
    QCOMPARE(pairs.size(), 25);
    const QList<int> runs = {3, 4, 2, 0, 3, 3, 5, 0, 3, 0, 2};
    int next = 0; // the next pair to find
    QStringList resultNames, resultScores;
    QString resultsWindow;
    bool lastPairOnBoardAtResults = false;
    for (int turn = 0; turn < runs.size(); ++turn) {
        const int player = turn % 3 + 1;
        const bool lastTurn = turn == runs.size() - 1;
        for (int k = 0; k < runs[turn]; ++k) {
            const e2e::Pair p = pairs[next++];
            const bool lastPair = next == 25;
            e2e::clickCell(board, p.first);
            checkPanel(player);
            if (lastPair) {
                testsupport::onNextModal("MultiEndForm", [&, p](QWidget *results) {
                    resultsWindow = results->objectName() + ' ' + results->windowTitle();
                    resultNames = items(results, "NameList");
                    resultScores = items(results, "ScoreList");
                    lastPairOnBoardAtResults = g.present(p.first) && g.present(p.second);
                    testsupport::pressButton(results, QStringLiteral("OK"));
                });
            }
            e2e::clickCell(board, p.second);
            ++pairs_[player - 1];
            if (lastPair) {
                QVERIFY(testsupport::waitForModals());
                break;
            }
            // The pair stays up, the finder keeps the turn, the right click takes the pair away.
            checkPanel(player);
            QVERIFY(g.revealed(p.first) && g.revealed(p.second));
            e2e::clickCell(board, p.second, Qt::RightButton);
            QVERIFY(!g.present(p.first) && !g.present(p.second));
            checkPanel(player);
            if (QTest::currentTestFailed())
                return;
        }
        if (lastTurn)
            break;
        // Two different cards: both turn back, nothing leaves, and the turn passes on.
        const int a = pairs[next].first, b = pairs[next + 1].first;
        e2e::clickCell(board, a);
        e2e::clickCell(board, b);
        QVERIFY(g.revealed(a) && g.revealed(b));
        checkPanel(player);
        QTest::mouseClick(board, Qt::RightButton, Qt::NoModifier, QPoint(540, 200));
        QVERIFY(!g.revealed(a) && !g.revealed(b) && g.present(a) && g.present(b));
        checkPanel(player % 3 + 1);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(next, 25);
    QCOMPARE(pairs_, (std::array<int, 3>{8, 9, 8}));
    QVERIFY2(watchdog.stray.isEmpty(), qPrintable("unanswered: " + watchdog.stray.join("; ")));

    QCOMPARE(resultsWindow, QStringLiteral("MultiEndForm Конец игры"));
    QCOMPARE(resultNames, (QStringList{Names[1], Names[0], Names[2]}));
    QCOMPARE(resultScores, (QStringList{"9", "8", "8"}));
    QVERIFY(lastPairOnBoardAtResults);
    // After the results the board is empty and the panel shows the final counts.
    for (int c = 0; c < game::Game::Columns; ++c)
        for (int r = 0; r < game::Game::Rows; ++r)
            QCOMPARE(w->board()->cellPictureName(c, r), QStringLiteral("EMPTY"));
    QCOMPARE(playerLabel(2)->text(), Names[1] + QStringLiteral(": 9"));
    QCOMPARE(playerBar(2)->value(), 36);

    QList<Sound> expectedSounds(24, Sound::Pop1);
    expectedSounds << Sound::Bonus;
    QCOMPARE(sound_->played, expectedSounds);

    // Neither the statistics nor the best players table know of the game, and the close writes them
    // as they were.
    const records::Settings &after = w->settings();
    QCOMPARE(after.statGames, before.statGames);
    QCOMPARE(after.statSeconds, before.statSeconds);
    QCOMPARE(after.statShots, before.statShots);
    QCOMPARE(after.statScore, before.statScore);
    QCOMPARE(after.topNames, before.topNames);
    QCOMPARE(after.topScores, before.topScores);
    QCOMPARE(after.topSeconds, before.topSeconds);
    QCOMPARE(after.topShots, before.topShots);
    QCOMPARE(after.wiseWords, before.wiseWords);
    action("Exit1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000); // the fade's end closes it
    QCOMPARE(e2e::iniLines(records::settingsPath()), e2e::expectedSettingsFile(e2e::freshSettings()));
}

QTEST_MAIN(E2eMultiTest)
#include "tst_e2e_multi.moc"
