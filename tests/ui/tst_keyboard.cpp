// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamefixture.h"
#include "support/program.h"
#include "ui/accessibility/boardnarrator.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/focusstyle.h"
#include "ui/widgets/resources.h"
#include "ui/windows/bpform.h"
#include "ui/windows/mainform.h"
#include "ui/windows/qhelpform.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

using game::Game;
using ui::DrawGrid;

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sequences_data();
    void sequences();
    void keysHandOnTheFramedCell();
    void boardHasFocusAndMenuKeysStillWork();
    void frameDrawnOnlyWhenShownAndNotPaused();
    void mouseOnlyGameShowsOnlyThePictures_data();
    void mouseOnlyGameShowsOnlyThePictures();
    void accessibleCells();
    void statusAndPlayerPanelAreReadable();
    void focusedButtonStandsOut();
    void keysAreToldOnceAtTheFirstFocus();
    void menuLettersUnderlinedWhileAltIsHeld();
    void statusKeyTellsTheFinalState_data();
    void statusKeyTellsTheFinalState();
    void boardTellsItsNarration_data();
    void boardTellsItsNarration();
    void buttonBandOnlyForTheKeyboard();
    void helpTabsAndTableRowsShowTheFocus();

private:
    // Cells 2k and 2k+1 (0 and 1, 2 and 3 ... in column order) hold the same face.
    void dealKnownPairs() {
        Game &g = program->MainForm->game();
        std::array<qint32, Game::CellCount> cards{};
        for (int i = 0; i < Game::CellCount; ++i)
            cards[size_t(i)] = i / 2 + 1;
        g.dealForTest(cards);
    }
    void press(const QString &sequence);
    DrawGrid *board() { return program->MainForm->board(); }
    static int bandPixels(QWidget *b) {
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == ui::FocusStyle::bandColour();
        return n;
    }
    QImage cellImage(const QImage &board, int col, int row) {
        return board.copy(col * 54, row * 54, 54, 54).convertToFormat(QImage::Format_RGB32);
    }
    testsupport::ProgramFixture program;
};

void KeyboardTest::initTestCase() {
    ui::initApplication(*qApp);
}

void KeyboardTest::init() {
    QVERIFY(program.start(testsupport::ProgramFixture::Show::Active));
    // Must follow start(), since it writes into the running main form's game. If start() fails,
    // QVERIFY returns before this line.
    dealKnownPairs();
}

void KeyboardTest::cleanup() {
    program.stop();
}

// Words: R L U D arrows, Sp Space, En Return, KEn keypad Enter, Bk Backspace, P the Pause command,
// S show all cards.
void KeyboardTest::press(const QString &sequence) {
    const QHash<QString, Qt::Key> keys = {
        {"R", Qt::Key_Right},  {"L", Qt::Key_Left},    {"U", Qt::Key_Up},      {"D", Qt::Key_Down},
        {"Sp", Qt::Key_Space}, {"En", Qt::Key_Return}, {"KEn", Qt::Key_Enter}, {"Bk", Qt::Key_Backspace}};
    // Words are separated by spaces and played strictly in order. P and S trigger their menu
    // actions directly, so they do not depend on a shortcut or on the focus; the other words are
    // real key clicks on the board.
    for (const QString &w : sequence.split(' ', Qt::SkipEmptyParts)) {
        if (w == "P")
            program->MainForm->findChild<QAction *>("Pause1")->trigger();
        else if (w == "S")
            program->MainForm->findChild<QAction *>("ShowAllCards1")->trigger();
        else if (keys.contains(w))
            QTest::keyClick(board(), keys.value(w), w == "KEn" ? Qt::KeypadModifier : Qt::NoModifier);
        else
            QFAIL(qPrintable("unknown word " + w));
    }
}

