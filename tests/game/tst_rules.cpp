// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamefixture.h"

#include <QtTest>

using game::Game;
using game::MouseButton;

// Plays a sequence of words: L<i>/R<i>/O<i> left, right or other release on cell i, Lout/Rout
// outside every cell, P the Pause command, S show all cards, T a clock tick.
static void play(GameFixture &f, const QString &sequence) {
    for (const QString &w : sequence.split(' ', Qt::SkipEmptyParts)) {
        if (w == "P") {
            f.game.pause();
        } else if (w == "S") {
            f.game.showAll();
        } else if (w == "T") {
            f.game.tick();
        } else if (w.endsWith("out")) {
            if (w[0] == 'L')
                f.game.open(game::Cell{});
            else
                f.game.turnBack();
        } else {
            const int cell = w.mid(1).toInt();
            if (w[0] == 'L')
                f.game.open(GameFixture::cellAt(cell));
            else if (w[0] == 'R')
                f.game.turnBack();
            else // the window hands another button's release on as one outside every cell
                f.game.open(game::Cell{});
        }
    }
}

static game::PlayerLine player(const QString &name, int pairs) {
    return {game::PlayerLine::Shows::Player, name, pairs};
}

// A seat without a player differs from a player with an empty name and no pairs by its Shows value
// alone.
static game::PlayerLine noPlayer() {
    return {game::PlayerLine::Shows::NoPlayer, {}, 0};
}

class RulesTest : public QObject {
    Q_OBJECT
private slots:
    void releases_data();
    void releases();
    void noRepaintWhilePaused();
    void openOffTheBoardOpensNothing_data();
    void openOffTheBoardOpensNothing();
    void foundPairWaitsForTheRightRelease();
    void lastPairEndsTheGameInOrder();
    void scores_data();
    void scores();
    void runningScoreOnTicks();
    void pauseCommandStates_data();
    void pauseCommandStates();
    void showAllStopsEverything();
    void multiPlayerNewGame_data();
    void multiPlayerNewGame();
    void multiPlayerTurns();
    void multiPlayerEnd();
    void multiPlayerResultsAreRanked_data();
    void multiPlayerResultsAreRanked();
    void namesWindowClosedKeepsNames();
    void stepsWaitForTheirWindows_data();
    void stepsWaitForTheirWindows();
};

void RulesTest::releases_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QList<int>>("revealed");
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("shots");
    // In play the two flags together name the step of a move: true/true with no card open,
    // false/true with one, true/false with two. AwaitFirst is thus true again as soon as the
    // second card is open, and CanOpen is what holds back a third.
    QTest::addColumn<bool>("awaitFirst");
    QTest::addColumn<bool>("canOpen");

    QTest::newRow("first card") << "L0" << QList<int>{0} << 50 << 0 << false << true;
    QTest::newRow("same card twice") << "L0 L0" << QList<int>{0} << 50 << 0 << false << true;
    // The repeated release is ignored, not taken as the second card; otherwise card 0 would match
    // itself.
    QTest::newRow("same card then another") << "L0 L0 L1" << QList<int>{0, 1} << 50 << 0 << true << false;
    QTest::newRow("third card while two open") << "L0 L1 L2" << QList<int>{0, 1} << 50 << 0 << true << false;
    QTest::newRow("right with none open") << "R0" << QList<int>{} << 50 << 0 << true << true;
    QTest::newRow("right with one open") << "L0 R0" << QList<int>{0} << 50 << 0 << false << true;
    QTest::newRow("right closes two") << "L0 L1 R1" << QList<int>{} << 50 << 1 << true << true;
    QTest::newRow("right outside the board with two open")
        << "L0 L1 Rout" << QList<int>{} << 50 << 1 << true << true;
    // R7 takes off cells 0 and 25 as the first move. The last release is over cell 0, now empty,
    // and still closes cards 1 and 2 as the second: the place of a right release does not matter.
    QTest::newRow("right over an empty cell with two open")
        << "L0 L25 R7 L1 L2 R0" << QList<int>{} << 48 << 2 << true << true;
    QTest::newRow("left on an empty cell") << "L0 L25 R0 L0" << QList<int>{} << 48 << 1 << true << true;
    QTest::newRow("left outside the board") << "Lout" << QList<int>{} << 50 << 0 << true << true;
    QTest::newRow("other button") << "O0 L1 O2" << QList<int>{1} << 50 << 0 << false << true;
    QTest::newRow("pair removed by the right release")
        << "L3 L28 R10" << QList<int>{} << 48 << 1 << true << true;
    QTest::newRow("every release while paused")
        << "L0 P L1 R1 Rout L0 O3" << QList<int>{0} << 50 << 0 << false << true;
    QTest::newRow("resume after pause") << "L0 P P L1" << QList<int>{0, 1} << 50 << 0 << true << false;
    // Show all comes while a miss lies open. R0 would normally close it and count a move; here
    // shots stays 0 and the flags stay as L0 L1 left them.
    QTest::newRow("after show all nothing works") << "L0 L1 S R0 L5" << (QList<int>() << [] {
        QList<int> all;
        for (int i = 0; i < 50; ++i)
            all << i;
        return all;
    }()) << 50 << 0 << true << false;
}

