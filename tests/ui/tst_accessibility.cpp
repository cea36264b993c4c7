// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology finds in the windows: names, rows, the player on turn, and the keys that
// reach the menu bar and the about window's address. The bus itself is checked by tests/a11y.
#include "ui/accessibility/fieldaccessible.h"
#include "ui/app/recordsui.h"
#include "ui/app/startup.h"
#include "ui/support/modal.h"
#include "ui/widgets/deferredcontents.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/statictext.h"
#include "ui/widgets/titleanimator.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/bpform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/mainform.h"
#include "ui/windows/multiendform.h"
#include "ui/windows/namesform.h"
#include "ui/windows/qhelpform.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

using ui::Program;

namespace {

QString accessibleName(QObject *o) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initApplication(*qApp); }
    void init() { program = std::make_unique<Program>(); }
    void cleanup() {
        testsupport::verifyModals();
        program.reset();
    }

    void fieldsAreNamedByTheirLabels_data();
    void fieldsAreNamedByTheirLabels();
    void windowKeepsItsNameWhileTheCaptionAnimates();
    void tablesReadAsRows();
    void playerOnTurnIsNamedAndCoveredStatusHidden();
    void f10OpensTheMenuBar();
    void addressIsReachedAndOpenedByKeyboard();
    void textPieces_data();
    void textPieces();
    void everyFieldAnswersEveryPiece();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void confirmationBoxAsThePlayerHasIt_data();
    void confirmationBoxAsThePlayerHasIt();
    void resultsAreSaidWinnerFirst();
    void statisticsAreReadOnlyAsTheyLook();
    void wiseWordsAreReadWithTheirHeading_data();
    void wiseWordsAreReadWithTheirHeading();
    void firstArrowInTheResultsGoesToTheWinner_data();
    void firstArrowInTheResultsGoesToTheWinner();
    void readerTextJoinsRowsInsideSentences_data();
    void readerTextJoinsRowsInsideSentences();
    void helpRulesAreReadInWholeSentences();
    void textCaretAndSelectionFollowTheReader_data();
    void textCaretAndSelectionFollowTheReader();
    void numberFieldAnswersAsItsLineEdit();
    void fieldTakesTextAsTypingWould();

private:
    std::unique_ptr<Program> program;
};

using WindowOf = std::function<QWidget *(Program &)>;
Q_DECLARE_METATYPE(WindowOf)

void AccessibilityTest::fieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<WindowOf>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    const WindowOf names = [](Program &p) -> QWidget * { return p.NamesForm; };
    const WindowOf places = [](Program &p) -> QWidget * { return p.Records->bpInsForm(); };
    const WindowOf champion = [](Program &p) -> QWidget * { return p.Records->wwInsForm(); };
    const WindowOf stats = [](Program &p) -> QWidget * { return p.Records->statForm(); };
    QTest::newRow("names 1") << names << "Edit1"
                             << "Первый игрок";
    QTest::newRow("names 2") << names << "Edit2"
                             << "Второй игрок";
    QTest::newRow("names 3") << names << "Edit3"
                             << "Третий игрок";
    QTest::newRow("names 4") << names << "Edit4"
                             << "Четвертый игрок";
    QTest::newRow("places name") << places << "Edit1"
                                 << "Пожалуйста, введите ваше имя.";
    QTest::newRow("champion name") << champion << "Edit1"
                                   << "Пожалуйста, введите ваше имя.";
    QTest::newRow("champion words") << champion << "Edit2"
                                    << "Теперь, пожалуйста, введите Ваши Мудрые Слова.";
    QTest::newRow("games") << stats << "neGames"
                           << "Сыграно игр";
    QTest::newRow("seconds") << stats << "neSeconds"
                             << "Секунд в игре";
    QTest::newRow("moves") << stats << "neShots"
                           << "Ходов в игре";
    QTest::newRow("points") << stats << "neScore"
                            << "Очков в игре";
}

void AccessibilityTest::fieldsAreNamedByTheirLabels() {
    QFETCH(WindowOf, window);
    QFETCH(QString, field);
    QFETCH(QString, name);
    QWidget *w = window(*program);
    QVERIFY(w);
    ui::buildContentsNow(w); // the program makes some windows' controls at their first showing
    QWidget *f = w->findChild<QWidget *>(field);
    QVERIFY2(f, qPrintable(field));
    QCOMPARE(accessibleName(f), name);
}

