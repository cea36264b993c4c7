// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/modal.h"
#include "ui/windows/multiendform.h"
#include "ui/windows/namesform.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using testsupport::onNextModal;

namespace {
// The fallback faces are wider than the one the windows were laid out for; no text may be cut off.
bool textFits(const QLabel *label) {
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width();
}
} // namespace

class MultiWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { testsupport::verifyModals(); }
    void namesLayout();
    void fieldsFollowPlayerCount_data();
    void fieldsFollowPlayerCount();
    void okCopiesAllFourFields();
    void enterPressesOk();
    void closeBoxKeepsNames();
    void escapeDoesNotClose();
    void tabSkipsDisabledFields();
    void resultsLayout();
    void resultsLines_data();
    void resultsLines();

private:
    // One window for the whole run, as in the program, so that what one showing leaves behind is
    // seen by the next.
    std::unique_ptr<ui::TNamesForm> names_;
    std::unique_ptr<ui::TMultiEndForm> results_;

    QLineEdit *edit(int n) const { return names_->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }
    QLabel *label(int n) const { return names_->findChild<QLabel *>(QStringLiteral("Label%1").arg(n)); }
    QPushButton *namesOk() const { return names_->findChild<QPushButton *>(QStringLiteral("BitBtn1")); }
};

void MultiWindowsTest::initTestCase() {
    names_ = std::make_unique<ui::TNamesForm>();
    results_ = std::make_unique<ui::TMultiEndForm>();
}

void MultiWindowsTest::namesLayout() {
    QCOMPARE(names_->windowTitle(), QStringLiteral("Имена"));
    QCOMPARE(names_->size(), QSize(209, 231));
    auto *title = names_->findChild<QLabel *>("Title");
    QCOMPARE(title->text(), QStringLiteral("Пожалуйста, введите Ваши имена:"));
    QVERIFY(textFits(title));
    const QString labels[4] = {"Первый игрок", "Второй игрок", "Третий игрок", "Четвертый игрок"};
    const int tops[4] = {50, 82, 110, 140};
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(label(n)->text(), labels[n - 1]);
        QVERIFY(label(n)->font().bold());
        QVERIFY(!label(n)->autoFillBackground()); // the gradient shows through
        QVERIFY2(textFits(label(n)), qPrintable(label(n)->text()));
        QVERIFY2(label(n)->geometry().right() < edit(n)->x(), "label runs into its field");
        QCOMPARE(edit(n)->geometry(), QRect(111, tops[n - 1], 86, 21));
        QCOMPARE(edit(n)->maxLength(), 10);
    }
    QCOMPARE(namesOk()->geometry(), QRect(131, 195, 75, 25));
    QVERIFY(namesOk()->isDefault());
    QVERIFY(!namesOk()->icon().isNull());
    QVERIFY(names_->findChild<QWidget *>("JvGradient1"));
}

// The rows run from more players to fewer and back, so a state left over from the showing before
// would be caught.
void MultiWindowsTest::fieldsFollowPlayerCount_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("third");
    QTest::addColumn<bool>("fourth");
    QTest::newRow("four") << 4 << true << true;
    QTest::newRow("two") << 2 << false << false;
    QTest::newRow("three") << 3 << true << false;
    QTest::newRow("four again") << 4 << true << true;
}

void MultiWindowsTest::fieldsFollowPlayerCount() {
    QFETCH(int, players);
    QFETCH(bool, third);
    QFETCH(bool, fourth);
    bool seen = false;
    bool e[5] = {}; // enabled state of Edit1..Edit4 while the window is up
    QColor c[5];
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *w) {
        seen = (w == names_.get());
        for (int n = 1; n <= 4; ++n) {
            e[n] = edit(n)->isEnabled();
            c[n] = label(n)->palette().color(QPalette::WindowText);
        }
        names_->close();
    });
    game::PlayerNames names;
    names_->askNames(players, names);
    QVERIFY(testsupport::waitForModals());
    QVERIFY(seen);
    const QColor black(0, 0, 0), grey(128, 128, 128);
    QVERIFY(e[1] && e[2]);
    QCOMPARE(c[1], black);
    QCOMPARE(c[2], black);
    QCOMPARE(e[3], third);
    QCOMPARE(e[4], fourth);
    QCOMPARE(c[3], third ? black : grey);
    QCOMPARE(c[4], fourth ? black : grey);
}

void MultiWindowsTest::okCopiesAllFourFields() {
    game::PlayerNames names;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        edit(1)->clear();
        QTest::keyClicks(edit(1), QStringLiteral("Alexandra-Maria")); // 15 keys; the field takes 10
        edit(2)->setText(QStringLiteral("Боря"));
        edit(3)->setText(QStringLiteral("Вера"));
        edit(4)->setText(QStringLiteral("Гоша"));
        namesOk()->click();
    });
    names_->askNames(2, names); // Edit3 and Edit4 are disabled, yet copied
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(names, (game::PlayerNames{"Alexandra-", "Боря", "Вера", "Гоша"}));

    // What was typed is offered again next time.
    QStringList shown;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        for (int n = 1; n <= 4; ++n)
            shown << edit(n)->text();
        namesOk()->click();
    });
    names_->askNames(3, names);
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(shown, (QStringList{"Alexandra-", "Боря", "Вера", "Гоша"}));
}