void RulesTest::releases() {
    QFETCH(QString, sequence);
    QFETCH(QList<int>, revealed);
    QFETCH(int, present);
    QFETCH(int, shots);
    QFETCH(bool, awaitFirst);
    QFETCH(bool, canOpen);
    GameFixture f;
    play(f, sequence);
    QCOMPARE(f.revealedPresent(), revealed);
    QCOMPARE(f.presentCount(), present);
    QCOMPARE(f.game.shots(), shots);
    QCOMPARE(f.game.status().shots, shots);
    QCOMPARE(f.game.awaitingFirst(), awaitFirst);
    QCOMPARE(f.game.canOpen(), canOpen);
}

void RulesTest::noRepaintWhilePaused() {
    GameFixture f;
    play(f, "L0");
    const int before = f.host.repaints;
    play(f, "L4");
    QCOMPARE(f.host.repaints, before + 1); // every release repaints...
    play(f, "P");
    const int paused = f.host.repaints;
    play(f, "R4 L9 Lout O1");
    QCOMPARE(f.host.repaints, paused); // ...but none while paused
}

// A cell past the board's edge is a release outside every cell: nothing opens, and the move in hand
// stays as it was.
void RulesTest::openOffTheBoardOpensNothing_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("right of the last column") << 10 << 0;
    QTest::newRow("below the last row") << 0 << 5;
    QTest::newRow("far off") << 1000 << 1000;
    QTest::newRow("left of the first column") << -1 << 2;
}

void RulesTest::openOffTheBoardOpensNothing() {
    QFETCH(int, col);
    QFETCH(int, row);
    GameFixture f;
    play(f, "L3");
    const int before = f.host.repaints;
    f.game.open(game::Cell{col, row});
    QCOMPARE(f.host.repaints, before + 1); // repainted, as any release
    QCOMPARE(f.revealedPresent(), QList<int>{3});
    QVERIFY(!f.game.awaitingFirst() && f.game.canOpen());
    play(f, "L4 R4");
    QCOMPARE(f.game.shots(), 1);
}

void RulesTest::foundPairWaitsForTheRightRelease() {
    GameFixture f;
    play(f, "L6 L31");
    QCOMPARE(f.revealedPresent(), (QList<int>{6, 31}));
    QCOMPARE(f.game.imagines(), 1);
    QCOMPARE(f.game.status().imagines, 1);
    QCOMPARE(f.game.status().progress, 4);
    QCOMPARE(f.game.shots(), 0);
    QVERIFY(f.host.events.contains("play:Pop1.wav"));
    play(f, "R0");
    QCOMPARE(f.presentCount(), 48);
    QCOMPARE(f.game.shots(), 1);
}