void AccessibilityTest::windowKeepsItsNameWhileTheCaptionAnimates() {
    ui::TMainForm *main = program->MainForm;
    auto *title = main->findChild<ui::TitleAnimator *>();
    QVERIFY(title);
    QSet<QString> captions;
    // Somewhat more than a whole cycle: grow, blink and shrink.
    for (int i = 0; i < 40; ++i) {
        title->step();
        captions.insert(main->windowTitle());
        QCOMPARE(accessibleName(main), QStringLiteral("Zapomnik"));
    }
    QVERIFY2(captions.size() > 5, "the caption did not animate");
}

void AccessibilityTest::tablesReadAsRows() {
    records::Settings &s = program->MainForm->settings();
    s.topNames[1] = QStringLiteral("Иван");
    s.topShots[1] = QStringLiteral("40");
    s.topSeconds[1] = QStringLiteral("76");
    s.topScores[1] = QStringLiteral("3289");
    ui::TBPForm *table = program->Records->bpForm();
    table->FormActivate();
    QCOMPARE(accessibleName(table->findChild<QLabel *>("o2")),
             QStringLiteral("2) Иван, ходы: 40, время: 76, очки: 3289"));
    // The red mark of a new place is said with its row.
    table->markPlace(2);
    table->FormActivate();
    QCOMPARE(accessibleName(table->findChild<QLabel *>("o2")),
             QStringLiteral("2) Иван, ходы: 40, время: 76, очки: 3289, новое место"));
    QCOMPARE(accessibleName(table->findChild<QLabel *>("o1")),
             QStringLiteral("1) Нет имени, ходы: 0, время: 0, очки: 0"));
    // Readers read the loose texts of a window as it opens: the new place is among them, not the rows.
    QCOMPARE(accessibleName(table->findChild<QLabel *>("NewPlace")),
             QStringLiteral("2) Иван, ходы: 40, время: 76, очки: 3289, новое место"));
    QCOMPARE(table->findChild<QLabel *>("NewPlace")->size(), QSize(0, 0));
    table->markPlace(0);
    table->FormActivate();
    QVERIFY(!accessibleName(table->findChild<QLabel *>("o2")).contains(QStringLiteral("новое место")));
    QCOMPARE(accessibleName(table->findChild<QLabel *>("NewPlace")), QString());
    // One item a row in a list, reached by Tab after OK, one by one.
    for (int place = 1; place <= 5; ++place) {
        auto *label = table->findChild<QLabel *>(QStringLiteral("o%1").arg(place));
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->parent()->role(), QAccessible::List);
        QCOMPARE(row->parent()->text(QAccessible::Name), QStringLiteral("Места"));
        QCOMPARE(row->parent()->indexOfChild(row), place - 1);
        QWidget *before = place == 1 ? table->findChild<QWidget *>("BitBtn1")
                                     : table->findChild<QWidget *>(QStringLiteral("o%1").arg(place - 1));
        QWidget *next = before->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, label);
    }

    ui::TMultiEndForm *results = program->MultiEndForm;
    results->setResults({{QStringLiteral("Два"), 12}, {QStringLiteral("Один"), 3}});
    for (const char *name : {"NameList", "ScoreList"}) {
        auto *list = results->findChild<QListWidget *>(name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        QStringList rows;
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->role() == QAccessible::ListItem)
                rows << iface->child(i)->text(QAccessible::Name);
        QCOMPARE(rows, (QStringList{"Два, пары: 12", "Один, пары: 3"}));
    }
    QCOMPARE(accessibleName(results->findChild<QListWidget *>("NameList")), QStringLiteral("Игрок"));
    QCOMPARE(accessibleName(results->findChild<QListWidget *>("ScoreList")), QStringLiteral("Пары"));
}

