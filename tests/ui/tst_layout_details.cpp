// SPDX-License-Identifier: GPL-3.0-or-later
// The details a new player meets in the dialogs: the record entry fields, the statistics after a "No",
// the player panel's bevel, the help tabs under the mouse, the boxes of the about and names windows
// and the results window with nothing chosen.
#include "support/e2e.h"
#include "support/modal.h"
#include "support/program.h"
#include "ui/app/recordsui.h"
#include "ui/app/startup.h"
#include "ui/widgets/deferredcontents.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/mainform.h"
#include "ui/windows/multiendform.h"
#include "ui/windows/namesform.h"
#include "ui/windows/qhelpform.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class LayoutDetailsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entryFieldsSelectTheirTextOnFocus_data();
    void entryFieldsSelectTheirTextOnFocus();
    void statisticsFilledAgainAfterNo();
    void playerPanelBevel();
    void helpTabsHighlightUnderTheMouse();
    void boxes_data();
    void boxes();
    void aboutAddressOnTheLabelsBaseline();
    void resultsOpenWithNothingChosen();
    void helpAndAboutFilledInAtTheirFirstShowing();

private:
    QWidget *window(const QString &name);

    QTemporaryDir config_;
    std::unique_ptr<testsupport::RecordingSound> sound_;
    testsupport::ProgramFixture program_;
};

void LayoutDetailsTest::initTestCase() {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ui::initApplication(*qApp);
    e2e::quietOpacityWarnings();
}

void LayoutDetailsTest::init() {
    sound_ = std::make_unique<testsupport::RecordingSound>();
    QVERIFY(program_.start(testsupport::ProgramFixture::Show::Exposed, sound_.get()));
    program_->MainForm->clock().setInterval(std::numeric_limits<int>::max());
}

void LayoutDetailsTest::cleanup() {
    testsupport::verifyModals();
    program_.stop();
    sound_.reset();
}

QWidget *LayoutDetailsTest::window(const QString &name) {
    ui::Program &p = *program_;
    const QList<QWidget *> all = {static_cast<QWidget *>(p.Records->wwInsForm()),
                                  p.Records->bpInsForm(),
                                  p.Records->statForm(),
                                  p.NamesForm,
                                  p.Form1,
                                  p.QHelpForm,
                                  p.MultiEndForm};
    for (QWidget *w : all)
        if (w->objectName() == name) {
            ui::buildContentsNow(w); // the windows that the program fills in at their first showing
            return w;
        }
    return nullptr;
}

void LayoutDetailsTest::entryFieldsSelectTheirTextOnFocus_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::newRow("champion's name at opening") << "WWInsForm"
                                                << "Edit1";
    QTest::newRow("places name at opening") << "BPInsForm"
                                            << "Edit1";
    QTest::newRow("wise words given the focus") << "WWInsForm"
                                                << "Edit2";
}

// Typing into a field that has just got the focus replaces its text: "Вася", not «Нет имениВася».
void LayoutDetailsTest::entryFieldsSelectTheirTextOnFocus() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QWidget *w = window(form);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *edit = w->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    const QString before = edit->text();
    QVERIFY(!before.isEmpty());
    if (field == QLatin1String("Edit2"))
        edit->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTRY_COMPARE(edit->selectedText(), before);
    e2e::typeText(edit, QStringLiteral("Вася"));
    QCOMPARE(edit->text(), QStringLiteral("Вася"));
    w->hide();
}

// A value typed into a statistics field is gone once the reset's question is answered No.
void LayoutDetailsTest::statisticsFilledAgainAfterNo() {
    records::Settings &settings = program_->MainForm->settings();
    settings.statGames = 2;
    settings.statSeconds = 301;
    QWidget *w = window(QStringLiteral("StatForm"));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *games = w->findChild<QSpinBox *>(QStringLiteral("neGames"));
    auto *seconds = w->findChild<QSpinBox *>(QStringLiteral("neSeconds"));
    QCOMPARE(games->value(), 2);
    games->setValue(999);
    seconds->setValue(999);
    // The window fills itself again as it comes back active from the real box: shown, not answered unseen.
    testsupport::showNextBoxForReal(QStringLiteral("Вы уверены?"), [](QMessageBox *box) {
        testsupport::pressButton(box, QStringLiteral("No"));
    });
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    QTRY_COMPARE(games->value(), 2);
    QCOMPARE(seconds->value(), 150);
    QCOMPARE(settings.statGames, 2); // and No reset nothing
    w->hide();
}

