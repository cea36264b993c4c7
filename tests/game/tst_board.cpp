// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamefixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using game::Game;

class BoardTest : public QObject {
    Q_OBJECT
private slots:
    void dealHasTwentyFivePairs();
    void repeatedCandidateIsRedrawnForTheSameSlot();
    void scriptedDealIsLaidOutColumnByColumn();
    void newGameFromEveryState_data();
    void newGameFromEveryState();
    void newGameSinglePlayerTexts();
    void hitTest_data();
    void hitTest();
    void drawingChoice();
    void removeOpenPairLeavesRevealed();
};

// The program's own source, seeded per round; ZAPOMNIK_DEAL_SEED deals a reported failure again.
void BoardTest::dealHasTwentyFivePairs() {
    RecordingHost host;
    game::ClockSeededRandom random;
    Game g(host, random);
    host.game = &g;
    bool fixed = false;
    const quint32 first = quint32(qEnvironmentVariableIntValue("ZAPOMNIK_DEAL_SEED", &fixed));
    const quint32 base = fixed ? first : QRandomGenerator::global()->generate();
    for (int round = 0; round < (fixed ? 1 : 200); ++round) {
        const quint32 seed = base + quint32(round);
        const QByteArray where = "ZAPOMNIK_DEAL_SEED=" + QByteArray::number(seed) + " deals it again";
        random.seed(seed);
        g.New1Click();
        QHash<int, int> counts;
        for (int face : g.Cards) {
            QVERIFY2(face >= 1 && face <= 47, where.constData());
            ++counts[face];
        }
        QVERIFY2(counts.size() == 25, where.constData());
        for (int n : counts)
            QVERIFY2(n == 2, where.constData());
    }
}

void BoardTest::repeatedCandidateIsRedrawnForTheSameSlot() {
    RecordingHost host;
    ScriptedRandom random;
    Game g(host, random);
    host.game = &g;
    // Slot 2 draws face 1 twice more before face 3; then faces 4..26 (values 3..25, skipping 2 used).
    random.script = {0, 0, 0, 2};
    for (int v = 3; v <= 25; ++v)
        random.script.push_back(v);
    for (int n = 0; n < 50; ++n)
        random.script.push_back(0);
    g.DealCards();
    const QList<int> bounds = random.bounds;
    // 25 slots + 2 redraws with bound 47, then 50 down to 1.
    QCOMPARE(bounds.size(), 27 + 50);
    for (int i = 0; i < 27; ++i)
        QCOMPARE(bounds[i], 47);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(bounds[27 + i], 50 - i);
    // Every draw-out index is 0, so the output is the doubled list in slot order.
    QCOMPARE(g.Cards[0], 1);
    QCOMPARE(g.Cards[1], 3);
    QCOMPARE(g.Cards[2], 4);
    QCOMPARE(g.Cards[25], 1);
    QCOMPARE(QSet<int>(g.Cards.begin(), g.Cards.end()).size(), 25);
}

void BoardTest::scriptedDealIsLaidOutColumnByColumn() {
    RecordingHost host;
    ScriptedRandom random;
    Game g(host, random);
    host.game = &g;
    for (int f = 0; f < 25; ++f)
        random.script.push_back(f); // faces 1..25 in slot order
    // Draw out from the end of the list each time: the output is the doubled list reversed.
    for (int n = 50; n >= 1; --n)
        random.script.push_back(n - 1);
    g.DealCards();
    // Output element k (1-based) is entry 51 - k of [1..25, 1..25].
    auto expected = [](int k) { return ((50 - k) % 25) + 1; };
    QCOMPARE(g.Cards[Game::index(0, 0)], expected(1));
    QCOMPARE(g.Cards[Game::index(0, 4)], expected(5));
    QCOMPARE(g.Cards[Game::index(1, 0)], expected(6));
    QCOMPARE(g.Cards[Game::index(9, 4)], expected(50));
    QCOMPARE(g.Cards[Game::index(0, 0)], 25);
    QCOMPARE(g.Cards[Game::index(9, 4)], 1);
}

void BoardTest::newGameFromEveryState_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("one card open") << "one";
    QTest::newRow("two cards open") << "two";
    QTest::newRow("paused with a card open") << "paused";
    QTest::newRow("after show all") << "showall";
    QTest::newRow("show all while paused") << "showallpaused";
    QTest::newRow("after the end") << "end";
}