void AccessibilityTest::playerOnTurnIsNamedAndCoveredStatusHidden() {
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QList<QWidget *> status = {
        main->findChild<QLabel *>("TimeLabel"), main->findChild<QLabel *>("ShotsLabel"),
        main->findChild<QLabel *>("ScoreLabel"), main->findChild<QLabel *>("ImaginesLabel"),
        main->findChild<QProgressBar *>("ProgBar")};
    auto hidden = [&] {
        QStringList shown;
        for (QWidget *w : status)
            if (!QAccessible::queryAccessibleInterface(w)->state().invisible)
                shown << w->objectName();
        return shown;
    };
    QCOMPARE(hidden().size(), status.size()); // all shown in single-player mode

    main->game().setPlayerCount(2);
    testsupport::onNextModal("NamesForm", [](QWidget *w) { testsupport::pressButton(w, "OK"); });
    main->New1Click();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(hidden(), QStringList());
    QCOMPARE(accessibleName(main->findChild<QLabel *>("lbPlayer1")), QStringLiteral("Один: 0, ходит"));
    QCOMPARE(accessibleName(main->findChild<QLabel *>("lbPlayer2")), QStringLiteral("Два: 0"));
    QCOMPARE(main->findChild<QLabel *>("lbPlayer1")->text(), QStringLiteral("Один: 0")); // the caption stays
    // Hidden under the player panel or not, the window looks the same.
    QWidget *client = main->centralWidget();
    const QImage hiddenLook = client->grab().toImage();
    for (QWidget *w : status)
        w->show();
    QCOMPARE(client->grab().toImage(), hiddenLook);
    for (QWidget *w : status)
        w->hide();

    // Two different faces opened and turned back pass the turn.
    game::Game &g = main->game();
    std::array<qint32, game::Game::CellCount> cards = g.cards();
    cards[0] = 1;
    cards[1] = 2;
    g.dealForTest(cards);
    g.open({0, 0});
    g.open({0, 1});
    g.turnBack();
    QCOMPARE(accessibleName(main->findChild<QLabel *>("lbPlayer1")), QStringLiteral("Один: 0"));
    QCOMPARE(accessibleName(main->findChild<QLabel *>("lbPlayer2")), QStringLiteral("Два: 0, ходит"));

    main->game().setPlayerCount(1);
    main->New1Click();
    QCOMPARE(hidden().size(), status.size());
}

void AccessibilityTest::f10OpensTheMenuBar() {
    ui::TMainForm *main = program->MainForm;
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *game = main->findChild<QMenu *>("Game1");
    QVERIFY(game);
    QVERIFY(!game->isVisible());
    QTest::keyClick(main->board(), Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(game->isVisible(), 2000);
    QCOMPARE(main->menuBar()->activeAction(), game->menuAction());
    QTest::keyClick(game, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!game->isVisible(), 2000);
}

void AccessibilityTest::addressIsReachedAndOpenedByKeyboard() {
    ui::TForm1 *about = program->Form1;
    ui::buildContentsNow(about); // the program makes its controls at its first showing
    QList<QUrl> opened;
    about->setLinkOpener([&](const QUrl &url) { opened << url; });
    auto *address = about->findChild<ui::StaticText *>("JvStaticText5");
    auto *ok = about->findChild<QWidget *>("AdvGlowButton1");
    QVERIFY(address && ok);
    QVERIFY(!address->font().underline());
    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), ok); // OK keeps the first focus

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), address);
    QVERIFY(address->font().underline()); // the look it has under the mouse
    QVERIFY(address->font().bold());
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClick(address, Qt::Key_Space);
    const QUrl mail(QStringLiteral("mailto:") + ui::TForm1::ContactAddress);
    QCOMPARE(opened, (QList<QUrl>{mail, mail}));
    QVERIFY(about->isVisible()); // the window stays, as after a click

    QTest::keyClick(address, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(!address->font().underline());
    QVERIFY(address->font().bold());

    // Closed with the focus on the address, the window opens again on OK with the address plain.
    QTest::keyClick(ok, Qt::Key_Tab);
    QVERIFY(address->font().underline());
    about->close();
    about->show();
    about->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(!address->font().underline());
    about->close();
}

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(ui::PieceAt)

void AccessibilityTest::textPieces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<ui::PieceAt>("where");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    using ui::PieceAt;
    const auto W = QAccessible::WordBoundary, C = QAccessible::CharBoundary, L = QAccessible::LineBoundary;
    const QString two = QStringLiteral("Нет имени");
    // What a reader asks after Ctrl+Right at the end of the text: the last word.
    QTest::newRow("word at the end") << two << 9 << W << PieceAt::At << "имени" << 4 << 9;
    QTest::newRow("word with its space") << two << 1 << W << PieceAt::At << "Нет " << 0 << 4;
    QTest::newRow("word after the first") << two << 0 << W << PieceAt::After << "имени" << 4 << 9;
    QTest::newRow("word before the last") << two << 9 << W << PieceAt::Before << "Нет " << 0 << 4;
    QTest::newRow("nothing after the last word") << two << 6 << W << PieceAt::After << "" << 9 << 9;
    QTest::newRow("no character at the end") << two << 9 << C << PieceAt::At << "" << 9 << 9;
    QTest::newRow("character before the end") << two << 9 << C << PieceAt::Before << "и" << 8 << 9;
    QTest::newRow("last character") << two << 8 << C << PieceAt::At << "и" << 8 << 9;
    QTest::newRow("line is the whole field") << two << 3 << L << PieceAt::At << two << 0 << 9;
    QTest::newRow("line at the end") << two << 9 << L << PieceAt::At << two << 0 << 9;
    QTest::newRow("before the start") << two << -1 << W << PieceAt::At << "" << -1 << -1;
    QTest::newRow("past the end") << two << 10 << C << PieceAt::After << "" << -1 << -1;
    QTest::newRow("the caret") << two << -2 << W << PieceAt::At << "Нет " << 0 << 4;
    QTest::newRow("empty") << QString() << 0 << W << PieceAt::At << "" << 0 << 0;
    QTest::newRow("marks end a word")
        << QStringLiteral("Ура, память!!") << 13 << W << PieceAt::At << "память!!" << 5 << 13;
}