void RulesTest::lastPairEndsTheGameInOrder() {
    GameFixture f;
    f.findPairs(0, 24);
    for (int t = 0; t < 60; ++t)
        f.game.tick();
    QCOMPARE(f.game.shots(), 24);
    play(f, "L24");
    f.host.events.clear();
    play(f, "L49");
    QCOMPARE(f.host.events, (QStringList{"play:Bonus.wav", "gameover:6666", "stats", "qualify", "repaint"}));
    QCOMPARE(f.game.shots(), 25);
    QCOMPARE(f.game.score(), 6666);
    // 60 seconds, the 24 closed moves and the last one, the final score: handed over with the calls.
    QCOMPARE(f.host.counted, (game::FinishedGame{60, 25, 6666}));
    QCOMPARE(f.host.qualified, (game::FinishedGame{60, 25, 6666}));
    QVERIFY(!f.host.clockOnAtGameOver);
    QVERIFY(f.host.lastPairPresentAtStats);    // statistics before the pair is taken off
    QVERIFY(!f.host.lastPairPresentAtQualify); // and the qualification after
    QCOMPARE(f.presentCount(), 0);
    QCOMPARE(f.game.status().score, 6666);
    QVERIFY(f.game.status().finalScore);
    QCOMPARE(f.game.status().shots, 25);
    QCOMPARE(f.game.status().imagines, 25);
    QCOMPARE(f.game.status().progress, 100);
    QVERIFY(!f.game.status().pauseEnabled);
    QVERIFY(!f.game.status().clockOn);
    QVERIFY(!f.host.events.contains("play:Pop1.wav"));
    // The clock is off; the status keeps the final figures and a right release does nothing.
    QCOMPARE(f.game.status().seconds, 60);
    play(f, "R0 L0");
    QCOMPARE(f.game.shots(), 25);
    QCOMPARE(f.game.status().seconds, 60);
    QCOMPARE(f.game.status().shots, 25);
    QVERIFY(f.game.status().finalScore);
    // A new game shows the running score again.
    f.newGame();
    QVERIFY(!f.game.status().finalScore);
    QCOMPARE(f.game.status().score, 0);
}

void RulesTest::scores_data() {
    QTest::addColumn<int>("imagines");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("shots");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("final");
    // The running score is 400000 * pairs / (seconds * moves), here 4000000 / 800 = 5000. The
    // final one is 10000000 / (seconds * moves) = 12500; with all 25 pairs the two are equal.
    QTest::newRow("10 pairs, 40 s, 20 moves") << 10 << 40 << 20 << 5000 << 12500;
    QTest::newRow("60 s, 30 moves truncates") << 25 << 60 << 30 << 5555 << 5555;
    QTest::newRow("perfect 25 moves in 60 s") << 25 << 60 << 25 << 6666 << 6666;
    // The final score takes no account of pairs: 10000000 / 350 = 28571 even with none, while the
    // running score is 0.
    QTest::newRow("no pairs yet") << 0 << 50 << 7 << 0 << 28571;
    // 70000 * 61360 = 4295200000, which is 232704 above 2^32. A 32-bit product would keep 232704
    // and give 42; the full product exceeds 10000000, so the score is 0.
    QTest::newRow("product past 32 bits does not wrap") << 25 << 70000 << 61360 << 0 << 0;
    // 2^32 leaves 0 in 32 bits, and that would be the divisor.
    QTest::newRow("exactly 2^32 does not divide by zero") << 25 << 65536 << 65536 << 0 << 0;
}

void RulesTest::scores() {
    QFETCH(int, imagines);
    QFETCH(int, seconds);
    QFETCH(int, shots);
    QFETCH(int, running);
    QFETCH(int, final);
    QCOMPARE(Game::runningScore(imagines, seconds, shots), running);
    QCOMPARE(Game::finalScore(seconds, shots), final);
}

