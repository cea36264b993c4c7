// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"
#include "support/cp1251.h"
#include "support/program.h"
#include "ui/app/startup.h"
#include "ui/support/e2e.h"
#include "ui/support/modal.h"
#include "ui/widgets/confirm.h"
#include "ui/widgets/drawgrid.h"
#include "ui/windows/mainform.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QWindow>
#include <QtTest>

using ui::TMainForm;

namespace {

int presentCount(const game::Game &g) {
    int n = 0;
    for (int i = 0; i < game::Game::CellCount; ++i)
        n += g.present(i);
    return n;
}

// One move of two different faces, turned back: a shot.
void turnBackTwoDifferent(game::Game &g) {
    int b = 1;
    while (g.cards()[size_t(b)] == g.cards()[0])
        ++b;
    g.open(game::Game::cellAt(0));
    g.open(game::Game::cellAt(b));
    g.turnBack();
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clientAreaAndWindow();
    void layout_data();
    void layout();
    void menu_data();
    void menu();
    void startingState();
    void mouseReleasesPlayThroughTheBoard();
    void otherButtonsPlayNothing();
    void pauseKeyAndDisabledCommand();
    void newGameKeyDealsAgain();
    void statusLabelsKeepTheSizeOfTheirText();
    void playerCountCommands();
    void closeFadesOutThroughEveryStep();
    void secondCloseDuringTheFadeIsRefused_data();
    void secondCloseDuringTheFadeIsRefused();
    void closeWhileTheGameOverBoxIsUp();
    void boxesComeOneByOne();
    void windowsAreModalToTheWholeProgram();
    void soundOptionLivesInTheSettings_data();
    void soundOptionLivesInTheSettings();

private:
    // The lookup is made at each call in the program running at that moment. A widget pointer kept
    // across program.stop() and program.start() would belong to the window that is gone.
    QWidget *child(const char *name) {
        return program->MainForm->findChild<QWidget *>(QString::fromLatin1(name));
    }
    QAction *action(const char *name) {
        return program->MainForm->findChild<QAction *>(QString::fromLatin1(name));
    }
    // The name must be that of an existing QLabel, because the result of the search is
    // dereferenced without a check.
    QString labelText(const char *name) {
        return program->MainForm->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    testsupport::ProgramFixture program;
};

// Runs once, before the first init(), on the application object that QTEST_MAIN creates, so the
// set-up is in place before any window is built.
void MainFormTest::initTestCase() {
    ui::initApplication(*qApp);
}

// Qt Test calls this before each data row too, so the 13 rows of menu() see 13 separate programs.
// If the start fails, the test function is not run.
void MainFormTest::init() {
    QVERIFY(program.start(testsupport::ProgramFixture::Show::Exposed));
}

void MainFormTest::cleanup() {
    testsupport::verifyModals();
    program.stop();
}

void MainFormTest::clientAreaAndWindow() {
    TMainForm *w = program->MainForm;
    QCOMPARE(w->centralWidget()->size(), QSize(551, 339));
    // The client area begins directly under the menu bar, so the bar takes its height from the
    // window and not from the 339 px of the board.
    QCOMPARE(w->centralWidget()->y(), w->menuBar()->height());
    // Equal minimum and maximum sizes are what makes the window impossible to resize; the missing
    // maximize button goes with that.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// Geometries are in the coordinates of each widget's parent, as QWidget::geometry() reports them.
// Hidden widgets such as PausePanel and MultiPanel are listed too: their places are set although
// they are not on screen at the start.
void MainFormTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("JvGradient1") << "JvGradient1" << QRect(0, 2, 551, 337);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(0, 0, 551, 2);
    QTest::newRow("Bevel3") << "Bevel3" << QRect(190, 285, 6, 45);
    QTest::newRow("Bevel2") << "Bevel2" << QRect(5, 285, 541, 46);
    QTest::newRow("DrawGrid1") << "DrawGrid1" << QRect(5, 12, 541, 270);
    QTest::newRow("PausePanel") << "PausePanel" << QRect(183, 121, 185, 41);
    QTest::newRow("ProgBar") << "ProgBar" << QRect(338, 310, 203, 16);
    QTest::newRow("MultiPanel") << "MultiPanel" << QRect(7, 287, 541, 46);
    // Children of the panels are placed relative to their panel.
    QTest::newRow("JvGradientHeaderPanel1") << "JvGradientHeaderPanel1" << QRect(2, 2, 181, 37);
    // The four bars form two columns, at x 93 and 363, and two rows 20 px apart, at y 5 and 25.
    QTest::newRow("ProgBar1") << "ProgBar1" << QRect(93, 5, 172, 16);
    QTest::newRow("ProgBar2") << "ProgBar2" << QRect(93, 25, 172, 16);
    QTest::newRow("ProgBar3") << "ProgBar3" << QRect(363, 5, 172, 16);
    QTest::newRow("ProgBar4") << "ProgBar4" << QRect(363, 25, 172, 16);
}

void MainFormTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget *w = program->MainForm->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
}

// An empty QKeySequence in a row demands that the item has no shortcut at all; it does not mean
// that the shortcut goes unchecked.
void MainFormTest::menu_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("New1") << "New1"
                          << "Новая" << QKeySequence(Qt::Key_F2) << false;
    QTest::newRow("Pause1") << "Pause1"
                            << "Пауза" << QKeySequence(Qt::Key_F3) << true;
    QTest::newRow("BestPlayers1") << "BestPlayers1"
                                  << "Лучшие игроки" << QKeySequence() << false;
    QTest::newRow("ShowAllCards1") << "ShowAllCards1"
                                   << "Показать все карты" << QKeySequence() << false;
    QTest::newRow("Statistics1") << "Statistics1"
                                 << "Статистика" << QKeySequence() << false;
    QTest::newRow("Exit1") << "Exit1"
                           << "Выход" << QKeySequence() << false;
    QTest::newRow("Sound1") << "Sound1"
                            << "Звук" << QKeySequence() << true;
    QTest::newRow("One1") << "One1"
                          << "Один" << QKeySequence() << true;
    QTest::newRow("Two1") << "Two1"
                          << "Два" << QKeySequence() << true;
    QTest::newRow("Three1") << "Three1"
                            << "Три" << QKeySequence() << true;
    QTest::newRow("Four1") << "Four1"
                           << "Четыре" << QKeySequence() << true;
    QTest::newRow("QuickHelp1") << "QuickHelp1"
                                << "Помощь" << QKeySequence(Qt::Key_F1) << false;
    QTest::newRow("About1") << "About1"
                            << "О программе..." << QKeySequence() << false;
}