void AccessibilityTest::textPieces() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(ui::PieceAt, where);
    const ui::TextPiece p = ui::textPiece(text, offset, 1, boundary, where);
    QTEST(p.text, "piece");
    QTEST(p.start, "start");
    QTEST(p.end, "end");
}

// The toolkit's own line edit description loops for ever on some of these requests; a watchdog turns
// that into a failure instead of a test that never ends.
void AccessibilityTest::everyFieldAnswersEveryPiece() {
    struct Watchdog {
        std::atomic<bool> done{false};
        std::thread thread{[this] {
            for (int i = 0; i < 600 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done)
                qFatal("a request for a piece of a field's text did not come back");
        }};
        ~Watchdog() {
            done = true;
            thread.join();
        }
    } watchdog;
    QStringList fields;
    for (QWidget *window :
         std::initializer_list<QWidget *>{program->NamesForm, program->Records->bpInsForm(),
                                          program->Records->wwInsForm(), program->Records->statForm()}) {
        ui::buildContentsNow(window); // some windows make their controls at their first showing
        QList<QWidget *> all;
        for (QLineEdit *e : window->findChildren<QLineEdit *>())
            if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
                all << e;
        for (QSpinBox *spin : window->findChildren<QSpinBox *>())
            all << spin;
        for (QWidget *w : all) {
            if (auto *e = qobject_cast<QLineEdit *>(w); e && e->text().isEmpty())
                e->setText(QStringLiteral("Ура, память!!"));
            QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(w)->textInterface();
            QVERIFY2(text, qPrintable(w->objectName()));
            const int length = text->characterCount();
            const QString whole = text->text(0, length);
            QCOMPARE(whole.size(), length);
            for (int offset = -1; offset <= length + 1; ++offset)
                for (auto boundary :
                     {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                    using Ask = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType,
                                                                      int *, int *) const;
                    for (Ask ask : {&QAccessibleTextInterface::textAtOffset,
                                    &QAccessibleTextInterface::textBeforeOffset,
                                    &QAccessibleTextInterface::textAfterOffset}) {
                        int start = 0, end = 0;
                        const QString piece = (text->*ask)(offset, boundary, &start, &end);
                        if (start >= 0)
                            QCOMPARE(piece, whole.mid(start, end - start));
                    }
                }
            fields << w->objectName();
        }
    }
    QCOMPARE(fields.size(), 4 + 1 + 2 + 4);
}

void AccessibilityTest::returnPressesTheFocusedButton_data() {
    QTest::addColumn<WindowOf>("window");
    QTest::newRow("best players") << WindowOf([](Program &p) -> QWidget * { return p.Records->bpForm(); });
    QTest::newRow("statistics") << WindowOf([](Program &p) -> QWidget * { return p.Records->statForm(); });
}

void AccessibilityTest::returnPressesTheFocusedButton() {
    QFETCH(WindowOf, window);
    QWidget *w = window(*program);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *reset = w->findChild<QPushButton *>("BitBtn2");
    QVERIFY(reset);
    reset->setFocus(Qt::TabFocusReason);
    testsupport::answerNextBox(QMessageBox::No, QStringLiteral("Вы уверены?"));
    QTest::keyClick(reset, Qt::Key_Return);
    QVERIFY(w->isVisible());
    // Back on OK, Return presses OK.
    auto *ok = w->findChild<QPushButton *>("BitBtn1");
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Return);
    QTRY_VERIFY(!w->isVisible());
}

void AccessibilityTest::confirmationBoxAsThePlayerHasIt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("players");
    QTest::newRow("Return takes the default, Yes") << int(Qt::Key_Return) << 2;
    QTest::newRow("Escape answers No") << int(Qt::Key_Escape) << 1;
}