void RulesTest::runningScoreOnTicks() {
    GameFixture f;
    play(f, "T T T");
    QCOMPARE(f.game.status().seconds, 3);
    QCOMPARE(f.game.status().score, 0); // no closed move yet
    play(f, "L0 L1 R0 T");
    QCOMPARE(f.game.status().score, 0); // moves but no pair
    f.findPairs(2, 1);
    play(f, "T");
    // 1 pair, 5 s, 2 moves: 400000 / 10
    QCOMPARE(f.game.status().score, 40000);
    QVERIFY(!f.game.status().finalScore);
    // A whole game before the first tick scores against one second instead of dividing by zero.
    GameFixture quick;
    quick.findPairs(0, 25);
    QCOMPARE(quick.game.seconds(), 0);
    QCOMPARE(quick.game.shots(), 25);
    QCOMPARE(quick.game.score(), 10000000);
}

void RulesTest::pauseCommandStates_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("clock");
    QTest::addColumn<bool>("panel");
    QTest::newRow("running") << "" << true << false << false << true << false;
    QTest::newRow("paused") << "P" << true << true << true << false << true;
    QTest::newRow("resumed") << "P P" << true << false << false << true << false;
    QTest::newRow("paused twice over") << "P P P" << true << true << true << false << true;
    QTest::newRow("show all") << "S" << false << false << false << false << false;
    // Show all does not end the pause: the command is disabled but stays checked, and the panel
    // stays up. From a running game it stops the clock without setting Paused, as the row above
    // shows.
    QTest::newRow("show all while paused") << "P S" << false << true << true << false << true;
    QTest::newRow("end of game") << "END" << false << false << false << false << false;
}

void RulesTest::pauseCommandStates() {
    QFETCH(QString, sequence);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, paused);
    QFETCH(bool, clock);
    QFETCH(bool, panel);
    GameFixture f;
    if (sequence == "END")
        f.findPairs(0, 25);
    else
        play(f, sequence);
    QCOMPARE(f.game.status().pauseEnabled, enabled);
    QCOMPARE(f.game.status().pauseChecked, checked);
    QCOMPARE(f.game.paused(), paused);
    QCOMPARE(f.game.status().clockOn, clock);
    QCOMPARE(f.game.status().pausePanelVisible, panel);
}

void RulesTest::showAllStopsEverything() {
    GameFixture f;
    f.findPairs(0, 3);
    play(f, "L10 S");
    QVERIFY(f.game.showingAll());
    QCOMPARE(f.revealedPresent().size(), 44);
    QCOMPARE(f.game.cellView(0, 0), (game::CellView{game::CellShows::Empty, 0}));
    const int shots = f.game.shots();
    play(f, "L11 R11 L36 R0");
    QCOMPARE(f.game.shots(), shots);
    QCOMPARE(f.presentCount(), 44);
    QVERIFY(!f.host.events.contains("stats"));
}

void RulesTest::multiPlayerNewGame_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QStringList>("seated"); // the players' names; the other seats have no player
    QTest::newRow("two") << 2 << QStringList{"Аня", "Боря"};
    QTest::newRow("three") << 3 << QStringList{"Аня", "Боря", "Вика"};
    QTest::newRow("four") << 4 << QStringList{"Аня", "Боря", "Вика", "Гена"};
}

void RulesTest::multiPlayerNewGame() {
    QFETCH(int, players);
    QFETCH(QStringList, seated);
    GameFixture f;
    f.game.tick();
    play(f, "L0 L1 R0");
    const game::Status single = f.game.status();
    f.host.events.clear();
    f.game.setPlayerCount(players);
    f.newGame();
    QCOMPARE(f.host.events, (QStringList{"names", "repaint"}));
    for (int p = 0; p < 4; ++p)
        QCOMPARE(f.game.status().players[p], p < seated.size() ? player(seated[p], 0) : noPlayer());
    QCOMPARE(f.game.status().highlightedPlayer, 1);
    QVERIFY(!f.game.status().pauseEnabled);
    // The single-player counters, their figures and the clock are left as they were.
    QCOMPARE(f.game.shots(), 1);
    QCOMPARE(f.game.seconds(), 1);
    QCOMPARE(f.game.status().shots, single.shots);
    QCOMPARE(f.game.status().seconds, single.seconds);
    QCOMPARE(f.game.status().clockOn, single.clockOn);
}