// Qt Test pairs this with sequences() by the _data suffix. A move is counted when Backspace
// settles two open cards, not when the second one opens: "Sp R Sp Bk" gives one shot, "Sp R Sp R
// Sp" none.
void KeyboardTest::sequences_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QList<int>>("revealed"); // cells face up and on the board, in column order
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("shots");
    QTest::addColumn<int>("frame"); // the framed cell

    QTest::newRow("space opens the first card at once") << "Sp" << QList<int>{0} << 50 << 0 << 0;
    QTest::newRow("first arrow moves the frame") << "R" << QList<int>{} << 50 << 0 << 5;
    QTest::newRow("return opens") << "D En" << QList<int>{1} << 50 << 0 << 1;
    QTest::newRow("keypad enter opens") << "KEn" << QList<int>{0} << 50 << 0 << 0;
    // Left from column 0 wraps to column 9 in the same row: 9 * 5 + 0 = 45.
    QTest::newRow("wrap at the left edge") << "L" << QList<int>{} << 50 << 0 << 45;
    QTest::newRow("wrap at the right edge") << "L R" << QList<int>{} << 50 << 0 << 0;
    QTest::newRow("wrap at the top") << "U" << QList<int>{} << 50 << 0 << 4;
    QTest::newRow("wrap at the bottom") << "U D" << QList<int>{} << 50 << 0 << 0;
    QTest::newRow("a whole row round") << "R R R R R R R R R R" << QList<int>{} << 50 << 0 << 0;
    QTest::newRow("same card twice") << "Sp Sp" << QList<int>{0} << 50 << 0 << 0;
    QTest::newRow("backspace with one open") << "Sp Bk" << QList<int>{0} << 50 << 0 << 0;
    QTest::newRow("backspace turns two back") << "Sp R Sp Bk" << QList<int>{} << 50 << 1 << 5;
    QTest::newRow("third card while two open") << "Sp R Sp R Sp" << QList<int>{0, 5} << 50 << 0 << 10;
    // Cells 0 and 1 match, so Backspace removes both and 48 cards stay; the frame remains on the
    // now empty cell 1.
    QTest::newRow("a pair leaves the board") << "Sp D Sp Bk" << QList<int>{} << 48 << 1 << 1;
    QTest::newRow("space on an empty place") << "Sp D Sp Bk Sp U Sp" << QList<int>{} << 48 << 1 << 0;
    // P stands at both ends because it toggles: the keys between fall in the pause, and the second
    // P resumes. The frame is still on 0, so the arrows were dropped and not saved up.
    QTest::newRow("pause: arrows and releases ignored")
        << "Sp P R Sp Bk D En P" << QList<int>{0} << 50 << 0 << 0;
    QTest::newRow("play on after the pause") << "Sp P P D Sp" << QList<int>{0, 1} << 50 << 0 << 1;
    // The arrow still moves the frame to cell 5, but Space and Backspace change nothing. The
    // lambda builds the expected list of all cells, 0 to 49.
    QTest::newRow("after show all nothing works") << "Sp S R Sp Bk" << [] {
        QList<int> all;
        for (int i = 0; i < Game::CellCount; ++i)
            all << i;
        return all;
    }() << 50 << 0 << 5;
}

void KeyboardTest::sequences() {
    QFETCH(QString, sequence);
    QFETCH(QList<int>, revealed);
    QFETCH(int, present);
    QFETCH(int, shots);
    QFETCH(int, frame);
    press(sequence);
    const Game &g = program->MainForm->game();
    QList<int> open;
    int onBoard = 0;
    for (int i = 0; i < Game::CellCount; ++i) {
        onBoard += g.present(i);
        if (g.present(i) && g.revealed(i))
            open << i;
    }
    QCOMPARE(open, revealed);
    QCOMPARE(onBoard, present);
    QCOMPARE(g.shots(), shots);
    QVERIFY(board()->frameShown());
    QCOMPARE(Game::index(board()->frameCell().col, board()->frameCell().row), frame);
}

// The keys hand the framed cell on as it is; no pixels and no hit test stand between them and the rules.
void KeyboardTest::keysHandOnTheFramedCell() {
    QSignalSpy keys(board(), &DrawGrid::keyUp);
    QSignalSpy mouse(board(), &DrawGrid::mouseUp);
    press("D R R Sp Bk L En");
    QCOMPARE(keys.count(), 3);
    QCOMPARE(mouse.count(), 0);
    QCOMPARE(keys.at(0).at(0).value<game::MouseButton>(), game::MouseButton::Left);
    QCOMPARE(keys.at(0).at(1).value<game::Cell>(), (game::Cell{2, 1}));
    QCOMPARE(keys.at(1).at(0).value<game::MouseButton>(), game::MouseButton::Right);
    QCOMPARE(keys.at(1).at(1).value<game::Cell>(), (game::Cell{2, 1}));
    QCOMPARE(keys.at(2).at(0).value<game::MouseButton>(), game::MouseButton::Left);
    QCOMPARE(keys.at(2).at(1).value<game::Cell>(), (game::Cell{1, 1}));
    QVERIFY(Game::onBoard(keys.at(2).at(1).value<game::Cell>()));
}

