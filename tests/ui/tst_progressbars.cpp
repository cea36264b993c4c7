// SPDX-License-Identifier: GPL-3.0-or-later
// What the progress bars show on the screen, read back from the window's pixels after each pair found:
// every change of value must reach the screen, also one smaller than the bar's own drawing steps, and
// the last pair's full bar too.
#include "support/e2e.h"
#include "support/modal.h"
#include "support/program.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/windows/mainform.h"

#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

class ProgressBarsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyPairReachesTheScreen_data();
    void everyPairReachesTheScreen();
    void fullWhenTheGameEnds();

private:
    int filledOnScreen(QProgressBar *bar, std::optional<QRgb> track = std::nullopt);
    QList<QRgb> middleRowOnScreen(QProgressBar *bar);

    QTemporaryDir config_;
    std::unique_ptr<testsupport::RecordingSound> sound_;
    testsupport::ProgramFixture program_;
};

void ProgressBarsTest::initTestCase() {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ui::initApplication(*qApp);
    e2e::quietOpacityWarnings();
}

void ProgressBarsTest::cleanup() {
    testsupport::verifyModals();
    program_.stop();
    sound_.reset();
}

// The bar's middle row as the screen has it, not as a fresh rendering of the widget would draw it.
QList<QRgb> ProgressBarsTest::middleRowOnScreen(QProgressBar *bar) {
    QWidget *window = bar->window();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    const QPoint origin = bar->mapTo(window, QPoint(0, 0));
    QList<QRgb> row;
    for (int x = 0; x < bar->width(); ++x)
        row << shot.pixel(origin.x() + x, origin.y() + bar->height() / 2);
    return row;
}

// How many pixels of the bar's middle row on the screen show the filled part: those that differ from
// the empty track's colour, taken just inside the bar's right end unless given.
int ProgressBarsTest::filledOnScreen(QProgressBar *bar, std::optional<QRgb> track) {
    const QList<QRgb> row = middleRowOnScreen(bar);
    const QRgb empty = track.value_or(row[row.size() - 4]);
    return int(std::count_if(row.begin() + 2, row.end() - 2, [empty](QRgb p) { return p != empty; }));
}

void ProgressBarsTest::everyPairReachesTheScreen_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("bar");
    QTest::newRow("single player") << 1 << QStringLiteral("ProgBar");
    QTest::newRow("player 1 of two") << 2 << QStringLiteral("ProgBar1");
    QTest::newRow("player 2 of two") << 2 << QStringLiteral("ProgBar2");
    QTest::newRow("player 3 of four") << 4 << QStringLiteral("ProgBar3");
    QTest::newRow("player 4 of four") << 4 << QStringLiteral("ProgBar4");
}

void ProgressBarsTest::everyPairReachesTheScreen() {
    QFETCH(int, players);
    QFETCH(QString, bar);
    sound_ = std::make_unique<testsupport::RecordingSound>();
    QVERIFY(program_.start(testsupport::ProgramFixture::Show::Exposed, sound_.get()));
    ui::TMainForm *w = program_->MainForm;
    w->clock().setInterval(std::numeric_limits<int>::max());
    if (players > 1) {
        testsupport::answerNextBox(QMessageBox::Yes, QStringLiteral("Начать новую игру?"));
        testsupport::onNextModal("NamesForm", [](QWidget *names) { testsupport::pressButton(names, "OK"); });
        const char *items[] = {"", "", "Two1", "Three1", "Four1"};
        w->findChild<QAction *>(QLatin1String(items[players]))->trigger();
        QVERIFY(testsupport::waitForModals());
        QCOMPARE(w->game().playerCount(), players);
    }
    auto *progress = w->findChild<QProgressBar *>(bar);
    QVERIFY(progress);
    QVERIFY(progress->isVisible());
    const int player = bar == QLatin1String("ProgBar") ? 1 : bar.back().digitValue();
    QWidget *board = w->board();
    const QList<e2e::Pair> pairs = e2e::pairsOf(w->game());

    // Players before this bar's own take their turn and miss, so that the turn reaches its player.
    auto miss = [&] {
        for (int i = 0; i < pairs.size(); ++i)
            for (int j = i + 1; j < pairs.size(); ++j) {
                const int a = pairs[i].first, b = pairs[j].first;
                if (w->game().present(a) && w->game().present(b)) {
                    e2e::clickCell(board, a);
                    e2e::clickCell(board, b);
                    e2e::clickCell(board, b, Qt::RightButton);
                    return;
                }
            }
    };
    while (w->game().currentPlayer() != player)
        miss();

    QTRY_COMPARE(filledOnScreen(progress), 0);
    int before = 0;
    for (int found = 1; found <= 6; ++found) {
        const e2e::Pair p = pairs[found - 1];
        e2e::clickCell(board, p.first);
        e2e::clickCell(board, p.second);
        e2e::clickCell(board, p.second, Qt::RightButton);
        QCOMPARE(progress->value(), 4 * found);
        // The repaint is posted, so the screen has it once the event loop has come round.
        int now = before;
        QTRY_VERIFY2_WITH_TIMEOUT((now = filledOnScreen(progress)) > before,
                                  qPrintable(QStringLiteral("after pair %1 the bar shows %2 px, before %3")
                                                 .arg(found)
                                                 .arg(now)
                                                 .arg(before)),
                                  2000);
        before = now;
    }
    // Six pairs of 25 fill about 24 % of the track.
    const int track = progress->width() - 4;
    QVERIFY2(std::abs(before - track * 24 / 100) <= 3, qPrintable(QString::number(before)));
}

// The last pair fills the bar to its end, on the screen, while the end-of-game box is up and still in
// the best players' table after the champion's entry.
void ProgressBarsTest::fullWhenTheGameEnds() {
    sound_ = std::make_unique<testsupport::RecordingSound>();
    QVERIFY(program_.start(testsupport::ProgramFixture::Show::Exposed, sound_.get()));
    ui::TMainForm *w = program_->MainForm;
    w->clock().setInterval(std::numeric_limits<int>::max());
    auto *progress = w->findChild<QProgressBar *>(QStringLiteral("ProgBar"));
    QVERIFY(progress);
    const int track = progress->width() - 4;
    QTRY_COMPARE(filledOnScreen(progress), 0);
    // The full bar has no empty end to take the track's colour from.
    const QRgb empty = middleRowOnScreen(progress)[progress->width() - 4];
    int atBox = -1, atTable = -1;
    // What the screen shows, once it has come round to showing the full bar or has had its time.
    auto shown = [&] {
        int filled = -1;
        if (!QTest::qWaitFor([&] { return (filled = filledOnScreen(progress, empty)) >= track; }))
            qWarning("the bar never showed full");
        return filled;
    };
    // No second has passed: the score is the formula's for a time of nought.
    testsupport::showNextBoxForReal(QStringLiteral("Конец игры!\nОчки: 10000000"), [&](QMessageBox *box) {
        atBox = shown();
        testsupport::onNextModal("WWInsForm", [&](QWidget *entry) {
            testsupport::onNextModal("BPForm", [&](QWidget *table) {
                atTable = shown();
                testsupport::pressButton(table, QStringLiteral("OK"));
            });
            testsupport::pressButton(entry, QStringLiteral("OK"));
        });
        testsupport::pressButton(box, QStringLiteral("OK"));
    });
    e2e::playToTheEnd(w);
    QTRY_VERIFY(atTable >= 0);
    QCOMPARE(progress->value(), 100);
    QCOMPARE(atBox, track);
    QCOMPARE(atTable, track);
}

QTEST_MAIN(ProgressBarsTest)
#include "tst_progressbars.moc"