// The one box of the program shown for real here: how it looks to a reader and what its keys do.
void AccessibilityTest::confirmationBoxAsThePlayerHasIt() {
    QFETCH(int, key);
    QFETCH(int, players);
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QStringList seen;
    testsupport::showNextBoxForReal(QStringLiteral("Начать новую игру?"), [&](QMessageBox *box) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        seen << box->windowTitle() << QString::number(box->icon())
             << (iface ? QString::number(iface->role(), 16) : QStringLiteral("<no interface>"))
             << box->defaultButton()->text().remove('&') << box->escapeButton()->text().remove('&');
        for (QAbstractButton *b : box->buttons())
            seen << accessibleName(b);
        if (players == 2)
            testsupport::onNextModal("NamesForm", [](QWidget *w) { testsupport::pressButton(w, "OK"); });
        QTest::keyClick(box, Qt::Key(key));
    });
    main->findChild<QAction *>(QStringLiteral("Two1"))->trigger();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(seen, (QStringList{"Confirm", QString::number(QMessageBox::Question),
                                QString::number(QAccessible::AlertMessage, 16), "Yes", "No", "Yes", "No"}));
    QCOMPARE(main->game().playerCount(), players);
}

void AccessibilityTest::resultsAreSaidWinnerFirst() {
    ui::TMultiEndForm *results = program->MultiEndForm;
    results->setResults({{QStringLiteral("Два"), 12}, {QStringLiteral("Один"), 3}});
    QCOMPARE(results->rankingText(),
             QStringLiteral("Игра окончена! Конечные результаты: 1) Два, пары: 12. 2) Один, пары: 3"));
    // Read with the heading as the window opens, by a text not seen.
    auto *said = results->findChild<QLabel *>(QStringLiteral("Ranking"));
    QCOMPARE(accessibleName(said), QStringLiteral("1) Два, пары: 12. 2) Один, пары: 3"));
    QCOMPARE(said->size(), QSize(0, 0));
}

void AccessibilityTest::firstArrowInTheResultsGoesToTheWinner_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::newRow("names, Down") << "NameList" << int(Qt::Key_Down);
    QTest::newRow("pairs, Down") << "ScoreList" << int(Qt::Key_Down);
    QTest::newRow("names, Up") << "NameList" << int(Qt::Key_Up);
}

void AccessibilityTest::firstArrowInTheResultsGoesToTheWinner() {
    QFETCH(QString, list);
    QFETCH(int, key);
    ui::TMultiEndForm *results = program->MultiEndForm;
    results->setResults(
        {{QStringLiteral("Два"), 12}, {QStringLiteral("Один"), 3}, {QStringLiteral("Три"), 1}});
    results->show();
    QVERIFY(QTest::qWaitForWindowActive(results));
    auto *view = results->findChild<QListWidget *>(list);
    QCOMPARE(view->currentRow(), -1);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key(key));
    QCOMPARE(view->currentRow(), 0);
    QCOMPARE(view->selectedItems(), QList<QListWidgetItem *>{view->item(0)});
    // From there the arrows go on as in any list.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentRow(), 1);
    results->hide();
}

// The totals cannot be changed by the keys or by a reader, and look as the number fields they were.
void AccessibilityTest::statisticsAreReadOnlyAsTheyLook() {
    QWidget *stats = program->Records->statForm();
    ui::buildContentsNow(stats);
    for (const char *name : {"neGames", "neSeconds", "neShots", "neScore"}) {
        auto *field = stats->findChild<QSpinBox *>(name);
        QVERIFY2(field, name);
        field->setValue(7);
        QSpinBox writable;
        writable.setRange(field->minimum(), field->maximum());
        writable.setValue(7);
        writable.setFont(field->font());
        writable.resize(field->size());
        QCOMPARE(field->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 writable.grab().toImage().convertToFormat(QImage::Format_RGB32));
        QTest::keyClick(field, Qt::Key_Up);
        QTest::keyClick(field, Qt::Key_PageDown);
        QTest::keyClicks(field, "5");
        QCOMPARE(field->value(), 7);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        QVERIFY(iface->state().readOnly);
        QVERIFY(!iface->state().editable);
        iface->valueInterface()->setCurrentValue(9);
        QCOMPARE(field->value(), 7);
    }
}

void AccessibilityTest::wiseWordsAreReadWithTheirHeading_data() {
    QTest::addColumn<QString>("words");
    QTest::newRow("one word") << "Ура";
    QTest::newRow("a sentence") << "Кто ищет, тот всегда найдёт";
    QTest::newRow("none") << "";
}