void KeyboardTest::boardHasFocusAndMenuKeysStillWork() {
    QVERIFY(board()->hasFocus());
    QTest::keyClick(board(), Qt::Key_F3);
    QVERIFY(program->MainForm->game().paused());
    QTest::keyClick(board(), Qt::Key_F3);
    QVERIFY(!program->MainForm->game().paused());
    QVERIFY(board()->hasFocus());
}

void KeyboardTest::frameDrawnOnlyWhenShownAndNotPaused() {
    const QImage back = QImage(ui::cardResourcePath("DECK1")).convertToFormat(QImage::Format_RGB32);
    // The board has the focus from the start, but shows no frame until a key is used on it.
    QVERIFY(board()->hasFocus());
    QVERIFY(!board()->frameDrawn());
    QCOMPARE(cellImage(board()->grab().toImage(), 0, 0), back);
    press("D R R");
    QVERIFY(board()->frameDrawn());
    QVERIFY(cellImage(board()->grab().toImage(), 2, 1) != back);
    QCOMPARE(cellImage(board()->grab().toImage(), 3, 1), back); // only the framed cell
    QCOMPARE(cellImage(board()->grab().toImage(), 0, 0), back);
    press("P");
    QVERIFY(!board()->frameDrawn());
    QCOMPARE(cellImage(board()->grab().toImage(), 2, 1), back);
    press("P");
    QVERIFY(cellImage(board()->grab().toImage(), 2, 1) != back);
    // The frame goes with the focus and comes back with it, where it was.
    board()->clearFocus();
    QVERIFY(!board()->frameDrawn());
    QCOMPARE(cellImage(board()->grab().toImage(), 2, 1), back);
    board()->setFocus(Qt::TabFocusReason);
    QVERIFY(board()->frameDrawn());
    QVERIFY(cellImage(board()->grab().toImage(), 2, 1) != back);
    // A mouse press hides it again, a new game keeps it hidden, the next key brings it back.
    QTest::mouseClick(board(), Qt::RightButton, {}, QPoint(400, 200));
    QVERIFY(!board()->frameDrawn());
    QCOMPARE(cellImage(board()->grab().toImage(), 2, 1), back);
    program->MainForm->findChild<QAction *>("New1")->trigger();
    QVERIFY(!board()->frameDrawn());
    press("L R");
    QVERIFY(board()->frameDrawn());
    program->MainForm->findChild<QAction *>("New1")->trigger();
    QVERIFY(board()->frameDrawn());
    // The framed card is told to readers whether or not the frame is drawn.
    QTest::mouseClick(board(), Qt::RightButton, {}, QPoint(400, 200));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(board());
    QCOMPARE(iface->focusChild(), iface->child(DrawGrid::accessibleIndex(2, 1)));
}

void KeyboardTest::mouseOnlyGameShowsOnlyThePictures_data() {
    QTest::addColumn<QList<QPoint>>("clicks"); // a left click on the cell (col, row), (-1, -1) a right one
    QTest::newRow("first card") << QList<QPoint>{{0, 0}};
    QTest::newRow("a pair taken off") << QList<QPoint>{{0, 0}, {0, 1}, {-1, -1}};
    QTest::newRow("a miss turned back") << QList<QPoint>{{0, 0}, {2, 4}, {-1, -1}, {9, 4}};
    QTest::newRow("two open") << QList<QPoint>{{1, 0}, {2, 0}};
}

// The player who never touches the keyboard sees every cell exactly as its picture, whatever the game did.
void KeyboardTest::mouseOnlyGameShowsOnlyThePictures() {
    QFETCH(QList<QPoint>, clicks);
    const auto picture = [](const QString &name) {
        return QImage(ui::cardResourcePath(name)).convertToFormat(QImage::Format_RGB32);
    };
    const auto everyCellIsItsPicture = [&] {
        const QImage shown = board()->grab().toImage();
        for (int c = 0; c < Game::Columns; ++c)
            for (int r = 0; r < Game::Rows; ++r)
                if (cellImage(shown, c, r) != picture(board()->cellPictureName(c, r)))
                    return false;
        return true;
    };
    QVERIFY(everyCellIsItsPicture());
    for (const QPoint &cell : clicks) {
        if (cell.x() < 0)
            QTest::mouseClick(board(), Qt::RightButton, {}, QPoint(300, 100));
        else
            QTest::mouseClick(board(), Qt::LeftButton, {}, QPoint(cell.x() * 54 + 27, cell.y() * 54 + 27));
        QVERIFY(everyCellIsItsPicture());
    }
    program->MainForm->findChild<QAction *>("New1")->trigger();
    QVERIFY(everyCellIsItsPicture());
    // One arrow later the frame is there.
    press("R");
    QVERIFY(board()->frameDrawn());
    QVERIFY(!everyCellIsItsPicture());
}

