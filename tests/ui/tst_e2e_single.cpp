// SPDX-License-Identifier: GPL-3.0-or-later
// Whole single-player games played through the real windows: mouse clicks on the board, key presses in
// the entry windows, the close sequence and the settings file that it leaves behind; and a run of the
// program that starts on such a file.

#include "records/settings.h"
#include "support/e2e.h"
#include "support/modal.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/windows/mainform.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using game::Sound;

namespace {

// How a game is played: the clock ticks `ticks` times before each step (a pair or a miss), and before
// the pairs numbered in `missBefore` the player first turns up two different cards.
struct Plan {
    QList<int> missBefore;
    int ticks = 1;
};

// What the windows showed while the end of a game ran through its modal windows.
struct EndOfGame {
    QString boxTitle, boxText;
    QStringList labelsAtBox;
    bool clockOnAtBox = true, pauseEnabledAtBox = true, lastPairOnBoardAtBox = false;
    qint32 statGamesAtBox = -1;

    QString entryName, entryTitle;
    QStringList entryDefaults, entryTyped;
    qint32 statGamesAtEntry = -1;
    bool lastPairOnBoardAtEntry = true;

    QString tableName;
    QStringList tableRows, tableColours, tableHeading;
    bool entryVisibleUnderTable = false;
    bool entryClosed = false;
};

QString placeColour(QWidget *table, int place) {
    auto *l = table->findChild<QLabel *>(QStringLiteral("o%1").arg(place));
    if (!l)
        return QStringLiteral("missing");
    return l->palette().color(QPalette::WindowText) == QColor(Qt::red) ? QStringLiteral("red")
                                                                       : QStringLiteral("plain");
}

QString labelOf(QWidget *w, const QString &name) {
    auto *l = w->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

void enterGame(records::Settings &s, int place, const QString &name, int seconds, int moves, int score) {
    for (int i = 4; i > place - 1; --i) {
        s.topNames[i] = s.topNames[i - 1];
        s.topScores[i] = s.topScores[i - 1];
        s.topSeconds[i] = s.topSeconds[i - 1];
        s.topShots[i] = s.topShots[i - 1];
    }
    s.topNames[place - 1] = name;
    s.topScores[place - 1] = QString::number(score);
    s.topSeconds[place - 1] = QString::number(seconds);
    s.topShots[place - 1] = QString::number(moves);
    s.statGames += 1;
    s.statSeconds += seconds;
    s.statShots += moves;
    s.statScore += score;
}

void compareTables(const records::Settings &actual, const records::Settings &expected) {
    QCOMPARE(actual.topNames, expected.topNames);
    QCOMPARE(actual.topScores, expected.topScores);
    QCOMPARE(actual.topSeconds, expected.topSeconds);
    QCOMPARE(actual.topShots, expected.topShots);
    QCOMPARE(actual.wiseWords, expected.wiseWords);
    QCOMPARE(actual.statGames, expected.statGames);
    QCOMPARE(actual.statSeconds, expected.statSeconds);
    QCOMPARE(actual.statShots, expected.statShots);
    QCOMPARE(actual.statScore, expected.statScore);
}

const QString Name1 = QStringLiteral("Вася Zorro");
const QString Words1 = QStringLiteral("Память - сила!");
const QString Name2 = QStringLiteral("Петя Quick");
// The champion's game: 5 misses in all, 2 s before every step.
constexpr int ChampionSeconds = 60, ChampionMoves = 30, ChampionScore = 5555;

} // namespace

class E2eSingleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void championGameIsWrittenAsItHappensAndAtClose();
    void restartReadsTheTableAndTheNextGameTakesPlaceTwo();

private:
    void start();
    QString label(const char *name) const {
        return program_->MainForm->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    int progress() const { return program_->MainForm->findChild<QProgressBar *>("ProgBar")->value(); }
    QAction *action(const char *name) const {
        return program_->MainForm->findChild<QAction *>(QString::fromLatin1(name));
    }
    void tick(int n);
    void miss(int a, int b, QPoint rightAt);
    void findPair(const e2e::Pair &p, bool last);
    void playToLastPair(const Plan &plan);
    void pauseAndResumeByKey();
    EndOfGame finishGame(int score, const QString &entryName,
                         const std::function<void(QWidget *entry, EndOfGame &seen)> &fillEntry);

    std::unique_ptr<QTemporaryDir> config_;
    QString iniPath_;
    std::unique_ptr<testsupport::RecordingSound> sound_;
    std::unique_ptr<ui::Program> program_;
    QWidget *board_ = nullptr;
    QList<e2e::Pair> pairs_;
    // What the test has done in the current game, to hold the windows against.
    int seconds_ = 0, moves_ = 0, found_ = 0;
    records::Settings expected_;
};

void E2eSingleTest::initTestCase() {
    ui::initApplication(*qApp);
    e2e::quietOpacityWarnings();
}

void E2eSingleTest::init() {
    // The settings file goes to a folder of this test function alone, fresh like a new installation.
    config_ = std::make_unique<QTemporaryDir>();
    QVERIFY(config_->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_->path()));
    iniPath_ = config_->path() + QStringLiteral("/zapomnik/Zpk.ini");
    QCOMPARE(records::settingsPath(), iniPath_);
    expected_ = e2e::freshSettings();
}