// A lowered outer bevel (shadow at its top left) round a raised inner one (light at its top left),
// in the shadow grey of the other bevels.
void LayoutDetailsTest::playerPanelBevel() {
    auto *panel = program_->MainForm->findChild<QWidget *>(QStringLiteral("MultiPanel"));
    QVERIFY(panel);
    const QImage img = panel->grab().toImage();
    const int w = img.width(), h = img.height();
    const QColor shadow(128, 128, 128), light(255, 255, 255);
    QCOMPARE(img.pixelColor(0, h / 2), shadow);     // outer left
    QCOMPARE(img.pixelColor(w / 2, 0), shadow);     // outer top
    QCOMPARE(img.pixelColor(w - 1, h / 2), light);  // outer right
    QCOMPARE(img.pixelColor(w / 2, h - 1), light);  // outer bottom
    QCOMPARE(img.pixelColor(1, h / 2), light);      // inner left
    QCOMPARE(img.pixelColor(w / 2, 1), light);      // inner top
    QCOMPARE(img.pixelColor(w - 2, h / 2), shadow); // inner right
    QCOMPARE(img.pixelColor(w / 2, h - 2), shadow); // inner bottom
}

// The tab under the mouse looks different from itself without the mouse, and goes back when the mouse
// leaves it.
void LayoutDetailsTest::helpTabsHighlightUnderTheMouse() {
    QWidget *w = window(QStringLiteral("QHelpForm"));
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTabBar *tabs = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->tabBar();
    QCOMPARE(tabs->currentIndex(), 2);
    const QRect first = tabs->tabRect(0);
    auto look = [&] { return tabs->grab(first).toImage(); };
    // The hover events the window system's pointer produces.
    auto hover = [tabs](QEvent::Type type, QPoint at, QPoint from) {
        QHoverEvent e(type, at, tabs->mapToGlobal(at), from);
        QApplication::sendEvent(tabs, &e);
    };
    const QImage plain = look();
    const QPoint away = tabs->tabRect(2).center();
    hover(QEvent::HoverEnter, away, QPoint(-1, -1));
    hover(QEvent::HoverMove, first.center(), away);
    QTRY_VERIFY(look() != plain);
    hover(QEvent::HoverMove, away, first.center());
    QTRY_VERIFY(look() == plain);
    w->hide();
}

void LayoutDetailsTest::boxes_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::newRow("Label1") << "NamesForm"
                            << "Label1" << QRect(20, 54, 85, 13);
    QTest::newRow("Label2") << "NamesForm"
                            << "Label2" << QRect(24, 84, 81, 13);
    QTest::newRow("Label3") << "NamesForm"
                            << "Label3" << QRect(24, 114, 81, 13);
    QTest::newRow("Label4") << "NamesForm"
                            << "Label4" << QRect(2, 144, 104, 13);
    QTest::newRow("JvStaticText1") << "Form1"
                                   << "JvStaticText1" << QRect(61, 62, 159, 20);
    QTest::newRow("JvStaticText2") << "Form1"
                                   << "JvStaticText2" << QRect(99, 80, 84, 20);
    QTest::newRow("JvStaticText3") << "Form1"
                                   << "JvStaticText3" << QRect(60, 100, 161, 20);
    QTest::newRow("JvStaticText4") << "Form1"
                                   << "JvStaticText4" << QRect(84, 122, 35, 17);
    QTest::newRow("JvStaticText5") << "Form1"
                                   << "JvStaticText5" << QRect(122, 122, 79, 17);
}

// Each text keeps its box and its text fits in it, in whatever face the system gives. The boxes are
// the windows' agreed layout, written down here on their own: a box the code moves must fail here.
void LayoutDetailsTest::boxes() {
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QRect, box);
    auto *label = window(form)->findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), box);
    QFont f = label->font();
    QVERIFY2(QFontMetrics(f).horizontalAdvance(label->text()) <= box.width(), qPrintable(label->text()));
    if (name == QLatin1String("JvStaticText5")) { // and so does its underlined look under the mouse
        f.setUnderline(true);
        QVERIFY(QFontMetrics(f).horizontalAdvance(label->text()) <= box.width());
    }
}

