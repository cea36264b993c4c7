// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamefixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using game::Game;

namespace {
// A default-made CellView stands for a card back, so these checks also depend on the defaults of
// that type.
game::CellView back() {
    return {};
}
game::CellView face(int f) {
    return {game::CellShows::Face, f};
}
game::CellView empty() {
    return {game::CellShows::Empty, 0};
}
} // namespace

class BoardTest : public QObject {
    Q_OBJECT
private slots:
    void dealHasTwentyFivePairs();
    void repeatedCandidateIsRedrawnForTheSameSlot();
    void scriptedDealIsLaidOutColumnByColumn();
    void newGameFromEveryState_data();
    void newGameFromEveryState();
    void newGameSinglePlayerFigures();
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
        g.newGame();
        QHash<int, int> counts;
        for (int face : g.cards()) {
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
    g.newGame();
    const QList<int> bounds = random.bounds;
    // 25 slots + 2 redraws with bound 47, then 50 down to 1.
    QCOMPARE(bounds.size(), 27 + 50);
    for (int i = 0; i < 27; ++i)
        QCOMPARE(bounds[i], 47);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(bounds[27 + i], 50 - i);
    // Every draw-out index is 0, so the output is the doubled list in slot order.
    QCOMPARE(g.cards()[0], 1);
    QCOMPARE(g.cards()[1], 3);
    QCOMPARE(g.cards()[2], 4);
    QCOMPARE(g.cards()[25], 1);
    QCOMPARE(QSet<int>(g.cards().begin(), g.cards().end()).size(), 25);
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
    g.newGame();
    // Output element k (1-based) is entry 51 - k of [1..25, 1..25].
    auto expected = [](int k) { return ((50 - k) % 25) + 1; };
    QCOMPARE(g.cards()[Game::index(0, 0)], expected(1));
    QCOMPARE(g.cards()[Game::index(0, 4)], expected(5));
    QCOMPARE(g.cards()[Game::index(1, 0)], expected(6));
    QCOMPARE(g.cards()[Game::index(9, 4)], expected(50));
    QCOMPARE(g.cards()[Game::index(0, 0)], 25);
    QCOMPARE(g.cards()[Game::index(9, 4)], 1);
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
        f.game.pause();
    } else if (state == "showall") {
        f.findPairs(0, 2);
        f.game.showAll();
    } else if (state == "showallpaused") {
        f.game.pause();
        f.game.showAll();
    } else {
        f.findPairs(0, 25);
        QCOMPARE(f.presentCount(), 0);
    }
    f.host.events.clear();
    f.newGame();
    QCOMPARE(f.presentCount(), 50);
    QVERIFY(f.revealedPresent().isEmpty());
    QVERIFY(f.game.awaitingFirst());
    QVERIFY(f.game.canOpen());
    QVERIFY(!f.game.showingAll());
    QVERIFY(!f.game.paused());
    QVERIFY(!f.game.status().pausePanelVisible);
    QVERIFY(!f.game.status().pauseChecked);
    QVERIFY(f.game.status().pauseEnabled);
    QVERIFY(f.game.status().clockOn);
    QCOMPARE(f.game.shots(), 0);
    QCOMPARE(f.game.imagines(), 0);
    // The board is repainted (all backs) before the deal.
    QCOMPARE(f.host.events, QStringList{"repaint"});
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 5; ++r)
            QCOMPARE(f.game.cellView(c, r), back());
}

void BoardTest::newGameSinglePlayerFigures() {
    RecordingHost host;
    ScriptedRandom random;
    Game g(host, random);
    host.game = &g;
    // Nothing written before the first New game: the labels keep the layout's captions.
    QVERIFY(!g.status().seconds && !g.status().shots && !g.status().score && !g.status().imagines);
    QCOMPARE(g.status().players[0].shows, game::PlayerLine::Shows::Layout);
    g.newGame();
    QCOMPARE(g.status().seconds, 0);
    QCOMPARE(g.status().shots, 0);
    QCOMPARE(g.status().score, 0);
    QVERIFY(!g.status().finalScore);
    QCOMPARE(g.status().imagines, 0);
    QCOMPARE(g.status().progress, 0);
}

void BoardTest::drawingChoice() {
    GameFixture f; // cell 9 holds face 10, cell 0 face 1
    QCOMPARE(f.game.cellView(1, 4), back());
    f.left(9);
    QCOMPARE(f.game.cellView(1, 4), face(10));
    f.left(0);
    QCOMPARE(f.game.cellView(0, 0), face(1));
    f.right(0);
    f.findPairs(2, 1); // cells 2 and 27 removed
    QCOMPARE(f.game.cellView(0, 2), empty());
    f.left(3);
    f.game.pause();
    // Paused: backs everywhere, also the open card and the empty place.
    QCOMPARE(f.game.cellView(0, 3), back());
    QCOMPARE(f.game.cellView(0, 2), back());
    f.game.pause();
    QCOMPARE(f.game.cellView(0, 3), face(4));
    f.game.showAll();
    QCOMPARE(f.game.cellView(0, 2), empty()); // removed stays empty
    QCOMPARE(f.game.cellView(9, 4), face(25));
}

// The last pair leaves the board with its cards face up; the empty place shows.
void BoardTest::removeOpenPairLeavesRevealed() {
    GameFixture f;
    f.findPairs(0, 7);
    f.findPairs(8, 17);
    f.left(7);
    f.left(32);
    QVERIFY(f.game.over());
    QVERIFY(!f.game.present(7));
    QVERIFY(!f.game.present(32));
    QVERIFY(f.game.revealed(7));
    QCOMPARE(f.game.cellView(1, 2), empty());
}

QTEST_GUILESS_MAIN(BoardTest)
#include "tst_board.moc"