void E2eSingleTest::cleanup() {
    testsupport::verifyModals();
    program_.reset();
    sound_.reset();
}

void E2eSingleTest::start() {
    sound_ = std::make_unique<testsupport::RecordingSound>();
    program_ = std::make_unique<ui::Program>(sound_.get());
    ui::TMainForm *w = program_->MainForm;
    QCOMPARE(w->clock().interval(), 1000);
    // The test is the clock: it calls the tick itself, and a real second must never slip in between.
    w->clock().setInterval(std::numeric_limits<int>::max());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    board_ = w->board();
    QCOMPARE(board_->objectName(), QStringLiteral("DrawGrid1"));
    pairs_ = e2e::pairsOf(w->game());
    QCOMPARE(pairs_.size(), 25);
    seconds_ = moves_ = found_ = 0;
}

void E2eSingleTest::tick(int n) {
    for (int i = 0; i < n; ++i)
        program_->MainForm->Timer1Timer();
    seconds_ += n;
    const qint64 running = moves_ == 0 ? 0 : qint64(found_) * 400000 / (qint64(seconds_) * moves_);
    QCOMPARE(label("TimeLabel"), QStringLiteral("Секунды: %1").arg(seconds_));
    QCOMPARE(label("ScoreLabel"), QStringLiteral("Очки: %1").arg(running));
}

void E2eSingleTest::miss(int a, int b, QPoint rightAt) {
    const game::Game &g = program_->MainForm->game();
    QVERIFY(g.cards()[a] != g.cards()[b]);
    e2e::clickCell(board_, a);
    e2e::clickCell(board_, b);
    QVERIFY(g.revealed(a) && g.revealed(b));
    QCOMPARE(program_->MainForm->board()->cellPictureName(b / 5, b % 5),
             QStringLiteral("BMP%1").arg(g.cards()[b]));
    QTest::mouseClick(board_, Qt::RightButton, Qt::NoModifier, rightAt);
    ++moves_;
    QVERIFY(!g.revealed(a) && !g.revealed(b));
    QVERIFY(g.present(a) && g.present(b));
    QCOMPARE(label("ShotsLabel"), QStringLiteral("Всего ходов: %1").arg(moves_));
}