void RulesTest::multiPlayerTurns() {
    GameFixture f(3);
    play(f, "L0 L1 R0"); // player 1 misses
    QCOMPARE(f.game.currentPlayer(), 2);
    QCOMPARE(f.game.status().highlightedPlayer, 2);
    play(f, "L2 L27"); // player 2 finds a pair
    QCOMPARE(f.game.status().players[1], player("Боря", 1));
    QCOMPARE(f.game.status().playerProgress[1], 4);
    QVERIFY(f.host.events.contains("play:Pop1.wav"));
    play(f, "R0");
    QCOMPARE(f.game.status().highlightedPlayer, 2); // plays on
    QCOMPARE(f.game.shots(), 0);                    // multi-player games count no moves
    play(f, "L3 L4 R0");                            // player 2 misses
    QCOMPARE(f.game.status().highlightedPlayer, 3);
    play(f, "L5 L6 R0"); // player 3 misses: back to player 1
    QCOMPARE(f.game.status().highlightedPlayer, 1);
    QCOMPARE(f.game.currentPlayer(), 1);
}

void RulesTest::multiPlayerEnd() {
    GameFixture f(2);
    f.host.events.clear();
    // Player 1 finds pairs 0..11, misses, then player 2 finds the rest.
    f.findPairs(0, 12);
    play(f, "L12 L13 R0");
    QCOMPARE(f.game.status().highlightedPlayer, 2);
    f.findPairs(12, 12);
    play(f, "L24");
    f.host.events.clear();
    play(f, "L49");
    QCOMPARE(f.host.events, (QStringList{"play:Bonus.wav", "results", "repaint", "repaint"}));
    QCOMPARE(f.host.results, (game::Ranking{{"Боря", 13}, {"Аня", 12}})); // ranked, the most pairs first
    QCOMPARE(f.presentCount(), 0);
    QCOMPARE(f.game.score(), 0);
    QVERIFY(!f.host.events.contains("stats"));
    QVERIFY(!f.host.events.contains("qualify"));
    QVERIFY(f.game.canOpen());
}

// The players find their pairs in turn, each ending with a miss; the results the game hands over run
// from the most pairs to the fewest, the lower player number first among equals.
void RulesTest::multiPlayerResultsAreRanked_data() {
    QTest::addColumn<QList<int>>("pairs"); // per player, in player order; 25 in all
    QTest::addColumn<QStringList>("names");
    QTest::newRow("10, 10, 5") << QList<int>{10, 10, 5} << QStringList{"Аня", "Боря", "Вика"};
    QTest::newRow("3, 12, 10") << QList<int>{3, 12, 10} << QStringList{"Боря", "Вика", "Аня"};
    QTest::newRow("6, 6, 6, 7") << QList<int>{6, 6, 6, 7} << QStringList{"Гена", "Аня", "Боря", "Вика"};
    QTest::newRow("0, 25") << QList<int>{0, 25} << QStringList{"Боря", "Аня"};
}

void RulesTest::multiPlayerResultsAreRanked() {
    QFETCH(QList<int>, pairs);
    QFETCH(QStringList, names);
    GameFixture f(int(pairs.size()));
    int found = 0;
    for (int p = 0; p < pairs.size(); ++p) {
        QCOMPARE(f.game.currentPlayer(), p + 1);
        f.findPairs(found, pairs[p]);
        found += pairs[p];
        if (found < 25) // a miss on the next two faces passes the turn
            play(f, QStringLiteral("L%1 L%2 R0").arg(found).arg(found + 1));
    }
    QCOMPARE(f.host.events.count("results"), 1);
    QStringList ranked;
    QList<int> rankedPairs;
    for (const game::RankEntry &e : f.host.results) {
        ranked << e.name;
        rankedPairs << e.pairs;
    }
    QCOMPARE(ranked, names);
    QList<int> expectedPairs = pairs;
    std::sort(expectedPairs.begin(), expectedPairs.end(), std::greater<int>());
    QCOMPARE(rankedPairs, expectedPairs);
}

