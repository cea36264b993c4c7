// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ranking.h"

#include <QtTest>

// insertResult takes one player at a time into a list that is already in order, so the order of
// the calls decides ties: the player entered first stays above later ones with as many pairs.
class RankingTest : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void emptyNamesAreKept();
};

namespace {
const QString Names[4] = {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три"),
                          QStringLiteral("Четыре")};
}

// Pairs per player, entered in player order, and the player numbers from top to bottom.
void RankingTest::order_data() {
    QTest::addColumn<QList<int>>("pairs");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("tie at the top keeps player order") << QList<int>{10, 10, 5} << QList<int>{1, 2, 3};
    QTest::newRow("later player with more goes first") << QList<int>{3, 12, 10} << QList<int>{2, 3, 1};
    QTest::newRow("three-way tie behind the winner") << QList<int>{6, 6, 6, 7} << QList<int>{4, 1, 2, 3};
    QTest::newRow("player without pairs") << QList<int>{0, 25} << QList<int>{2, 1};
    QTest::newRow("two players, first wins") << QList<int>{13, 12} << QList<int>{1, 2};
    QTest::newRow("rising counts reverse") << QList<int>{1, 2, 3, 19} << QList<int>{4, 3, 2, 1};
    // After 4 and 9 the list is 2, 1; the second 4 goes below the first, giving 2, 1, 3; then 8
    // goes between 9 and the 4s.
    QTest::newRow("tie in the middle") << QList<int>{4, 9, 4, 8} << QList<int>{2, 4, 1, 3};
}

void RankingTest::order() {
    QFETCH(QList<int>, pairs);
    QFETCH(QList<int>, expected);
    game::Ranking ranking;
    for (int i = 0; i < pairs.size(); ++i)
        game::insertResult(ranking, Names[i], pairs[i]);
    // Checked before the loop, which would otherwise read past the end of a short ranking.
    QCOMPARE(ranking.size(), pairs.size());
    for (int row = 0; row < expected.size(); ++row) {
        // Player numbers start at 1, Names and pairs at 0.
        const int player = expected[row];
        QCOMPARE(ranking[row].name, Names[player - 1]);
        QCOMPARE(ranking[row].pairs, pairs[player - 1]);
    }
}

// A player who closed the names window without confirming plays with an empty name; the line stays.
void RankingTest::emptyNamesAreKept() {
    // Two entries with equal names must stay separate lines, ordered by pairs alone.
    game::Ranking ranking;
    game::insertResult(ranking, QString(), 3);
    game::insertResult(ranking, QString(), 5);
    QCOMPARE(ranking, (game::Ranking{{QString(), 5}, {QString(), 3}}));
}

QTEST_GUILESS_MAIN(RankingTest)
#include "tst_ranking.moc"