void E2eSingleTest::findPair(const e2e::Pair &p, bool last) {
    const game::Game &g = program_->MainForm->game();
    e2e::clickCell(board_, p.first);
    e2e::clickCell(board_, p.second);
    if (last) {
        // The end of the game: its windows open one after another, each from the close of the one before.
        QVERIFY(testsupport::waitForModals());
        return;
    }
    ++found_;
    QCOMPARE(label("ImaginesLabel"), QStringLiteral("Найдено: %1/25").arg(found_));
    QCOMPARE(progress(), 4 * found_);
    // A found pair stays face up until the right click, which counts the move and takes it off.
    QVERIFY(g.present(p.first) && g.revealed(p.second));
    e2e::clickCell(board_, p.second, Qt::RightButton);
    ++moves_;
    QVERIFY(!g.present(p.first) && !g.present(p.second));
    QCOMPARE(program_->MainForm->board()->cellPictureName(p.first / 5, p.first % 5), QStringLiteral("EMPTY"));
    QCOMPARE(label("ShotsLabel"), QStringLiteral("Всего ходов: %1").arg(moves_));
}

void E2eSingleTest::playToLastPair(const Plan &plan) {
    for (int k = 0; k < 25; ++k) {
        if (plan.missBefore.contains(k)) {
            tick(plan.ticks);
            if (QTest::currentTestFailed())
                return;
            // The right click may land anywhere on the board: here on an empty cell when there is one.
            const QPoint at = k > 0 ? e2e::cellCentre(pairs_[k - 1].first) : QPoint(540, 5);
            miss(pairs_[k].first, pairs_[k + 1].first, at);
            if (QTest::currentTestFailed())
                return;
        }
        tick(plan.ticks);
        if (k == 24 || QTest::currentTestFailed())
            return;
        findPair(pairs_[k], false);
        if (QTest::currentTestFailed())
            return;
    }
}

void E2eSingleTest::pauseAndResumeByKey() {
    ui::TMainForm *w = program_->MainForm;
    const game::Game &g = w->game();
    // The shortcut belongs to the active window; a real window manager activates it later than show.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(g.paused());
    QVERIFY(!w->clock().isActive());
    QVERIFY(w->findChild<QWidget *>("PausePanel")->isVisible());
    // A paused board takes no clicks.
    const int next = pairs_[found_].first;
    e2e::clickCell(board_, next);
    QVERIFY(!g.revealed(next));
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(!g.paused());
    QVERIFY(w->clock().isActive());
    QVERIFY(!w->findChild<QWidget *>("PausePanel")->isVisible());
}

// Clicks the last pair and answers the windows that follow: the game-over box for `score`, the entry
// window `entryName` (filled by `fillEntry`, which also presses its OK), and the best players table over it.
EndOfGame E2eSingleTest::finishGame(int score, const QString &entryName,
                                    const std::function<void(QWidget *, EndOfGame &)> &fillEntry) {
    EndOfGame seen;
    QPointer<QWidget> entryWindow;
    ui::TMainForm *w = program_->MainForm;
    const e2e::Pair last = pairs_[24];
    testsupport::answerNextBox(
        QMessageBox::Ok, QStringLiteral("Конец игры!\nОчки: %1").arg(score),
        [&, w, last](const ui::BoxQuestion &q) {
            seen.boxTitle = q.title;
            seen.boxText = q.text;
            seen.labelsAtBox = QStringList{label("TimeLabel"), label("ShotsLabel"), label("ScoreLabel"),
                                           label("ImaginesLabel"), QString::number(progress())};
            seen.clockOnAtBox = w->clock().isActive();
            seen.pauseEnabledAtBox = action("Pause1")->isEnabled();
            seen.statGamesAtBox = w->settings().statGames;
            seen.lastPairOnBoardAtBox = w->game().present(last.first) && w->game().present(last.second);
        });
    testsupport::onNextModal(entryName, [&, w, last](QWidget *entry) {
        seen.entryName = entry->objectName();
        seen.entryTitle = entry->windowTitle();
        seen.statGamesAtEntry = w->settings().statGames;
        seen.lastPairOnBoardAtEntry = w->game().present(last.first) || w->game().present(last.second);
        testsupport::onNextModal("BPForm", [&, entry](QWidget *table) {
            seen.tableName = table->objectName();
            seen.entryVisibleUnderTable = entry->isVisible();
            for (int p = 1; p <= 5; ++p) {
                seen.tableColours << placeColour(table, p);
                const QString n = QString::number(p);
                seen.tableRows << QStringList{labelOf(table, "n" + n), labelOf(table, "sh" + n),
                                              labelOf(table, "t" + n), labelOf(table, "sc" + n)}
                                      .join('|');
            }
            seen.tableHeading << labelOf(table, "wowUpper") << labelOf(table, "wowLower");
            testsupport::pressButton(table, QStringLiteral("OK"));
        });
        fillEntry(entry, seen);
        entryWindow = entry;
    });
    findPair(last, true);
    const QWidget *left = entryWindow.data();
    seen.entryClosed = left && !left->isVisible();
    return seen;
}