void BoardTest::newGameFromEveryState() {
    QFETCH(QString, state);
    GameFixture f;
    if (state == "one") {
        f.left(3);
    } else if (state == "two") {
        f.left(3);
        f.left(4);
    } else if (state == "paused") {
        f.left(3);
        f.game.Pause1Click();
    } else if (state == "showall") {
        f.findPairs(0, 2);
        f.game.ShowAllCards1Click();
    } else if (state == "showallpaused") {
        f.game.Pause1Click();
        f.game.ShowAllCards1Click();
    } else {
        f.findPairs(0, 25);
        QCOMPARE(f.presentCount(), 0);
    }
    f.host.events.clear();
    f.newGame();
    QCOMPARE(f.presentCount(), 50);
    QVERIFY(f.revealedPresent().isEmpty());
    QVERIFY(f.game.AwaitFirst);
    QVERIFY(f.game.CanOpen);
    QVERIFY(!f.game.ShowingAll);
    QVERIFY(!f.game.Paused);
    QVERIFY(!f.game.status().pausePanelVisible);
    QVERIFY(!f.game.status().pauseChecked);
    QVERIFY(f.game.status().pauseEnabled);
    QVERIFY(f.game.status().clockOn);
    QCOMPARE(f.game.Shots, 0);
    QCOMPARE(f.game.Imagines, 0);
    // The board is repainted (all backs) before the deal.
    QCOMPARE(f.host.events, QStringList{"repaint"});
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 5; ++r)
            QCOMPARE(f.game.cellImageName(c, r), QStringLiteral("DECK1"));
}

void BoardTest::newGameSinglePlayerTexts() {
    RecordingHost host;
    ScriptedRandom random;
    Game g(host, random);
    host.game = &g;
    // The layout's own captions are replaced by the first New game.
    QCOMPARE(g.status().timeText, QStringLiteral("Seconds: 0"));
    g.New1Click();
    QCOMPARE(g.status().timeText, QStringLiteral("Секунды: 0"));
    QCOMPARE(g.status().shotsText, QStringLiteral("Всего ходов: 0"));
    QCOMPARE(g.status().scoreText, QStringLiteral("Очки: 0"));
    QCOMPARE(g.status().imaginesText, QStringLiteral("Найдено: 0/25"));
    QCOMPARE(g.status().progress, 0);
}

void BoardTest::hitTest_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("origin") << 0 << 0 << 0 << 0;
    QTest::newRow("last pixel") << 539 << 269 << 9 << 4;
    QTest::newRow("boundary belongs to the next cell") << 54 << 0 << 1 << 0;
    QTest::newRow("inside cell 1,1") << 107 << 107 << 1 << 1;
    QTest::newRow("strip right of the board") << 540 << 10 << -1 << -1;
    QTest::newRow("below the board") << 10 << 270 << -1 << -1;
    QTest::newRow("negative x") << -1 << 10 << -1 << -1;
    QTest::newRow("negative y") << 10 << -5 << -1 << -1;
    QTest::newRow("far away") << 2000 << 2000 << -1 << -1;
}

void BoardTest::hitTest() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, col);
    QFETCH(int, row);
    const game::Cell cell = Game::MouseToCell(x, y);
    QCOMPARE(cell.col, col);
    QCOMPARE(cell.row, row);
}

void BoardTest::drawingChoice() {
    GameFixture f; // cell 9 holds face 10, cell 0 face 1
    QCOMPARE(f.game.cellImageName(1, 4), QStringLiteral("DECK1"));
    f.left(9);
    QCOMPARE(f.game.cellImageName(1, 4), QStringLiteral("BMP10"));
    f.left(0);
    QCOMPARE(f.game.cellImageName(0, 0), QStringLiteral("BMP1"));
    f.right(0);
    f.findPairs(2, 1); // cells 2 and 27 removed
    QCOMPARE(f.game.cellImageName(0, 2), QStringLiteral("EMPTY"));
    f.left(3);
    f.game.Pause1Click();
    // Paused: backs everywhere, also the open card and the empty place.
    QCOMPARE(f.game.cellImageName(0, 3), QStringLiteral("DECK1"));
    QCOMPARE(f.game.cellImageName(0, 2), QStringLiteral("DECK1"));
    f.game.Pause1Click();
    QCOMPARE(f.game.cellImageName(0, 3), QStringLiteral("BMP4"));
    f.game.ShowAllCards1Click();
    QCOMPARE(f.game.cellImageName(0, 2), QStringLiteral("EMPTY")); // removed stays empty
    QCOMPARE(f.game.cellImageName(9, 4), QStringLiteral("BMP25"));
}

void BoardTest::removeOpenPairLeavesRevealed() {
    GameFixture f;
    f.left(7);
    f.left(32);
    f.game.RemoveOpenPair();
    QVERIFY(!f.game.Present[7]);
    QVERIFY(!f.game.Present[32]);
    QVERIFY(f.game.Revealed[7]);
    QCOMPARE(f.game.cellImageName(1, 2), QStringLiteral("EMPTY"));
}

QTEST_GUILESS_MAIN(BoardTest)
#include "tst_board.moc"