// Follows one card through its spoken states: face down, open, hidden by the pause, removed. The
// names count cards and rows from one, so cell (2, 1) is card 3 of row 2.
void KeyboardTest::accessibleCells() {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(board());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->childCount(), 50);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Игровое поле"));
    const int cell = DrawGrid::accessibleIndex(2, 1); // the third card of the second row
    QAccessibleInterface *c = iface->child(cell);
    QVERIFY(c);
    // Child and index must be inverse to each other, and later checks compare interface pointers,
    // so the board has to return the same object for the same cell each time.
    QCOMPARE(iface->indexOfChild(c), cell);
    QCOMPARE(c->parent(), iface);
    QCOMPARE(c->role(), QAccessible::ListItem);
    QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Карта 3, ряд 2: рубашкой вверх"));
    // The focused board has its first card framed from the start.
    QCOMPARE(iface->focusChild(), iface->child(0));
    QVERIFY(iface->child(0)->state().focused);

    // Cell (2, 1) is index 11 in column order; its mate is 10, face 6, the fox.
    press("D R R Sp");
    QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Карта 3, ряд 2: открыта: лиса"));
    QCOMPARE(iface->focusChild(), c);
    QVERIFY(c->state().focused);
    QVERIFY(!iface->child(cell + 1)->state().focused);
    QCOMPARE(iface->text(QAccessible::Description), c->text(QAccessible::Name));
    press("P"); // a paused board gives no picture away
    QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Карта 3, ряд 2: рубашкой вверх"));
    // P resumes, U moves from cell 11 to its mate 10, Space opens it and Backspace removes the
    // pair, so both names change.
    press("P U Sp Bk");
    QCOMPARE(c->text(QAccessible::Name), QStringLiteral("Карта 3, ряд 2: убрана"));
    QCOMPARE(iface->child(DrawGrid::accessibleIndex(2, 0))->text(QAccessible::Name),
             QStringLiteral("Карта 3, ряд 1: убрана"));
    QCOMPARE(iface->child(49)->text(QAccessible::Name), QStringLiteral("Карта 10, ряд 5: рубашкой вверх"));
    // Valid children are 0 to 49; one past the end yields null.
    QCOMPARE(iface->child(50), nullptr);
}

void KeyboardTest::statusAndPlayerPanelAreReadable() {
    // Two unmatched cards settled by Backspace make exactly one move, which the shots label must
    // show below.
    press("Sp R Sp Bk");
    for (const char *name :
         {"TimeLabel", "ShotsLabel", "ScoreLabel", "ImaginesLabel", "lbPlayer1", "lbPlayer4"}) {
        auto *label = program->MainForm->findChild<QLabel *>(name);
        QVERIFY2(label, name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
        QVERIFY2(iface, name);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        // Without this, an empty label and an empty accessible name would pass as equal.
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(iface->text(QAccessible::Name), label->text());
    }
    auto *shots = QAccessible::queryAccessibleInterface(program->MainForm->findChild<QLabel *>("ShotsLabel"));
    QCOMPARE(shots->text(QAccessible::Name), QStringLiteral("Всего ходов: 1"));
}

void KeyboardTest::focusedButtonStandsOut() {
    // The best players window: a reset button and OK on the blue gradient.
    records::Settings settings;
    ui::TBPForm window(settings);
    ui::TBPForm *table = &window;
    table->show();
    QVERIFY(QTest::qWaitForWindowActive(table));
    const QList<QPushButton *> buttons = table->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    for (QPushButton *focused : buttons) {
        focused->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_Tab);
        QTest::keyClick(table, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), focused);
        for (QPushButton *b : buttons) {
            const int n = bandPixels(b);
            // The band goes right round the button, two pixels wide.
            if (b == focused)
                QVERIFY2(n >= 2 * (b->width() + b->height()), qPrintable(b->objectName()));
            else
                QCOMPARE(n, 0);
        }
    }
}