void E2eSingleTest::championGameIsWrittenAsItHappensAndAtClose() {
    e2e::ModalWatchdog watchdog;
    start();
    if (QTest::currentTestFailed())
        return;
    // The file exists from the start, empty: nothing reaches the disk before the first record.
    QVERIFY(QFileInfo::exists(iniPath_));
    QCOMPARE(QFileInfo(iniPath_).size(), 0);

    // A few clicks that must change nothing before the game proper.
    const game::Game &g = program_->MainForm->game();
    e2e::clickCell(board_, pairs_[0].first, Qt::RightButton); // no two cards open
    e2e::clickCell(board_, pairs_[0].first);
    e2e::clickCell(board_, pairs_[0].first); // the open first card again stays the first
    QVERIFY(!g.awaitingFirst() && g.canOpen());
    e2e::clickCell(board_, pairs_[1].first);
    e2e::clickCell(board_, pairs_[2].first); // a third card while two lie open
    QVERIFY(!g.revealed(pairs_[2].first));
    QTest::mouseClick(board_, Qt::RightButton, Qt::NoModifier, QPoint(540, 100)); // right of the cells
    ++moves_;
    QCOMPARE(label("ShotsLabel"), QStringLiteral("Всего ходов: 1"));

    // 5 misses in all, 2 s before every step: 30 moves in 60 s, 10 000 000 / 1 800 = 5555.55...
    const Plan plan{{0, 7, 13, 20}, 2};
    tick(2);
    pauseAndResumeByKey();
    playToLastPair(plan);
    if (QTest::currentTestFailed())
        return;
    const int seconds = seconds_, moves = moves_ + 1;
    QCOMPARE(seconds, ChampionSeconds);
    QCOMPARE(moves, ChampionMoves);
    const int score = int(qint64(10000000) / (qint64(seconds) * moves));
    QCOMPARE(score, ChampionScore);

    const EndOfGame seen = finishGame(score, QStringLiteral("WWInsForm"), [](QWidget *entry, EndOfGame &s) {
        auto *name = entry->findChild<QLineEdit *>("Edit1");
        auto *words = entry->findChild<QLineEdit *>("Edit2");
        auto *ok = entry->findChild<QPushButton *>("BitBtn1");
        if (name && words && ok) {
            s.entryDefaults << name->text() << words->text();
            e2e::retype(name, Name1);
            e2e::retype(words, Words1);
            s.entryTyped << name->text() << words->text();
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    QVERIFY2(watchdog.stray.isEmpty(), qPrintable("unanswered: " + watchdog.stray.join("; ")));

    QCOMPARE(seen.boxTitle, QStringLiteral("Zapomnik"));
    QCOMPARE(seen.boxText, QStringLiteral("Конец игры!\nОчки: %1").arg(score));
    QCOMPARE(seen.labelsAtBox, (QStringList{QStringLiteral("Секунды: %1").arg(seconds),
                                            QStringLiteral("Всего ходов: %1").arg(moves),
                                            QStringLiteral("Score: %1").arg(score),
                                            QStringLiteral("Найдено: 25/25"), QStringLiteral("100")}));
    QVERIFY(!seen.clockOnAtBox);
    QVERIFY(!seen.pauseEnabledAtBox);
    // The statistics grow and the last pair leaves only once the box is dismissed.
    QCOMPARE(seen.statGamesAtBox, 0);
    QVERIFY(seen.lastPairOnBoardAtBox);
    QCOMPARE(seen.statGamesAtEntry, 1);
    QVERIFY(!seen.lastPairOnBoardAtEntry);

    QCOMPARE(seen.entryName, QStringLiteral("WWInsForm"));
    QCOMPARE(seen.entryTitle, QStringLiteral("Счет"));
    QCOMPARE(seen.entryDefaults,
             (QStringList{QStringLiteral("Нет имени"), QStringLiteral("У меня сильная память!!")}));
    QCOMPARE(seen.entryTyped, (QStringList{Name1, Words1}));
    QCOMPARE(seen.tableName, QStringLiteral("BPForm"));
    QVERIFY(seen.entryVisibleUnderTable);
    QVERIFY(seen.entryClosed);
    QCOMPARE(seen.tableColours, (QStringList{"red", "plain", "plain", "plain", "plain"}));
    QCOMPARE(seen.tableHeading, (QStringList{QStringLiteral("Мудрые слова ") + Name1 + ':', Words1}));
    QCOMPARE(seen.tableRows.value(0),
             QStringList({Name1, QString::number(moves), QString::number(seconds), QString::number(score)})
                 .join('|'));
    QCOMPARE(seen.tableRows.value(1), QStringLiteral("Нет имени|0|0|0"));

    // Every sound of the game in order; the opening sound may come first, once, if the window was
    // activated.
    QList<Sound> sounds = sound_->played;
    QVERIFY(sounds.count(Sound::NewGame) <= 1);
    sounds.removeAll(Sound::NewGame);
    QList<Sound> expectedSounds(24, Sound::Pop1);
    expectedSounds << Sound::Bonus << Sound::Crowd;
    QCOMPARE(sounds, expectedSounds);

    // The whole board is empty and stays still; the clock is off until the next game.
    for (int i = 0; i < game::Game::CellCount; ++i)
        QVERIFY(!g.present(i));
    QVERIFY(!program_->MainForm->clock().isActive());
    QCOMPARE(label("ScoreLabel"), QStringLiteral("Score: %1").arg(score));

    enterGame(expected_, 1, Name1, seconds, moves, score);
    expected_.wiseWords = Words1;
    compareTables(program_->MainForm->settings(), expected_);
    // Saved as it happened: an end of the program without its close would lose none of it.
    QTRY_COMPARE(e2e::iniLines(iniPath_), e2e::expectedSettingsFile(expected_));

    QSignalSpy fade(program_->MainForm, &ui::TMainForm::fadeStep);
    program_->MainForm->setFadeStepMs(0);
    program_->MainForm->close();
    QTRY_VERIFY_WITH_TIMEOUT(!program_->MainForm->isVisible(), 30000); // the fade's end closes it
    QCOMPARE(fade.size(), 256);
    QCOMPARE(fade.last().at(0).toInt(), 0);

    bool clean = false;
    QCOMPARE(e2e::iniLines(iniPath_, &clean), e2e::expectedSettingsFile(expected_));
    QVERIFY(clean);
}

void E2eSingleTest::restartReadsTheTableAndTheNextGameTakesPlaceTwo() {
    // The file a champion's game leaves behind, as the close writes it.
    enterGame(expected_, 1, Name1, ChampionSeconds, ChampionMoves, ChampionScore);
    expected_.wiseWords = Words1;
    QVERIFY(QDir().mkpath(QFileInfo(iniPath_).path()));
    QFile ini(iniPath_);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    const QByteArray written = testsupport::cp1251(
        e2e::expectedSettingsFile(expected_).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QCOMPARE(ini.write(written), written.size());
    ini.close();

    e2e::ModalWatchdog watchdog;
    start();
    if (QTest::currentTestFailed())
        return;
    compareTables(program_->MainForm->settings(), expected_);
    QVERIFY(action("Sound1")->isChecked());

    // The table from the menu shows the first game, no place marked.
    QStringList fromMenu;
    testsupport::onNextModal("BPForm", [&](QWidget *table) {
        fromMenu << labelOf(table, "wowUpper") << labelOf(table, "n1") << labelOf(table, "sc1");
        for (int p = 1; p <= 5; ++p)
            fromMenu << placeColour(table, p);
        testsupport::pressButton(table, QStringLiteral("OK"));
    });
    action("BestPlayers1")->trigger();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(fromMenu, (QStringList{QStringLiteral("Мудрые слова ") + Name1 + ':', Name1,
                                    expected_.topScores[0], "plain", "plain", "plain", "plain", "plain"}));

    // This game is played without sound, which the close writes as well.
    action("Sound1")->trigger();
    QVERIFY(!action("Sound1")->isChecked());
    sound_->played.clear();

    // 8 misses, 3 s before every step: 33 moves in 99 s, 10 000 000 / 3 267 = 3060.9...: below the
    // champion, above the empty places.
    const Plan plan{{1, 4, 6, 9, 12, 15, 18, 23}, 3};
    playToLastPair(plan);
    if (QTest::currentTestFailed())
        return;
    const int seconds = seconds_, moves = moves_ + 1;
    QCOMPARE(seconds, 99);
    QCOMPARE(moves, 33);
    const int score = int(qint64(10000000) / (qint64(seconds) * moves));
    QCOMPARE(score, 3060);

    const EndOfGame seen = finishGame(score, QStringLiteral("BPInsForm"), [](QWidget *entry, EndOfGame &s) {
        auto *name = entry->findChild<QLineEdit *>("Edit1");
        if (name) {
            s.entryDefaults << name->text();
            e2e::retype(name, Name2);
            s.entryTyped << name->text();
            // Enter presses the default button, OK.
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QVERIFY2(watchdog.stray.isEmpty(), qPrintable("unanswered: " + watchdog.stray.join("; ")));
    QCOMPARE(seen.boxText, QStringLiteral("Конец игры!\nОчки: %1").arg(score));
    QCOMPARE(seen.labelsAtBox.value(2), QStringLiteral("Score: %1").arg(score));
    QCOMPARE(seen.entryName, QStringLiteral("BPInsForm"));
    QCOMPARE(seen.entryTitle, QStringLiteral("Очки"));
    QCOMPARE(seen.entryDefaults, QStringList{QStringLiteral("Нет имени")});
    QCOMPARE(seen.entryTyped, QStringList{Name2});
    QCOMPARE(seen.tableName, QStringLiteral("BPForm"));
    QVERIFY(seen.entryClosed);
    QCOMPARE(seen.tableColours, (QStringList{"plain", "red", "plain", "plain", "plain"}));
    QCOMPARE(seen.tableHeading, (QStringList{QStringLiteral("Мудрые слова ") + Name1 + ':', Words1}));
    QCOMPARE(seen.tableRows.value(0),
             QStringList({Name1, expected_.topShots[0], expected_.topSeconds[0], expected_.topScores[0]})
                 .join('|'));
    QCOMPARE(seen.tableRows.value(1),
             QStringList({Name2, QString::number(moves), QString::number(seconds), QString::number(score)})
                 .join('|'));
    QCOMPARE(seen.tableRows.value(2), QStringLiteral("Нет имени|0|0|0"));
    QCOMPARE(sound_->played, QList<Sound>());

    enterGame(expected_, 2, Name2, seconds, moves, score);
    expected_.sound = false;
    compareTables(program_->MainForm->settings(), expected_);

    action("Exit1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!program_->MainForm->isVisible(), 30000);
    bool clean = false;
    QCOMPARE(e2e::iniLines(iniPath_, &clean), e2e::expectedSettingsFile(expected_));
    QVERIFY(clean);
}

QTEST_MAIN(E2eSingleTest)
#include "tst_e2e_single.moc"