void MultiWindowsTest::enterPressesOk() {
    game::PlayerNames names;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        edit(2)->setText(QStringLiteral("Дима"));
        QTest::keyClick(edit(2), Qt::Key_Return);
    });
    names_->askNames(2, names);
    QVERIFY(testsupport::waitForModals());
    QVERIFY(!names_->isVisible());
    QCOMPARE(names[1], QStringLiteral("Дима"));
}

void MultiWindowsTest::closeBoxKeepsNames() {
    const game::PlayerNames before{"Аня", "Ваня", "Таня", "Маня"};
    game::PlayerNames names = before;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        edit(1)->setText(QStringLiteral("Петя"));
        names_->close(); // the close box and Alt+F4 both end here
    });
    names_->askNames(4, names);
    QVERIFY(testsupport::waitForModals());
    QVERIFY(!names_->isVisible());
    QCOMPARE(names, before);
    QCOMPARE(edit(1)->text(), QStringLiteral("Петя")); // the typing itself stays in the field
}

void MultiWindowsTest::escapeDoesNotClose() {
    game::PlayerNames names;
    bool stillUp = false;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        edit(1)->setText(QStringLiteral("Женя"));
        QTest::keyClick(edit(1), Qt::Key_Escape);
        stillUp = names_->isVisible();
        namesOk()->click();
    });
    names_->askNames(2, names);
    QVERIFY(testsupport::waitForModals());
    QVERIFY(stillUp);
    QCOMPARE(names[0], QStringLiteral("Женя"));
}

void MultiWindowsTest::tabSkipsDisabledFields() {
    QList<QWidget *> order;
    onNextModal(QStringLiteral("NamesForm"), [&](QWidget *) {
        edit(1)->setFocus();
        for (int i = 0; i < 4; ++i) {
            order << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        names_->close();
    });
    game::PlayerNames names;
    names_->askNames(3, names);
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(order, (QList<QWidget *>{edit(1), edit(2), edit(3), namesOk()}));
}

void MultiWindowsTest::resultsLayout() {
    QCOMPARE(results_->windowTitle(), QStringLiteral("Конец игры"));
    QCOMPARE(results_->size(), QSize(205, 142));
    auto *label = results_->findChild<QLabel *>("Label1");
    QCOMPARE(label->text(), QStringLiteral("Игра окончена!   Конечные результаты:"));
    QVERIFY(!label->font().bold());
    QVERIFY(textFits(label));
    auto *nameList = results_->findChild<QListWidget *>("NameList");
    auto *scoreList = results_->findChild<QListWidget *>("ScoreList");
    QCOMPARE(nameList->geometry(), QRect(2, 40, 129, 61));
    QCOMPARE(scoreList->geometry(), QRect(133, 40, 68, 61));
    QCOMPARE(nameList->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!nameList->isSortingEnabled() && !scoreList->isSortingEnabled());
    auto *ok = results_->findChild<QPushButton *>("BitBtn1");
    QCOMPARE(ok->geometry(), QRect(127, 115, 75, 25));
    QVERIFY(ok->isDefault());

    // Four players fit without scrolling, and OK closes the window.
    game::Ranking four;
    for (int i = 0; i < 4; ++i)
        four.append({QStringLiteral("Игрок%1").arg(i), 4 - i});
    results_->setResults(four);
    bool fits = false;
    onNextModal(QStringLiteral("MultiEndForm"), [&](QWidget *) {
        fits = !nameList->verticalScrollBar()->isVisible() && !scoreList->verticalScrollBar()->isVisible() &&
               nameList->visualItemRect(nameList->item(3)).bottom() < nameList->viewport()->height();
        ok->click();
    });
    results_->exec();
    QVERIFY(fits);
    QVERIFY(!results_->isVisible());
}

// The window shows the ranking it is handed, line for line; the order is the game's, never its own,
// and a showing leaves nothing of the one before.
void MultiWindowsTest::resultsLines_data() {
    QTest::addColumn<game::Ranking>("ranking");
    QTest::addColumn<QStringList>("nameLines");
    QTest::addColumn<QStringList>("scoreLines");
    QTest::newRow("four players") << game::Ranking{{"Четыре", 7}, {"Один", 6}, {"Два", 6}, {"Три", 6}}
                                  << QStringList{"Четыре", "Один", "Два", "Три"}
                                  << QStringList{"7", "6", "6", "6"};
    QTest::newRow("fewer lines than before")
        << game::Ranking{{"Два", 25}, {"Один", 0}} << QStringList{"Два", "Один"} << QStringList{"25", "0"};
    QTest::newRow("not re-sorted") << game::Ranking{{"Один", 3}, {"Два", 12}, {"Три", 10}}
                                   << QStringList{"Один", "Два", "Три"} << QStringList{"3", "12", "10"};
    QTest::newRow("empty name kept") << game::Ranking{{"", 13}, {"Два", 12}} << QStringList{"", "Два"}
                                     << QStringList{"13", "12"};
}

void MultiWindowsTest::resultsLines() {
    QFETCH(game::Ranking, ranking);
    QFETCH(QStringList, nameLines);
    QFETCH(QStringList, scoreLines);
    results_->setResults(ranking);
    auto lines = [this](const char *name) {
        QStringList out;
        auto *list = results_->findChild<QListWidget *>(name);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    QCOMPARE(lines("NameList"), nameLines);
    QCOMPARE(lines("ScoreList"), scoreLines);
}

QTEST_MAIN(MultiWindowsTest)
#include "tst_multi_windows.moc"