void MainFormTest::menu() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);
    QAction *a = program->MainForm->findChild<QAction *>(name);
    QVERIFY2(a, qPrintable(name));
    // The text is compared whole, so a mnemonic ampersand in a caption would fail here.
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->isCheckable(), checkable);
}

void MainFormTest::startingState() {
    // The captions as shown, each with the letter Alt opens it by.
    QStringList menus;
    QList<QKeySequence> keys;
    for (QAction *a : program->MainForm->menuBar()->actions()) {
        menus << QString(a->text()).remove('&');
        keys << QKeySequence::mnemonic(a->text());
    }
    QCOMPARE(menus, (QStringList{"Игра", "Опции", "Помощь"}));
    QCOMPARE(keys, (QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key(0x418)),
                                        QKeySequence(Qt::ALT | Qt::Key(0x41e)),
                                        QKeySequence(Qt::ALT | Qt::Key(0x41f))}));
    QCOMPARE(labelText("TimeLabel"), QStringLiteral("Секунды: 0"));
    QCOMPARE(labelText("ShotsLabel"), QStringLiteral("Всего ходов: 0"));
    QCOMPARE(labelText("ScoreLabel"), QStringLiteral("Очки: 0"));
    QCOMPARE(labelText("ImaginesLabel"), QStringLiteral("Найдено: 0/25"));
    QVERIFY(!child("PausePanel")->isVisible());
    QVERIFY(!child("MultiPanel")->isVisible());
    QVERIFY(action("One1")->isChecked());
    QVERIFY(action("Pause1")->isEnabled());
    QVERIFY(!action("Pause1")->isChecked());
    QVERIFY(program->MainForm->clock().isActive());
    QCOMPARE(program->MainForm->clock().interval(), 1000);
    // A fresh board: 50 cards, face down.
    const ui::DrawGrid *board = program->MainForm->board();
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 5; ++r)
            QCOMPARE(board->cellPictureName(c, r), QStringLiteral("DECK1"));
    // The one reused card bitmap holds the last picture drawn: a card back.
    QCOMPARE(program->MainForm->board()->cardBitmap().size(), QSize(54, 54));
}