void LayoutDetailsTest::aboutAddressOnTheLabelsBaseline() {
    QWidget *about = window(QStringLiteral("Form1"));
    auto baseline = [about](const char *name) {
        auto *l = about->findChild<QLabel *>(QLatin1String(name));
        const QRect text =
            QStyle::alignedRect(Qt::LeftToRight, l->alignment(),
                                QSize(l->width(), QFontMetrics(l->font()).height()), l->contentsRect());
        return l->y() + text.top() + QFontMetrics(l->font()).ascent();
    };
    QCOMPARE(baseline("JvStaticText5"), baseline("JvStaticText4"));
}

void LayoutDetailsTest::resultsOpenWithNothingChosen() {
    auto *results = static_cast<ui::TMultiEndForm *>(window(QStringLiteral("MultiEndForm")));
    results->setResults(
        {{QStringLiteral("Один"), 10}, {QStringLiteral("Два"), 8}, {QStringLiteral("Три"), 7}});
    results->show();
    QVERIFY(QTest::qWaitForWindowActive(results));
    QCOMPARE(results->focusWidget(), results->findChild<QWidget *>(QStringLiteral("BitBtn1")));
    for (const char *name : {"NameList", "ScoreList"}) {
        auto *list = results->findChild<QListWidget *>(QLatin1String(name));
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(list->currentRow(), -1);
        // No line is drawn in the highlight colour.
        const QImage img = list->viewport()->grab().toImage();
        const QColor highlight = list->palette().color(QPalette::Highlight);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QVERIFY2(img.pixelColor(x, y) != highlight,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(x).arg(y)));
    }
    results->hide();
}

QTEST_MAIN(LayoutDetailsTest)
// The program makes the help and about windows' controls when they first open: from their menu commands
// they open as built in one go, with the pointer that the main window's activation gave every window, the
// help on its last page with OK focused, and the about window with the link opener set before it opened.
void LayoutDetailsTest::helpAndAboutFilledInAtTheirFirstShowing() {
    ui::Program &p = *program_;
    p.MainForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.MainForm));
    QVERIFY(p.MainForm->testAttribute(Qt::WA_SetCursor));
    const QCursor pointer = p.MainForm->cursor();
    auto hasPointer = [&pointer](QWidget *w) {
        return w && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == pointer.shape() &&
               w->cursor().hotSpot() == pointer.hotSpot();
    };

    QStringList seen;
    testsupport::onNextModal("QHelpForm", [&](QWidget *help) {
        auto *pages = help->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        if (pages && pages->currentIndex() == 2 &&
            help->focusWidget() == help->findChild<QWidget *>(QStringLiteral("BitBtn1")))
            seen << QStringLiteral("help");
        for (const char *name : {"PageControl1", "JvGradient1", "Bevel3", "BitBtn1"})
            if (hasPointer(help->findChild<QWidget *>(QLatin1String(name))))
                seen << QLatin1String(name);
        testsupport::pressButton(help, QStringLiteral("OK"));
    });
    p.MainForm->QuickHelp1Click();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(seen, (QStringList{"help", "PageControl1", "JvGradient1", "Bevel3", "BitBtn1"}));

    QList<QUrl> opened;
    p.Form1->setLinkOpener([&opened](const QUrl &url) { opened << url; });
    seen.clear();
    testsupport::onNextModal("Form1", [&](QWidget *about) {
        for (const char *name : {"JvStarfield1", "AdvGlowButton1", "JvStaticText5"})
            if (hasPointer(about->findChild<QWidget *>(QLatin1String(name))))
                seen << QLatin1String(name);
        if (about->focusWidget() == about->findChild<QWidget *>(QStringLiteral("AdvGlowButton1")))
            seen << QStringLiteral("OK focused");
        static_cast<ui::TForm1 *>(about)->JvStaticText5Click();
        static_cast<ui::TForm1 *>(about)->AdvGlowButton1Click();
    });
    p.MainForm->About1Click();
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(seen, (QStringList{"JvStarfield1", "AdvGlowButton1", "JvStaticText5", "OK focused"}));
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:") + ui::TForm1::ContactAddress)});
}

#include "tst_layout_details.moc"
