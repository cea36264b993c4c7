// SPDX-License-Identifier: GPL-3.0-or-later
// The words, pictures and cells the view makes of the figures the game hands over: the status line, the
// player panel, the picture of each cell and the board's hit test.
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/statustext.h"

#include <QtTest>

using game::CellShows;
using game::PlayerLine;
using ui::DrawGrid;
namespace statustext = ui::statustext;

Q_DECLARE_METATYPE(game::Status)

class ViewTextsTest : public QObject {
    Q_OBJECT
private slots:
    void statusLine_data();
    void statusLine();
    void playerPanel_data();
    void playerPanel();
    void cellPictures_data();
    void cellPictures();
    void hitTest_data();
    void hitTest();
};

namespace {

game::Status figures(qint32 seconds, qint32 shots, qint32 score, qint32 imagines, bool final = false) {
    game::Status s;
    s.seconds = seconds;
    s.shots = shots;
    s.score = score;
    s.imagines = imagines;
    s.finalScore = final;
    return s;
}

} // namespace

void ViewTextsTest::statusLine_data() {
    QTest::addColumn<game::Status>("status");
    QTest::addColumn<QStringList>("texts"); // time, moves, score, pairs
    QTest::newRow("nothing written yet: the layout's captions")
        << game::Status{} << QStringList{"Seconds: 0", "Total shots: 0", "Score: 0", "Imagines found: 0/25"};
    QTest::newRow("a new game") << figures(0, 0, 0, 0)
                                << QStringList{"Секунды: 0", "Всего ходов: 0", "Очки: 0", "Найдено: 0/25"};
    QTest::newRow("running") << figures(40, 20, 5000, 10)
                             << QStringList{"Секунды: 40", "Всего ходов: 20", "Очки: 5000", "Найдено: 10/25"};
    QTest::newRow("finished: the score in the layout's words")
        << figures(60, 25, 6666, 25, true)
        << QStringList{"Секунды: 60", "Всего ходов: 25", "Score: 6666", "Найдено: 25/25"};
    QTest::newRow("large figures as plain decimals")
        << figures(2147483647, 100000, 10000000, 0)
        << QStringList{"Секунды: 2147483647", "Всего ходов: 100000", "Очки: 10000000", "Найдено: 0/25"};
    game::Status ticked; // a tick before the first New game writes the time and the score only
    ticked.seconds = 1;
    ticked.score = 0;
    QTest::newRow("a tick before the first game")
        << ticked << QStringList{"Секунды: 1", "Total shots: 0", "Очки: 0", "Imagines found: 0/25"};
}

void ViewTextsTest::statusLine() {
    QFETCH(game::Status, status);
    QFETCH(QStringList, texts);
    QCOMPARE((QStringList{statustext::seconds(status), statustext::shots(status), statustext::score(status),
                          statustext::imagines(status)}),
             texts);
}

void ViewTextsTest::playerPanel_data() {
    QTest::addColumn<game::Status>("status");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("before any game of several players")
        << game::Status{} << QStringList{"Игрок 1: 0", "Игрок 2: 0", "Игрок 3: 0", "Игрок 4: 0"};
    game::Status two;
    two.players = {
        PlayerLine{PlayerLine::Shows::Player, "Аня", 12}, PlayerLine{PlayerLine::Shows::Player, "Боря", 0},
        PlayerLine{PlayerLine::Shows::NoPlayer, {}, 0}, PlayerLine{PlayerLine::Shows::NoPlayer, {}, 0}};
    QTest::newRow("two players") << two << QStringList{"Аня: 12", "Боря: 0", "Нет игрока", "Нет игрока"};
    game::Status unnamed;
    unnamed.players = {PlayerLine{PlayerLine::Shows::Player, {}, 0},
                       PlayerLine{PlayerLine::Shows::Player, {}, 3},
                       PlayerLine{PlayerLine::Shows::Player, "Вика", 25},
                       PlayerLine{PlayerLine::Shows::Player, "Гена Ген", 1}};
    QTest::newRow("names never given, four players")
        << unnamed << QStringList{": 0", ": 3", "Вика: 25", "Гена Ген: 1"};
}

void ViewTextsTest::playerPanel() {
    QFETCH(game::Status, status);
    QFETCH(QStringList, texts);
    QStringList shown;
    for (int p = 1; p <= 4; ++p)
        shown << statustext::player(status, p);
    QCOMPARE(shown, texts);
}

void ViewTextsTest::cellPictures_data() {
    QTest::addColumn<int>("shows");
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("picture");
    QTest::newRow("back") << int(CellShows::Back) << 0 << "DECK1";
    QTest::newRow("empty place") << int(CellShows::Empty) << 0 << "EMPTY";
    QTest::newRow("first face") << int(CellShows::Face) << 1 << "BMP1";
    QTest::newRow("face 10") << int(CellShows::Face) << 10 << "BMP10";
    QTest::newRow("last face") << int(CellShows::Face) << 47 << "BMP47";
}

void ViewTextsTest::cellPictures() {
    QFETCH(int, shows);
    QFETCH(int, face);
    QFETCH(QString, picture);
    QCOMPARE(DrawGrid::pictureName({CellShows(shows), face}), picture);
}

void ViewTextsTest::hitTest_data() {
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

void ViewTextsTest::hitTest() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, col);
    QFETCH(int, row);
    const game::Cell cell = DrawGrid::MouseToCell(x, y);
    QCOMPARE(cell.col, col);
    QCOMPARE(cell.row, row);
}

QTEST_GUILESS_MAIN(ViewTextsTest)
#include "tst_viewtexts.moc"