void MainFormTest::mouseReleasesPlayThroughTheBoard() {
    TMainForm *w = program->MainForm;
    game::Game &g = w->game();
    QWidget *grid = child("DrawGrid1");
    // Find two cells that differ and a pair.
    int a = 0, b = 1;
    while (g.cards()[b] == g.cards()[a])
        ++b;
    auto centre = [](int i) { return QPoint((i / 5) * 54 + 20, (i % 5) * 54 + 20); };
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(a));
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(b));
    QVERIFY(g.revealed(a) && g.revealed(b));
    // The right release acts wherever it is, even in the strip right of the last column.
    QTest::mouseClick(grid, Qt::RightButton, {}, QPoint(540, 5));
    QVERIFY(!g.revealed(a) && !g.revealed(b));
    QCOMPARE(labelText("ShotsLabel"), QStringLiteral("Всего ходов: 1"));
    int mate = 0;
    while (mate == a || g.cards()[mate] != g.cards()[a])
        ++mate;
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(a));
    QTest::mouseClick(grid, Qt::LeftButton, {}, centre(mate));
    QCOMPARE(labelText("ImaginesLabel"), QStringLiteral("Найдено: 1/25"));
    QCOMPARE(w->findChild<QProgressBar *>("ProgBar")->value(), 4);
    QTest::mouseClick(grid, Qt::RightButton, {}, centre(b));
    QVERIFY(!g.present(a) && !g.present(mate));
    QCOMPARE(labelText("ShotsLabel"), QStringLiteral("Всего ходов: 2"));
}

// The middle button neither opens a card nor turns a move back, over a card or anywhere else.
void MainFormTest::otherButtonsPlayNothing() {
    TMainForm *w = program->MainForm;
    game::Game &g = w->game();
    QWidget *grid = child("DrawGrid1");
    int b = 1;
    while (g.cards()[size_t(b)] == g.cards()[0])
        ++b;
    QTest::mouseClick(grid, Qt::MiddleButton, {}, e2e::cellCentre(0));
    QVERIFY(!g.revealed(0));
    QVERIFY(g.awaitingFirst() && g.canOpen());
    e2e::clickCell(grid, 0);
    e2e::clickCell(grid, b);
    QTest::mouseClick(grid, Qt::MiddleButton, {}, e2e::cellCentre(b));
    QTest::mouseClick(grid, Qt::MiddleButton, {}, QPoint(540, 5));
    QVERIFY(g.revealed(0) && g.revealed(b));
    QVERIFY(!g.canOpen());
    QCOMPARE(labelText("ShotsLabel"), QStringLiteral("Всего ходов: 0"));
}

void MainFormTest::pauseKeyAndDisabledCommand() {
    TMainForm *w = program->MainForm;
    w->activateWindow();
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(w->game().paused());
    QVERIFY(child("PausePanel")->isVisible());
    QVERIFY(action("Pause1")->isChecked());
    QVERIFY(!w->clock().isActive());
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(!w->game().paused());
    QVERIFY(!child("PausePanel")->isVisible());
    QVERIFY(w->clock().isActive());
    action("ShowAllCards1")->trigger();
    QVERIFY(!action("Pause1")->isEnabled());
    QTest::keyClick(w, Qt::Key_F3); // a disabled command ignores its shortcut
    QVERIFY(!w->game().paused());
    QVERIFY(!child("PausePanel")->isVisible());
    QVERIFY(!w->clock().isActive());
}

void MainFormTest::newGameKeyDealsAgain() {
    TMainForm *w = program->MainForm;
    w->activateWindow();
    for (int i = 0; i < 3; ++i)
        w->game().tick();
    QCOMPARE(labelText("TimeLabel"), QStringLiteral("Секунды: 3"));
    const auto before = w->game().cards();
    bool changed = false;
    for (int attempt = 0; attempt < 5 && !changed; ++attempt) {
        QTest::keyClick(w, Qt::Key_F2);
        changed = w->game().cards() != before;
    }
    QVERIFY(changed);
    QCOMPARE(labelText("TimeLabel"), QStringLiteral("Секунды: 0"));
}

