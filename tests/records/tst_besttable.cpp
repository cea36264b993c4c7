// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/besttable.h"
#include "records/statistics.h"
#include "support/collecterrors.h"

#include <QtTest>

using records::Qualification;
using records::Settings;

namespace {

using Collect = testsupport::CollectErrors;

Settings table(const QStringList &scores) {
    Settings s;
    for (int i = 0; i < 5; ++i) {
        s.topNames[i] = QStringLiteral("P%1").arg(i + 1);
        s.topScores[i] = scores[i];
        s.topShots[i] = QString::number(40 + i);
        s.topSeconds[i] = QString::number(100 + i);
    }
    s.wiseWords = QStringLiteral("старые слова");
    return s;
}

QStringList rows(const Settings &s) {
    QStringList out;
    for (int i = 0; i < 5; ++i)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(s.topNames[i], s.topScores[i], s.topShots[i], s.topSeconds[i]);
    return out;
}

} // namespace

class BestTableTest : public QObject {
    Q_OBJECT
private slots:
    // Scores 900, 800, 700, 600, 500 stored; each new score lands where it earns, equal ones below.
    void newEntry_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("after");
        const int none = int(Qualification::None), champion = int(Qualification::Champion),
                  place = int(Qualification::Place);
        QTest::newRow("1000 champion") << 1000 << champion << 1
                                       << QStringList{"Новый 1000 33 77", "P1 900 40 100", "P2 800 41 101",
                                                      "P3 700 42 102", "P4 600 43 103"};
        QTest::newRow("900 equals champion")
            << 900 << place << 2
            << QStringList{"P1 900 40 100", "Новый 900 33 77", "P2 800 41 101", "P3 700 42 102",
                           "P4 600 43 103"};
        QTest::newRow("800 equals second") << 800 << place << 3
                                           << QStringList{"P1 900 40 100", "P2 800 41 101", "Новый 800 33 77",
                                                          "P3 700 42 102", "P4 600 43 103"};
        QTest::newRow("700 equals third") << 700 << place << 4
                                          << QStringList{"P1 900 40 100", "P2 800 41 101", "P3 700 42 102",
                                                         "Новый 700 33 77", "P4 600 43 103"};
        QTest::newRow("600 equals fourth") << 600 << place << 5
                                           << QStringList{"P1 900 40 100", "P2 800 41 101", "P3 700 42 102",
                                                          "P4 600 43 103", "Новый 600 33 77"};
        QTest::newRow("650") << 650 << place << 4
                             << QStringList{"P1 900 40 100", "P2 800 41 101", "P3 700 42 102",
                                            "Новый 650 33 77", "P4 600 43 103"};
        QTest::newRow("550 overwrites fifth")
            << 550 << place << 5
            << QStringList{"P1 900 40 100", "P2 800 41 101", "P3 700 42 102", "P4 600 43 103",
                           "Новый 550 33 77"};
        QTest::newRow("500 equals fifth") << 500 << none << 0 << QStringList{};
        QTest::newRow("0") << 0 << none << 0 << QStringList{};
    }
    void newEntry() {
        QFETCH(int, score);
        QFETCH(int, kind);
        QFETCH(int, place);
        QFETCH(QStringList, after);
        Settings s = table({"900", "800", "700", "600", "500"});
        const Settings before = s;
        Collect errors;
        const auto q = records::qualify(s, score, errors);
        QVERIFY(q.has_value());
        QCOMPARE(int(*q), kind);
        if (*q == Qualification::Champion) {
            records::storeChampion(s, QStringLiteral("Новый"), QStringLiteral("новые слова"), score, 33, 77);
            QCOMPARE(s.wiseWords, QStringLiteral("новые слова"));
        } else if (*q == Qualification::Place) {
            QCOMPARE(records::storePlace(s, QStringLiteral("Новый"), score, 33, 77, errors), place);
            QCOMPARE(s.wiseWords, before.wiseWords);
        }
        if (!after.isEmpty())
            QCOMPARE(rows(s), after);
        QVERIFY(errors.messages.isEmpty());
    }

    // A result another window stored, put into the table as the file holds it now: by the same rules,
    // with the wise words only where it leads.
    void mergedEntry_data() {
        QTest::addColumn<bool>("champion");
        QTest::addColumn<int>("score");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("wise");
        const QString old = QStringLiteral("старые слова"), mine = QStringLiteral("новые слова");
        QTest::newRow("champion still leads")
            << true << 1000
            << QStringList{"Новый 1000 33 77", "P1 900 40 100", "P2 800 41 101", "P3 700 42 102",
                           "P4 600 43 103"}
            << mine;
        QTest::newRow("champion equal to the file's first goes below, without its words")
            << true << 900
            << QStringList{"P1 900 40 100", "Новый 900 33 77", "P2 800 41 101", "P3 700 42 102",
                           "P4 600 43 103"}
            << old;
        QTest::newRow("champion beaten meanwhile takes its place below")
            << true << 750
            << QStringList{"P1 900 40 100", "P2 800 41 101", "Новый 750 33 77", "P3 700 42 102",
                           "P4 600 43 103"}
            << old;
        QTest::newRow("place equal to a stored one goes below it")
            << false << 700
            << QStringList{"P1 900 40 100", "P2 800 41 101", "P3 700 42 102", "Новый 700 33 77",
                           "P4 600 43 103"}
            << old;
        QTest::newRow("place pushed out by other results") << false << 500 << QStringList{} << old;
        QTest::newRow("place leading the file's table keeps the table's words")
            << false << 950
            << QStringList{"Новый 950 33 77", "P1 900 40 100", "P2 800 41 101", "P3 700 42 102",
                           "P4 600 43 103"}
            << old;
    }
    void mergedEntry() {
        QFETCH(bool, champion);
        QFETCH(int, score);
        QFETCH(QStringList, after);
        QFETCH(QString, wise);
        Settings s = table({"900", "800", "700", "600", "500"});
        s.wiseWords = QStringLiteral("старые слова");
        const Settings before = s;
        const auto kind = champion ? records::Change::Kind::Champion : records::Change::Kind::Place;
        records::mergeEntry(s, records::Change::of(kind, 77, 33, score, QStringLiteral("Новый"),
                                                   QStringLiteral("новые слова")));
        QCOMPARE(rows(s), after.isEmpty() ? rows(before) : after);
        QCOMPARE(s.wiseWords, wise);
    }

    void freshTableFirstGame() {
        Settings s;
        records::resetTable(s);
        Collect errors;
        QCOMPARE(records::qualify(s, 0, errors), std::optional<Qualification>(Qualification::None));
        QCOMPARE(records::qualify(s, 1, errors), std::optional<Qualification>(Qualification::Champion));
        records::storeChampion(s, QStringLiteral("Я"), QString(), 1, 2, 3);
        QCOMPARE(rows(s), QStringList({"Я 1 2 3", "Нет имени 0 0 0", "Нет имени 0 0 0", "Нет имени 0 0 0",
                                       "Нет имени 0 0 0"}));
        QCOMPARE(s.wiseWords, QString());
    }

    void badStoredScoreStopsWithReport_data() {
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("message");
        QTest::newRow("first") << QStringList{"9x", "800", "700", "600", "500"} << 5000
                               << "'9x' is not a valid integer value.";
        QTest::newRow("fifth") << QStringList{"900", "800", "700", "600", ""} << 550
                               << "'' is not a valid integer value.";
    }
    void badStoredScoreStopsWithReport() {
        QFETCH(QStringList, scores);
        QFETCH(int, score);
        QFETCH(QString, message);
        const Settings s = table(scores);
        Collect errors;
        QVERIFY(!records::qualify(s, score, errors).has_value());
        QCOMPARE(errors.messages, QStringList{message});
    }

    void fifthNotConvertedWhenChampion() {
        const Settings s = table({"900", "800", "700", "600", "кривое"});
        Collect errors;
        QCOMPARE(records::qualify(s, 901, errors), std::optional<Qualification>(Qualification::Champion));
        QVERIFY(errors.messages.isEmpty());
    }

    void badScoreWhileChoosingThePlace() {
        // The search stops at the first stored score found lower, so a bad one below it is harmless.
        Settings s = table({"900", "800", "abc", "600", "500"});
        Collect errors;
        QCOMPARE(records::storePlace(s, QStringLiteral("N"), 850, 1, 1, errors), std::optional<int>(2));
        QVERIFY(errors.messages.isEmpty());

        s = table({"900", "800", "abc", "600", "500"});
        const Settings before = s;
        QVERIFY(!records::storePlace(s, QStringLiteral("N"), 650, 1, 1, errors).has_value());
        QCOMPARE(errors.messages, QStringList{QStringLiteral("'abc' is not a valid integer value.")});
        QCOMPARE(rows(s), rows(before));
    }

    void reset() {
        Settings s = table({"900", "800", "700", "600", "500"});
        records::resetTable(s);
        QCOMPARE(rows(s), QStringList({"Нет имени 0 0 0", "Нет имени 0 0 0", "Нет имени 0 0 0",
                                       "Нет имени 0 0 0", "Нет имени 0 0 0"}));
        QCOMPARE(s.wiseWords, QStringLiteral("Я люблю Zapomnik!"));
    }

    void averages_data() {
        QTest::addColumn<int>("games");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("shots");
        QTest::addColumn<int>("score");
        QTest::addColumn<QList<int>>("expected"); // seconds, shots, score
        QTest::newRow("no games") << 0 << 500 << 60 << 9000 << QList<int>{0, 0, 0};
        QTest::newRow("two games") << 2 << 301 << 75 << 2001 << QList<int>{150, 37, 1000};
        QTest::newRow("three games") << 3 << 100 << 0 << 0 << QList<int>{33, 0, 0};
        QTest::newRow("negative games") << -2 << 301 << 75 << 2001 << QList<int>{0, 0, 0};
        QTest::newRow("negative sum truncates to zero") << 2 << -301 << 0 << 0 << QList<int>{-150, 0, 0};
    }
    void averages() {
        QFETCH(int, games);
        QFETCH(int, seconds);
        QFETCH(int, shots);
        QFETCH(int, score);
        QFETCH(QList<int>, expected);
        Settings s;
        s.statGames = games;
        s.statSeconds = seconds;
        s.statShots = shots;
        s.statScore = score;
        const records::Averages a = records::averages(s);
        QCOMPARE((QList<int>{a.seconds, a.shots, a.score}), expected);
    }

    void countingAndSaturation() {
        Settings s;
        records::countFinishedGame(s, 120, 30, 2777);
        records::countFinishedGame(s, 60, 25, 6666);
        QCOMPARE((QList<int>{s.statGames, s.statSeconds, s.statShots, s.statScore}),
                 (QList<int>{2, 180, 55, 9443}));

        s.statScore = 2147483000;
        s.statGames = 2147483647;
        records::countFinishedGame(s, 1, 1, 1000);
        QCOMPARE(s.statScore, 2147483647);
        QCOMPARE(s.statGames, 2147483647);
        QCOMPARE(s.statSeconds, 181);

        records::resetStatistics(s);
        QCOMPARE((QList<int>{s.statGames, s.statSeconds, s.statShots, s.statScore}),
                 (QList<int>{0, 0, 0, 0}));
    }
};

QTEST_GUILESS_MAIN(BestTableTest)
#include "tst_besttable.moc"