// Readers read only loose texts of three words or more as a window opens, and each text once: both lines
// say the heading with the champion's words whole.
void AccessibilityTest::wiseWordsAreReadWithTheirHeading() {
    QFETCH(QString, words);
    program->MainForm->settings().topNames[0] = QStringLiteral("Аня");
    program->MainForm->settings().wiseWords = words;
    ui::TBPForm *table = program->Records->bpForm();
    table->FormActivate();
    auto *heading = table->findChild<QLabel *>("wowUpper");
    auto *line = table->findChild<QLabel *>("wowLower");
    QCOMPARE(heading->text(), QStringLiteral("Мудрые слова Аня:"));
    QCOMPARE(line->text(), words);
    QCOMPARE(accessibleName(heading),
             (QStringLiteral("Мудрые слова Аня:") + (words.isEmpty() ? "" : " " + words)));
    QCOMPARE(accessibleName(line), accessibleName(heading));
}

void AccessibilityTest::readerTextJoinsRowsInsideSentences_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::newRow("a sentence over two rows") << "На доске 25 пар \nкарт."
                                              << "На доске 25 пар  карт.";
    QTest::newRow("over three rows") << "Два/Три\nиз меню, игра \nмногопользовательская."
                                     << "Два/Три из меню, игра  многопользовательская.";
    QTest::newRow("after a full stop") << "Раз.\nДва"
                                       << "Раз.\nДва";
    QTest::newRow("after a colon") << "способом:\n\nСчет"
                                   << "способом:\n\nСчет";
    QTest::newRow("around a blank row") << "мыши\n\nПри"
                                        << "мыши\n\nПри";
    QTest::newRow("around a one-space row") << "доски\n \nКарты"
                                            << "доски\n \nКарты";
    QTest::newRow("a break at the end") << "очков\n"
                                        << "очков\n";
    QTest::newRow("one row") << "Счет = 1 / 2"
                             << "Счет = 1 / 2";
}

void AccessibilityTest::readerTextJoinsRowsInsideSentences() {
    QFETCH(QString, shown);
    QTEST(ui::readerText(shown), "read");
}

// The rules keep their hard rows on the screen; a reader's lines and sentences are whole sentences, at
// the offsets of the text the caret moves in.
void AccessibilityTest::helpRulesAreReadInWholeSentences() {
    ui::TQHelpForm help;
    const QList<QTextEdit *> memos = help.findChildren<QTextEdit *>();
    QCOMPARE(memos.size(), 3);
    const QStringList rows[] = {ui::TQHelpForm::generalLines(), ui::TQHelpForm::onePlayerLines(),
                                ui::TQHelpForm::manyPlayersLines()};
    for (QTextEdit *memo : memos) {
        const QString shown = memo->toPlainText();
        QVERIFY2(std::any_of(std::begin(rows), std::end(rows),
                             [&](const QStringList &r) { return r.join(QLatin1Char('\n')) == shown; }),
                 qPrintable(memo->objectName()));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(memo);
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        const int length = text->characterCount();
        QCOMPARE(length, int(shown.size()));
        const QString whole = text->text(0, length);
        QCOMPARE(iface->text(QAccessible::Value), whole);
        QVERIFY2(whole.count(QLatin1Char('\n')) < shown.count(QLatin1Char('\n')), qPrintable(whole));
        for (int offset = 0; offset < length; ++offset) {
            int start = 0, end = 0;
            const QString line =
                text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end).trimmed();
            // A line is blank, ends a sentence, or is the text's last.
            QVERIFY2(
                line.isEmpty() || QStringLiteral(".:!?").contains(line.back()) || end == length,
                qPrintable(QStringLiteral("%1 at %2: «%3»").arg(memo->objectName()).arg(offset).arg(line)));
            const QString sentence = text->textAtOffset(offset, QAccessible::SentenceBoundary, &start, &end);
            QVERIFY2(!sentence.trimmed().contains(QLatin1Char('\n')), qPrintable(sentence));
        }
        // The caret's offsets are the drawn text's: the row the caret is on starts the reader's line there.
        QTextCursor c(memo->document());
        c.movePosition(QTextCursor::NextBlock);
        memo->setTextCursor(c);
        QCOMPARE(text->cursorPosition(), c.position());
        QCOMPARE(whole.mid(c.position(), 3), shown.mid(c.position(), 3));
    }
}

using TextWidget = std::function<QWidget *(QWidget *parent)>;
Q_DECLARE_METATYPE(TextWidget)