// Each status label is as large as its text at every tick: when the number gains a digit, and when a
// shape of text comes again (the tenth second as the twentieth).
void MainFormTest::statusLabelsKeepTheSizeOfTheirText() {
    TMainForm *w = program->MainForm;
    const QStringList names = {"TimeLabel", "ShotsLabel", "ScoreLabel", "ImaginesLabel"};
    for (int tick = 0; tick < 25; ++tick) {
        if (tick == 5) // moves, so that the score has a value of its own
            for (int move = 0; move < 3; ++move)
                turnBackTwoDifferent(w->game());
        w->game().tick();
        for (const QString &name : names) {
            auto *label = w->findChild<QLabel *>(name);
            QVERIFY(label);
            QVERIFY2(label->size() == label->sizeHint(), qPrintable(label->text() + QString::number(tick)));
        }
    }
    QCOMPARE(labelText("TimeLabel"), QStringLiteral("Секунды: 25"));
}

void MainFormTest::playerCountCommands() {
    TMainForm *w = program->MainForm;
    // The marked item asks nothing: a box would fail the test in cleanup().
    action("One1")->trigger();
    QVERIFY(action("One1")->isChecked());

    // No keeps everything as it was.
    w->game().tick();
    testsupport::answerNextBox(QMessageBox::No, QStringLiteral("Начать новую игру?"));
    action("Three1")->trigger();
    QVERIFY(action("One1")->isChecked());
    QVERIFY(!action("Three1")->isChecked());
    QCOMPARE(w->game().playerCount(), 1);
    QCOMPARE(w->game().seconds(), 1);

    // Yes: the names window opens for three players; OK writes the labels.
    bool edit4Enabled = true, edit3Enabled = false;
    testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Начать новую игру?"));
    testsupport::onNextModal("NamesForm", [&](QWidget *names) {
        edit3Enabled = names->findChild<QLineEdit *>("Edit3")->isEnabled();
        edit4Enabled = names->findChild<QLineEdit *>("Edit4")->isEnabled();
        names->findChild<QLineEdit *>("Edit1")->setText("Маша");
        testsupport::pressButton(names, "OK");
    });
    action("Three1")->trigger();
    QVERIFY(testsupport::waitForModals());
    QVERIFY(action("Three1")->isChecked());
    QVERIFY(!action("One1")->isChecked());
    QCOMPARE(w->game().playerCount(), 3);
    QVERIFY(edit3Enabled);
    QVERIFY(!edit4Enabled);
    QVERIFY(child("MultiPanel")->isVisible());
    QCOMPARE(labelText("lbPlayer1"), QStringLiteral("Маша: 0"));
    QCOMPARE(labelText("lbPlayer2"), QStringLiteral("Два: 0"));
    QCOMPARE(labelText("lbPlayer3"), QStringLiteral("Три: 0"));
    QCOMPARE(labelText("lbPlayer4"), QStringLiteral("Нет игрока"));
    auto colour = [&](const char *n) { return w->findChild<QLabel *>(n)->palette().color(QPalette::Window); };
    QCOMPARE(colour("lbPlayer1"), QColor(255, 255, 0));
    QVERIFY(colour("lbPlayer2") != QColor(255, 255, 0));
    QVERIFY(!action("Pause1")->isEnabled());

    // Back to one player: the panel hides and no names are asked.
    testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Начать новую игру?"));
    action("One1")->trigger();
    QCOMPARE(w->game().playerCount(), 1);
    QVERIFY(!child("MultiPanel")->isVisible());
    QVERIFY(action("Pause1")->isEnabled());
    QCOMPARE(labelText("TimeLabel"), QStringLiteral("Секунды: 0"));
}

void MainFormTest::closeFadesOutThroughEveryStep() {
    TMainForm *w = program->MainForm;
    QList<int> alphas;
    connect(w, &TMainForm::fadeStep, this, [&](int alpha) { alphas << alpha; });
    w->setFadeStepMs(0); // its pace is the benchmark's to show
    action("Exit1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000); // the fade's end closes it
    QCOMPARE(alphas.size(), 256);
    QCOMPARE(alphas.first(), 255);
    QCOMPARE(alphas.last(), 0);
}

void MainFormTest::secondCloseDuringTheFadeIsRefused_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Выход again") << "Exit1";
    QTest::newRow("window system's close request") << "window";
    QTest::newRow("close event") << "event";
}