void KeyboardTest::keysAreToldOnceAtTheFirstFocus() {
    const QString hint =
        QStringLiteral("Стрелки - выбор карты, Пробел - открыть, Backspace - закрыть, F4 - счёт");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(board());
    // The board took the focus as the window opened: its framed card carries the keys, the other cards not.
    QCOMPARE(iface->child(0)->text(QAccessible::Description), hint);
    QCOMPARE(iface->child(1)->text(QAccessible::Description), QString());
    QCOMPARE(iface->text(QAccessible::Description),
             QStringLiteral("Карта 1, ряд 1: рубашкой вверх. ") + hint);
    // Once the player has moved the frame the keys are known: not said again, nor at the next focus.
    press("R");
    QCOMPARE(iface->child(1)->text(QAccessible::Description), QString());
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Карта 2, ряд 1: рубашкой вверх"));
    board()->clearFocus();
    board()->setFocus(Qt::TabFocusReason);
    QCOMPARE(iface->child(1)->text(QAccessible::Description), QString());
}

// The menu bar looks as without access keys, until Alt is held; Alt and the letter open the menu.
void KeyboardTest::menuLettersUnderlinedWhileAltIsHeld() {
    QMenuBar *bar = program->MainForm->menuBar();
    const QImage plain = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::keyPress(board(), Qt::Key_Alt);
    const QImage held = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(held != plain);
    QTest::keyRelease(board(), Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(bar->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    // The same bar drawn from captions without access keys.
    QMenuBar same;
    same.setFont(bar->font());
    for (QAction *a : bar->actions())
        same.addMenu(QString(a->text()).remove('&'));
    same.resize(bar->size());
    QCOMPARE(same.grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    for (const char *menu : {"Game1", "Options1", "Help1"}) {
        auto *m = program->MainForm->findChild<QMenu *>(menu);
        QVERIFY(m);
        const QChar letter = m->title().at(1).toUpper();
        QTest::sendKeyEvent(QTest::Click, board(), Qt::Key(letter.unicode()), QString(letter),
                            Qt::AltModifier);
        QTRY_VERIFY(m->isVisible());
        m->close();
        QTRY_VERIFY(!m->isVisible());
    }
}

void KeyboardTest::statusKeyTellsTheFinalState_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("pairs"); // found before F4
    QTest::addColumn<QString>("said");
    QTest::newRow("single, playing") << 1 << 3 << "Секунды: 0. Всего ходов: 3. Очки: 0. Найдено: 3/25";
    QTest::newRow("single, finished") << 1 << 25
                                      << "Игра окончена. Секунды: 0. Всего ходов: 25. Очки: "
                                         "10000000. Найдено: 25/25. Новая игра - F2";
    QTest::newRow("two, playing") << 2 << 3 << "Аня: 3. Боря: 0. Ходит Аня";
    QTest::newRow("two, finished") << 2 << 25 << "Игра окончена. Аня: 25. Боря: 0. Новая игра - F2";
}

// F4 after the last pair says the game is over and its result, in Russian, and no player on turn.
void KeyboardTest::statusKeyTellsTheFinalState() {
    QFETCH(int, players);
    QFETCH(int, pairs);
    QFETCH(QString, said);
    GameFixture f(players);
    DrawGrid grid(f.game);
    ui::BoardNarrator narrator(grid);
    f.findPairs(0, pairs);
    QCOMPARE(narrator.statusSummary(), said);
}

void KeyboardTest::boardTellsItsNarration_data() {
    QTest::addColumn<QString>("before"); // "paused", "given up" or nothing
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("refusals"); // DrawGrid::KeyRefusal, in order
    QTest::addColumn<int>("statusAsks");
    const int space = Qt::Key_Space, back = Qt::Key_Backspace;
    using R = DrawGrid::KeyRefusal;
    QTest::newRow("turn back, none open") << "" << QList<int>{back} << QList<int>{int(R::NoCardOpen)} << 0;
    QTest::newRow("turn back, one open")
        << "" << QList<int>{space, back} << QList<int>{int(R::OneCardOpen)} << 0;
    QTest::newRow("open two, turn them back")
        << "" << QList<int>{space, Qt::Key_Down, space, back} << QList<int>{} << 0;
    QTest::newRow("paused") << "paused" << QList<int>{space, back}
                            << QList<int>{int(R::Paused), int(R::Paused)} << 0;
    QTest::newRow("given up") << "given up" << QList<int>{space, back, Qt::Key_Enter}
                              << QList<int>(3, int(R::GivenUp)) << 0;
    QTest::newRow("F4") << "" << QList<int>{Qt::Key_F4, Qt::Key_F4} << QList<int>{} << 2;
}

// The board says nothing itself: what its keys meant goes out through its signals, one for each key that
// changed nothing (with the reason), one for each F4, so the narration above it can say them.
void KeyboardTest::boardTellsItsNarration() {
    QFETCH(QString, before);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, refusals);
    QFETCH(int, statusAsks);
    GameFixture f;
    DrawGrid grid(f.game);
    connect(&grid, &DrawGrid::keyUp, &grid, [&](game::MouseButton button, game::Cell cell) {
        if (button == game::MouseButton::Left)
            f.game.open(cell);
        else if (button == game::MouseButton::Right)
            f.game.turnBack();
    });
    QList<int> told;
    connect(&grid, &DrawGrid::keyRefused, &grid, [&](DrawGrid::KeyRefusal why) { told << int(why); });
    QSignalSpy asked(&grid, &DrawGrid::statusAsked);
    if (before == QLatin1String("paused"))
        f.game.pause();
    else if (before == QLatin1String("given up"))
        f.game.showAll();
    for (int key : keys)
        QTest::keyClick(&grid, Qt::Key(key));
    QCOMPARE(told, refusals);
    QCOMPARE(asked.count(), statusAsks);
}

// A dialog opened with the mouse shows no band until the keyboard is used in it; one opened by a key
// shows it at once; a mouse press hides it again.
void KeyboardTest::buttonBandOnlyForTheKeyboard() {
    records::Settings settings;
    ui::TBPForm table(settings);
    auto *ok = table.findChild<QPushButton *>("BitBtn1");
    QVERIFY(ok);
    const auto openAfter = [&](bool key) {
        table.hide();
        if (key)
            QTest::keyClick(board(), Qt::Key_F4);
        else
            QTest::mouseClick(board(), Qt::RightButton, {}, QPoint(10, 10));
        table.show();
        QVERIFY(QTest::qWaitForWindowActive(&table));
        QApplication::setActiveWindow(&table);
        ok->setFocus();
        QTRY_VERIFY(ok->hasFocus());
    };
    openAfter(false);
    QCOMPARE(bandPixels(ok), 0);
    QTest::keyClick(&table, Qt::Key_Tab);
    QTest::keyClick(&table, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(bandPixels(ok) > 0);
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(bandPixels(ok), 0);
    // Shown again with the mouse: hidden, though the keyboard was used at the last showing.
    QTest::keyClick(&table, Qt::Key_Tab);
    QTest::keyClick(&table, Qt::Key_Backtab);
    openAfter(false);
    QCOMPARE(bandPixels(ok), 0);
    openAfter(true);
    QVERIFY(bandPixels(ok) > 0);
}

// Tab from OK reaches the help's tabs and the table's rows; each shows the band where the focus is.
void KeyboardTest::helpTabsAndTableRowsShowTheFocus() {
    ui::TQHelpForm help;
    help.show();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    auto *tabs = help.findChild<QTabBar *>();
    QVERIFY(tabs);
    QCOMPARE(bandPixels(tabs), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(tabs->hasFocus());
    QVERIFY2(bandPixels(tabs) >= 2 * tabs->tabRect(tabs->currentIndex()).width(),
             qPrintable(QString::number(bandPixels(tabs))));
    QTest::keyClick(tabs, Qt::Key_Left);
    QVERIFY(bandPixels(tabs) > 0);
    // The texts are named by their pages' headings.
    QAccessibleInterface *memo = QAccessible::queryAccessibleInterface(help.findChild<QTextEdit *>("Memo3"));
    QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Правила игры Zapomnik."));
    help.hide();

    records::Settings settings;
    ui::TBPForm table(settings);
    table.show();
    QVERIFY(QTest::qWaitForWindowActive(&table));
    QWidget *places = table.findChild<QWidget *>("Places");
    QVERIFY(places);
    QCOMPARE(bandPixels(places), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLabel *first = table.findChild<QLabel *>("o1");
    QTRY_VERIFY(first->hasFocus());
    // Round the whole row, from the place to the score.
    const QImage shown = places->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y = first->y() - 3;
    int across = 0;
    for (int x = 0; x < shown.width(); ++x)
        across += shown.pixelColor(x, y) == ui::FocusStyle::bandColour();
    QVERIFY2(across > 300, qPrintable(QString::number(across)));
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(table.findChild<QLabel *>("o2")->hasFocus());
    const QImage next = places->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(next.pixelColor(100, y) != ui::FocusStyle::bandColour());
}

// Creates the application object before any slot runs, so initTestCase() can use qApp.
QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