void AccessibilityTest::textCaretAndSelectionFollowTheReader_data() {
    QTest::addColumn<TextWidget>("make");
    QTest::addColumn<QString>("read");
    QTest::newRow("field") << TextWidget([](QWidget *parent) -> QWidget * {
        return new QLineEdit(QStringLiteral("Ура, память!!"), parent);
    }) << QStringLiteral("Ура, память!!");
    QTest::newRow("number field") << TextWidget([](QWidget *parent) -> QWidget * {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 99999);
        spin->setValue(12345);
        return spin;
    }) << QStringLiteral("12345");
    QTest::newRow("read-only text") << TextWidget([](QWidget *parent) -> QWidget * {
        auto *memo = new QTextEdit(parent);
        memo->setReadOnly(true);
        memo->setPlainText(QStringLiteral("Найдите все\nпары карт."));
        return memo;
    }) << QStringLiteral("Найдите все пары карт.");
}

// A reader moves the caret and the selection of every kind of text the same way, and each offset it
// gives or gets is the widget's own.
void AccessibilityTest::textCaretAndSelectionFollowTheReader() {
    QFETCH(TextWidget, make);
    QFETCH(QString, read);
    QWidget window;
    QWidget *w = make(&window);
    w->setGeometry(10, 10, 300, 80);
    window.resize(320, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    const int n = int(read.size());
    QCOMPARE(iface->text(QAccessible::Value), read);
    QCOMPARE(text->characterCount(), n);
    QCOMPARE(text->text(0, -1), read);
    QCOMPARE(text->text(-3, 3), read.left(3));
    QCOMPARE(text->text(2, n + 5), read.mid(2));
    QCOMPARE(text->text(4, 2), QString());
    using Range = std::pair<int, int>;
    auto attributes = [&](int offset) {
        int s = 0, e = 0;
        text->attributes(offset, &s, &e);
        return Range{s, e};
    };
    QCOMPARE(attributes(0), Range(0, n));
    QCOMPARE(attributes(n), Range(0, n));
    QCOMPARE(attributes(-1), Range(-1, -1));
    QCOMPARE(attributes(n + 1), Range(-1, -1));
    auto selection = [&](int index) {
        int s = -7, e = -7;
        text->selection(index, &s, &e);
        return Range{s, e};
    };
    text->setSelection(0, 1, 4);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(selection(0), Range(1, 4));
    QCOMPARE(text->cursorPosition(), 4);
    // The caret at the end given last, as keys leave it.
    text->setSelection(0, 4, 1);
    QCOMPARE(selection(0), Range(1, 4));
    QCOMPARE(text->cursorPosition(), 1);
    text->setSelection(1, 0, 2);
    QCOMPARE(selection(0), Range(1, 4));
    QCOMPARE(selection(1), Range(0, 0));
    text->setSelection(0, -5, n + 5);
    QCOMPARE(selection(0), Range(0, n));
    text->setSelection(0, 2, -1);
    QCOMPARE(selection(0), Range(2, n));
    QCOMPARE(text->cursorPosition(), n);
    text->removeSelection(1);
    QCOMPARE(text->selectionCount(), 1);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(selection(0), Range(0, 0));
    text->addSelection(2, 3);
    QCOMPARE(selection(0), Range(2, 3));
    text->removeSelection(0);
    text->setCursorPosition(3);
    QCOMPARE(text->cursorPosition(), 3);
    text->scrollToSubstring(1, 3);
    QCOMPARE(text->cursorPosition(), 1);
    int s = 0, e = 0;
    QCOMPARE(text->textAtOffset(-2, QAccessible::CharBoundary, &s, &e), read.mid(1, 1));
    // The characters' places on the screen, and back.
    QCOMPARE(text->characterRect(-1), QRect());
    QCOMPARE(text->characterRect(n), QRect());
    const QRect first = text->characterRect(0), second = text->characterRect(1);
    QVERIFY(first.isValid());
    QCOMPARE(second.y(), first.y());
    QVERIFY2(second.x() > first.x(), qPrintable(QStringLiteral("%1 %2").arg(first.x()).arg(second.x())));
    QVERIFY(w->rect().contains(w->mapFromGlobal(second.center())));
    const int atSecond = text->offsetAtPoint(second.center());
    QVERIFY2(atSecond >= 0 && atSecond <= 2, qPrintable(QString::number(atSecond)));
    QCOMPARE(text->offsetAtPoint(w->mapToGlobal(QPoint(-5, -5))), -1);
}

// What a reader gets of a number field is what its line edit gives, the changes it makes go through it.
void AccessibilityTest::numberFieldAnswersAsItsLineEdit() {
    QSpinBox spin;
    spin.setRange(0, 99999);
    spin.setValue(12345);
    spin.resize(200, 30);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    auto *line = spin.findChild<QLineEdit *>();
    QAccessibleInterface *number = QAccessible::queryAccessibleInterface(&spin);
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(line);
    QCOMPARE(number->role(), QAccessible::SpinBox);
    QCOMPARE(number->childCount(), 0);
    QAccessibleTextInterface *a = number->textInterface(), *b = edit->textInterface();
    QVERIFY(a && b && a != b);
    QCOMPARE(a->characterCount(), b->characterCount());
    for (int caret : {0, 3, 5}) {
        a->setCursorPosition(caret);
        QCOMPARE(line->cursorPosition(), caret);
        QCOMPARE(b->cursorPosition(), caret);
        for (int offset = -2; offset <= 6; ++offset) {
            QCOMPARE(a->characterRect(offset), b->characterRect(offset));
            for (auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                  QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
                int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
                QCOMPARE(a->textAtOffset(offset, boundary, &s1, &e1),
                         b->textAtOffset(offset, boundary, &s2, &e2));
                QCOMPARE(std::make_pair(s1, e1), std::make_pair(s2, e2));
                QCOMPARE(a->textBeforeOffset(offset, boundary, &s1, &e1),
                         b->textBeforeOffset(offset, boundary, &s2, &e2));
                QCOMPARE(std::make_pair(s1, e1), std::make_pair(s2, e2));
                QCOMPARE(a->textAfterOffset(offset, boundary, &s1, &e1),
                         b->textAfterOffset(offset, boundary, &s2, &e2));
                QCOMPARE(std::make_pair(s1, e1), std::make_pair(s2, e2));
            }
        }
    }
    a->setSelection(0, 1, 3);
    QCOMPARE(line->selectedText(), QStringLiteral("23"));
    QCOMPARE(b->selectionCount(), 1);
    // Through the field's validator: no letters in a number.
    QAccessibleEditableTextInterface *change = number->editableTextInterface();
    QVERIFY(change);
    change->insertText(0, QStringLiteral("x"));
    QCOMPARE(spin.text(), QStringLiteral("12345"));
    change->replaceText(0, 1, QStringLiteral("7"));
    QCOMPARE(spin.text(), QStringLiteral("72345"));
    QCOMPARE(number->text(QAccessible::Value), QStringLiteral("72345"));
    change->deleteText(4, 5);
    QCOMPARE(spin.text(), QStringLiteral("7234"));
    QCOMPARE(number->valueInterface()->currentValue().toInt(), 7234);
}

// A reader's changes to a field are those typing could make; a password is never read out.
void AccessibilityTest::fieldTakesTextAsTypingWould() {
    QLineEdit field;
    field.setMaxLength(5);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&field);
    QAccessibleEditableTextInterface *change = iface->editableTextInterface();
    QVERIFY(change);
    change->insertText(0, QStringLiteral("абвгде"));
    QCOMPARE(field.text(), QString());
    change->insertText(0, QStringLiteral("аб"));
    change->insertText(1, QStringLiteral("в"));
    QCOMPARE(field.text(), QStringLiteral("авб"));
    QCOMPARE(field.cursorPosition(), 2);
    change->deleteText(0, 1);
    QCOMPARE(field.text(), QStringLiteral("вб"));
    change->replaceText(-3, 99, QStringLiteral("г"));
    QCOMPARE(field.text(), QStringLiteral("г"));
    iface->setText(QAccessible::Value, QStringLiteral("дежзи"));
    QCOMPARE(field.text(), QStringLiteral("дежзи"));
    field.setReadOnly(true);
    change->insertText(0, QStringLiteral("а"));
    iface->setText(QAccessible::Value, QStringLiteral("а"));
    QCOMPARE(field.text(), QStringLiteral("дежзи"));
    QVERIFY(iface->state().readOnly);
    field.setEchoMode(QLineEdit::Password);
    QVERIFY(iface->state().passwordEdit);
    QCOMPARE(iface->text(QAccessible::Value), QString());
    QCOMPARE(iface->textInterface()->characterCount(), 0);
    QCOMPARE(iface->textInterface()->text(0, -1), QString());
    int s = 0, e = 0;
    QCOMPARE(iface->textInterface()->textAtOffset(0, QAccessible::LineBoundary, &s, &e), QString());
    QCOMPARE(std::make_pair(s, e), std::make_pair(0, 0));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