// A close asked for while the window fades out (a second click, Alt+F4 pressed twice) is turned down:
// the fade started first runs once to its end, and the records are written by it alone.
void MainFormTest::secondCloseDuringTheFadeIsRefused() {
    QFETCH(QString, how);
    TMainForm *w = program->MainForm;
    QList<int> alphas;
    QList<bool> stillShown;
    bool asked = false;
    connect(w, &TMainForm::fadeStep, this, [&](int alpha) {
        alphas << alpha;
        if (alpha != 128 || asked)
            return;
        asked = true;
        if (how == QLatin1String("Exit1")) {
            action("Exit1")->trigger();
        } else if (how == QLatin1String("window")) {
            w->windowHandle()->close();
        } else {
            QCloseEvent close;
            QCoreApplication::sendEvent(w, &close);
            QVERIFY(!close.isAccepted());
        }
        stillShown << w->isVisible();
    });
    action("Exit1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000);
    QCOMPARE(stillShown, QList<bool>{true});
    QList<int> everyStep;
    for (int v = 255; v >= 0; --v)
        everyStep << v;
    QCOMPARE(alphas, everyStep);
}

namespace {

struct CollectedErrors : records::ErrorSink {
    QStringList messages;
    void error(const QString &message) override { messages << message; }
};

} // namespace

// The game-over box is up, for real, when the window is asked to close (a script, a logout that asks
// first): the player's keys and clicks on the main window do nothing meanwhile, the fade runs to its
// end, and the finished game is counted once and saved, though its box never closed.
void MainFormTest::closeWhileTheGameOverBoxIsUp() {
    TMainForm *w = program->MainForm;
    game::Game &g = w->game();
    w->setFadeStepMs(0);
    w->clock().stop();
    while (g.seconds() < 40)
        g.tick();
    QFile::remove(records::settingsPath());
    QList<int> alphas;
    connect(w, &TMainForm::fadeStep, this, [&](int alpha) { alphas << alpha; });
    int presentAtBox = -1, presentAfterInput = -1;
    bool boardStayed = false, waiting = false;
    testsupport::showNextBoxForReal(
        QStringLiteral("Конец игры!\nОчки: %1").arg(game::Game::finalScore(40, 25)), [&](QMessageBox *box) {
            presentAtBox = presentCount(g);
            const std::array<qint32, game::Game::CellCount> cards = g.cards();
            // As the window system delivers them: F2 (New), F3 (Pause), a click on the board's first card.
            QTest::keyClick(w->windowHandle(), Qt::Key_F2);
            QTest::keyClick(w->windowHandle(), Qt::Key_F3);
            const QPoint cell = w->board()->mapTo(w, e2e::cellCentre(0));
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, cell);
            // A command that reaches the game by another way is not taken either.
            w->New1Click();
            presentAfterInput = presentCount(g);
            boardStayed = g.cards() == cards && !g.paused();
            waiting = g.waiting() && box->isVisible();
            w->close();
        });
    e2e::playToTheEnd(w);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000); // the fade's end closes it
    QCOMPARE(presentAtBox, 2);
    QCOMPARE(presentAfterInput, 2);
    QVERIFY(boardStayed);
    QVERIFY(waiting);
    QCOMPARE(alphas.size(), 256);
    QCOMPARE(w->settings().statGames, 1);
    records::Settings saved;
    CollectedErrors errors;
    records::loadSettings(saved, records::settingsPath(), errors);
    QCOMPARE(errors.messages, QStringList());
    QCOMPARE(saved.statGames, 1);
    QCOMPARE(saved.statShots, 25);
    QCOMPARE(saved.statSeconds, 40);
}

// Two reports at once (a load that finds two faults): the second waits for the first to close.
void MainFormTest::boxesComeOneByOne() {
    TMainForm *w = program->MainForm;
    QStringList seen;
    const auto boxesUp = [] {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox *>(top) && top->isVisible();
        return n;
    };
    for (const QString &text : {QStringLiteral("Первое"), QStringLiteral("Второе")})
        testsupport::showNextBoxForReal(text, [&, text](QMessageBox *box) {
            seen << QStringLiteral("%1 up with %2 box(es)").arg(text).arg(boxesUp());
            testsupport::pressButton(box, QStringLiteral("OK"));
        });
    ui::reportError(w, QStringLiteral("Первое"), [&] { seen << QStringLiteral("first closed"); });
    ui::reportError(w, QStringLiteral("Второе"), [&] { seen << QStringLiteral("second closed"); });
    seen << QStringLiteral("both asked");
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(seen, (QStringList{"both asked", "Первое up with 1 box(es)", "first closed",
                                "Второе up with 1 box(es)", "second closed"}));
}