void RulesTest::namesWindowClosedKeepsNames() {
    GameFixture f(2);
    QCOMPARE(f.game.status().players[0], player("Аня", 0));
    f.host.answerNames = false; // closed without OK
    f.host.namesToGive = {"X", "Y", "Z", "W"};
    f.game.setPlayerCount(3);
    f.newGame();
    QCOMPARE(f.game.status().players[0], player("Аня", 0));
    QCOMPARE(f.game.status().players[2], player("Вика", 0));
    // Never confirmed at all: empty names.
    RecordingHost host;
    host.answerNames = false;
    ScriptedRandom random;
    Game g(host, random);
    host.game = &g;
    g.setPlayerCount(2);
    g.newGame();
    QCOMPARE(g.status().players[0], player(QString(), 0));
}

// Each window the rules open is closed by the player later, after the call that opened it has returned:
// the rules go on only from its close, in the same order, and the commands in between change nothing.
void RulesTest::stepsWaitForTheirWindows_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("ending");    // the release that ends the game; empty: a new game
    QTest::addColumn<QStringList>("order"); // "closed": the test closes the window that is up
    QTest::newRow("single-player end")
        << 1 << "L49"
        << QStringList{"play:Bonus.wav", "gameover:6666", "closed", "stats", "qualify", "closed", "repaint"};
    QTest::newRow("multi-player end")
        << 2 << "L49" << QStringList{"play:Bonus.wav", "results", "closed", "repaint", "repaint"};
    QTest::newRow("names before the deal") << 3 << "" << QStringList{"names", "closed", "repaint"};
}

void RulesTest::stepsWaitForTheirWindows() {
    QFETCH(int, players);
    QFETCH(QString, ending);
    QFETCH(QStringList, order);
    GameFixture f(players);
    const std::array<qint32, Game::CellCount> cards = f.game.cards();
    if (!ending.isEmpty()) {
        f.findPairs(0, 24);
        for (int t = 0; t < 60; ++t)
            f.game.tick();
        play(f, "L24");
    }
    f.host.late = true;
    f.host.events.clear();
    f.random.bounds.clear();
    f.host.namesToGive = {"Эля", "Юра", "Яна", "Ира"};
    if (ending.isEmpty())
        f.newGame();
    else
        play(f, ending);
    // The window is up: nothing after it has happened yet, and the commands are not taken.
    const int present = f.presentCount();
    QCOMPARE(present, ending.isEmpty() ? 50 : 2);
    const QStringList beforeClose = f.host.events;
    play(f, "L0 R0 L30 P S");
    f.game.newGame();
    QCOMPARE(f.host.events, beforeClose);
    QCOMPARE(f.presentCount(), present);
    QVERIFY(f.game.waiting());
    QVERIFY(!f.game.status().pausePanelVisible);
    if (ending.isEmpty()) {
        QVERIFY(f.random.bounds.isEmpty()); // the deal comes after the names
        QCOMPARE(f.game.cards(), cards);
    }
    while (f.host.runLate()) {
    }
    QCOMPARE(f.host.events, order);
    QVERIFY(!f.game.waiting());
    QCOMPARE(f.presentCount(), ending.isEmpty() ? 50 : 0);
    if (ending.isEmpty()) {
        QCOMPARE(f.game.status().players[2], player("Яна", 0));
        QCOMPARE(f.random.bounds.size(), 75);
    } else if (players == 1) {
        QVERIFY(f.host.lastPairPresentAtStats);
        QVERIFY(!f.host.lastPairPresentAtQualify);
        QCOMPARE(f.host.counted, (game::FinishedGame{60, 25, 6666}));
    }
    // Once the last window has closed, the commands are taken again.
    const int repaints = f.host.repaints;
    play(f, "L0");
    QCOMPARE(f.host.repaints, repaints + 1);
}

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_rules.moc"