// A window opened over another (the table over the record entry window) blocks that one too, and the
// main window, as the player's keys show; the timers go on meanwhile.
void MainFormTest::windowsAreModalToTheWholeProgram() {
    TMainForm *w = program->MainForm;
    const std::array<qint32, game::Game::CellCount> cards = w->game().cards();
    QString typedUnder, nameAtTable;
    int ticksUnderTable = -1;
    testsupport::onNextModal("WWInsForm", [&](QWidget *entry) {
        auto *name = entry->findChild<QLineEdit *>("Edit1");
        name->setText(QStringLiteral("Оля"));
        name->setFocus(); // where a key typed into the window would go
        testsupport::onNextModal("BPForm", [&, entry, name](QWidget *table) {
            nameAtTable = name->text();
            QTest::keyClick(entry->windowHandle(), Qt::Key_X);
            QTest::keyClick(w->windowHandle(), Qt::Key_F2); // a new deal, were it taken
            typedUnder = name->text();
            const int before = w->game().seconds();
            QTRY_VERIFY(w->game().seconds() > before); // the clock ticks under the windows
            ticksUnderTable = w->game().seconds() - before;
            testsupport::pressButton(table, QStringLiteral("OK"));
        });
        testsupport::pressButton(entry, QStringLiteral("OK"));
    });
    program->qualify(game::FinishedGame{60, 30, 2000}, [] {});
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(typedUnder, nameAtTable);
    QVERIFY(w->game().cards() == cards);
    QVERIFY(ticksUnderTable > 0);
}

// Both rows are needed, because a program that ignored the file would still agree with the row
// that matches its default. The bytes are encoded as cp1251, the encoding in which the section and
// key names are written for the program.
void MainFormTest::soundOptionLivesInTheSettings_data() {
    QTest::addColumn<QByteArray>("stored"); // the sound section of the settings file
    QTest::addColumn<bool>("on");
    QTest::newRow("stored on") << testsupport::cp1251(QStringLiteral("[Звук]\r\nАктивный=1\r\n")) << true;
    QTest::newRow("stored off") << testsupport::cp1251(QStringLiteral("[Звук]\r\nАктивный=0\r\n")) << false;
}

// "Звук" switches the settings' option at once and its check mark shows it; a found pair and a record
// entry window read the option when they come.
void MainFormTest::soundOptionLivesInTheSettings() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, on);
    program.stop();
    const QString path = records::settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(stored);
    }
    testsupport::RecordingSound sound;
    const bool started = program.start(testsupport::ProgramFixture::Show::Exposed, &sound);
    QFile::remove(path);
    QVERIFY(started);
    TMainForm *w = program->MainForm;
    QAction *sound1 = action("Sound1");
    QCOMPARE(w->settings().sound, on);
    QCOMPARE(sound1->isChecked(), on);

    game::Game &g = w->game();
    std::array<qint32, game::Game::CellCount> cards{};
    for (int i = 0; i < game::Game::CellCount; ++i)
        cards[size_t(i)] = i / 2 + 1; // cells 2k and 2k + 1 make a pair
    g.dealForTest(cards);
    QList<bool> heard;
    for (int pair = 0; pair < 3; ++pair) {
        sound1->trigger();
        on = !on;
        QCOMPARE(w->settings().sound, on);
        QCOMPARE(sound1->isChecked(), on);
        sound.played.clear();
        w->DrawGrid1MouseUp(game::MouseButton::Left, e2e::cellCentre(2 * pair).x(),
                            e2e::cellCentre(2 * pair).y());
        w->DrawGrid1MouseUp(game::MouseButton::Left, e2e::cellCentre(2 * pair + 1).x(),
                            e2e::cellCentre(2 * pair + 1).y());
        w->DrawGrid1MouseUp(game::MouseButton::Right, 0, 0);
        QCOMPARE(sound.played, on ? QList<game::Sound>{game::Sound::Pop1} : QList<game::Sound>{});
    }

    // The record entry window's cheer passes the same option.
    for (int entry = 0; entry < 2; ++entry) {
        sound.played.clear();
        QString opened;
        testsupport::onNextModal("WWInsForm", [&](QWidget *window) {
            opened = window->objectName();
            window->close();
        });
        bool wentOn = false;
        program->qualify(game::FinishedGame{60, 30, 2000}, [&] { wentOn = true; });
        QVERIFY(testsupport::waitForModals());
        QVERIFY(wentOn); // the game goes on from the window's close
        QCOMPARE(opened, QStringLiteral("WWInsForm"));
        QCOMPARE(sound.played, on ? QList<game::Sound>{game::Sound::Crowd} : QList<game::Sound>{});
        sound1->trigger();
        on = !on;
    }
    program.stop(); // before the sound it was given goes
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
