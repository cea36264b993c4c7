// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/modal.h"
#include "ui/widgets/glowbutton.h"
#include "ui/widgets/openmodal.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/starfield.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/qhelpform.h"

#include <QCryptographicHash>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

using ui::TForm1;
using ui::TQHelpForm;

class TestHelpAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initResources(); }
    void cleanup() { testsupport::verifyModals(); }

    void helpWindowFrame();
    void helpOpensOnManyPlayersThenOnLastPage();
    void helpPages_data();
    void helpPages();

    void aboutTexts();
    void addressUnderlinedUntilPointerCrossesStarfield();
    void addressClickOpensMailAndWindowStays();
    void glowButtonLooksAndCloses();
    void starfieldRunsOnlyWhileShownWithGreyStars();
};

void TestHelpAbout::helpWindowFrame() {
    TQHelpForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Помощь"));
    QCOMPARE(form.size(), QSize(283, 327));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    auto *ok = form.findChild<QPushButton *>("BitBtn1");
    QVERIFY(ok);
    QCOMPARE(ok->geometry(), QRect(200, 295, 75, 25));
    QVERIFY(ok->isDefault());
    QCOMPARE(form.findChild<QWidget *>("JvGradient1")->geometry(), QRect(0, 286, 283, 41));
    QCOMPARE(form.findChild<QWidget *>("PageControl1")->geometry(), QRect(0, 0, 283, 286));
}

void TestHelpAbout::helpOpensOnManyPlayersThenOnLastPage() {
    TQHelpForm form;
    auto *pages = form.findChild<QTabWidget *>("PageControl1");
    QVERIFY(pages);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    QCOMPARE(tabs, (QStringList{"Общее", "Один игрок", "Много игроков"}));

    QString shown;
    bool okHadFocus = false;
    testsupport::onNextModal("QHelpForm", [&](QWidget *w) {
        auto *pc = w->findChild<QTabWidget *>("PageControl1");
        shown = pc->currentWidget()->objectName();
        okHadFocus = w->focusWidget() == w->findChild<QPushButton *>("BitBtn1");
        pc->setCurrentIndex(0); // the player looks at "Общее" and leaves
        testsupport::pressButton(w, "OK");
    });
    ui::openModal(&form); // as the program opens it
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(shown, QStringLiteral("TabSheet2"));
    QVERIFY(okHadFocus);

    testsupport::onNextModal("QHelpForm", [&](QWidget *w) {
        shown = w->findChild<QTabWidget *>("PageControl1")->currentWidget()->objectName();
        testsupport::pressButton(w, "OK");
    });
    ui::openModal(&form); // as the program opens it
    QVERIFY(testsupport::waitForModals());
    QCOMPARE(shown, QStringLiteral("TabSheet3"));
    QVERIFY(!form.isVisible());
}

void TestHelpAbout::helpPages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("rows");
    // SHA-256 of the agreed text of the page, its rows joined by line feeds, in UTF-8: any changed
    // character, a lost trailing space or an emptied one-space row changes it.
    QTest::addColumn<QByteArray>("sha256");

    QTest::newRow("general") << 0 << "TabSheet3"
                             << "Label3"
                             << "Правила игры Zapomnik."
                             << "Memo3" << QRect(10, 44, 261, 152) << 11
                             << QByteArray(
                                    "6046333d65562979550c75e96f337bbcaa9f593b6cd540c71fb4a72ea7843f99");
    QTest::newRow("one player") << 1 << "TabSheet1"
                                << "Label1"
                                << "Один игрок."
                                << "Memo1" << QRect(10, 44, 251, 201) << 15
                                << QByteArray(
                                       "6177a559a7ae368e0ad29b1ce2cb88ff5483904502055d21ad0e0c82dd10e17e");
    QTest::newRow("many players") << 2 << "TabSheet2"
                                  << "Label2"
                                  << "Два, три, четыри  игроков в игре."
                                  << "Memo2" << QRect(10, 45, 256, 201) << 12
                                  << QByteArray(
                                         "bd48489a8c31c723f609a79058442eb0c864d35a7af5380f05ce1ea3144914d5");
}

void TestHelpAbout::helpPages() {
    QFETCH(int, index);
    QFETCH(QString, sheet);
    QFETCH(QString, label);
    QFETCH(QString, heading);
    QFETCH(QString, memo);
    QFETCH(QRect, box);
    QFETCH(int, rows);
    QFETCH(QByteArray, sha256);

    TQHelpForm form;
    auto *pages = form.findChild<QTabWidget *>("PageControl1");
    QWidget *page = pages->widget(index);
    QCOMPARE(page->objectName(), sheet);

    auto *title = page->findChild<QLabel *>(label);
    QVERIFY(title);
    QCOMPARE(title->text(), heading);
    QVERIFY(title->font().bold());
    QCOMPARE(title->pos(), QPoint(10, 15));

    auto *text = page->findChild<QTextEdit *>(memo);
    QVERIFY(text);
    QCOMPARE(text->geometry(), box);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QCOMPARE(text->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(text->palette().color(QPalette::Base), page->palette().color(QPalette::Window));
    const QString shown = text->toPlainText();
    // On a mismatch the rows are listed between marks, so that the row at fault and its spaces show.
    QStringList listed;
    for (const QString &row : shown.split(QLatin1Char('\n')))
        listed << QStringLiteral("%1: «%2»").arg(listed.size() + 1).arg(row);
    QVERIFY2(QCryptographicHash::hash(shown.toUtf8(), QCryptographicHash::Sha256).toHex() == sha256,
             qPrintable(QStringLiteral("the text shown is not the agreed one:\n") + listed.join('\n')));
    QCOMPARE(text->document()->blockCount(), rows);

    // Rows must not be wrapped or cut at the right: every row is one line and fits its box.
    pages->setCurrentIndex(index);
    form.show();
    QCOMPARE(text->document()->size().height(), qreal(13 * rows));
    QVERIFY2(text->document()->idealWidth() <= text->viewport()->width(), qPrintable(memo));
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
}

void TestHelpAbout::aboutTexts() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("О программе Zapomnik"));
    QCOMPARE(form.size(), QSize(281, 231));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);

    const struct {
        const char *name, *text;
        QPoint centre;
    } texts[] = {
        {"JvStaticText1", "Zapomnik", QPoint(140, 72)},
        {"JvStaticText2", "версия 1.1.3", QPoint(141, 90)},
        {"JvStaticText3", "Автор: Команда Zapomnik", QPoint(140, 110)},
    };
    for (const auto &t : texts) {
        auto *label = form.findChild<QLabel *>(t.name);
        QVERIFY2(label, t.name);
        QCOMPARE(label->text(), QString::fromUtf8(t.text));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 13);
        QVERIFY(qAbs(label->geometry().center().x() - t.centre.x()) <= 1);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(!label->wordWrap());
        // Whatever face stands in, the whole text shows.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }
    auto *mail = form.findChild<QLabel *>("JvStaticText4");
    auto *address = form.findChild<QLabel *>("JvStaticText5");
    QCOMPARE(mail->text(), QStringLiteral("E-mail:"));
    QVERIFY(!mail->font().bold());
    QCOMPARE(address->text(), TForm1::ContactAddress);
    QVERIFY(address->font().bold());
    QVERIFY(!address->font().underline());
    QCOMPARE(address->x(), 122);
    QCOMPARE(address->y(), 122);
    QVERIFY(mail->geometry().right() < address->x());
    QVERIFY(address->geometry().right() < form.width());
    QCOMPARE(form.findChild<QWidget *>("JvStarfield1")->geometry(), QRect(0, -10, 349, 317));
    QCOMPARE(form.findChild<QWidget *>("AdvGlowButton1")->geometry(), QRect(105, 166, 71, 41));
}

void TestHelpAbout::addressUnderlinedUntilPointerCrossesStarfield() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    auto *address = form.findChild<QLabel *>("JvStaticText5");
    auto *mail = form.findChild<QLabel *>("JvStaticText4");
    auto *button = form.findChild<QWidget *>("AdvGlowButton1");
    const QPoint onAddress = address->geometry().center();
    const QPoint onMail = mail->geometry().center();
    const QPoint onButton = button->geometry().center();
    const QPoint onStars(20, 200);

    // Through the window, so only controls that track the mouse hear plain moves.
    QTest::mouseMove(window, onStars);
    QTest::mouseMove(window, onAddress);
    QVERIFY(address->font().underline());
    QVERIFY(address->font().bold());

    QTest::mouseMove(window, onMail);
    QTest::mouseMove(window, onButton);
    QVERIFY2(address->font().underline(), "only the starfield takes the underline away");

    // Hidden and shown again, the window keeps the look it was left with.
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(address->font().underline());

    QTest::mouseMove(form.windowHandle(), onStars);
    QVERIFY(!address->font().underline());
    QVERIFY(address->font().bold());
}

void TestHelpAbout::addressClickOpensMailAndWindowStays() {
    TForm1 form;
    QList<QUrl> opened;
    form.setLinkOpener([&opened](const QUrl &url) { opened << url; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *address = form.findChild<QLabel *>("JvStaticText5");
    QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(opened, QList<QUrl>{QUrl("mailto:zapomnik@example.org")});
    QVERIFY(form.isVisible());

    // A press that ends outside the text is not a click.
    QTest::mousePress(address, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(address, Qt::LeftButton, {}, QPoint(-20, 5));
    QCOMPARE(opened.size(), 1);
}

void TestHelpAbout::glowButtonLooksAndCloses() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *button = form.findChild<ui::GlowButton *>("AdvGlowButton1");
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("OK"));
    QCOMPARE(button->font().pixelSize(), 11);
    QCOMPARE(button->look(), ui::GlowButton::Look::Normal);

    const QImage normal = button->grab().toImage();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(button, &enter);
    QCOMPARE(button->look(), ui::GlowButton::Look::Hot);
    const QImage hot = button->grab().toImage();
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(button->look(), ui::GlowButton::Look::Down);
    const QImage down = button->grab().toImage();
    QVERIFY(normal != hot && hot != down && normal != down);

    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!form.isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QCOMPARE(button->look(), ui::GlowButton::Look::Normal);
}

void TestHelpAbout::starfieldRunsOnlyWhileShownWithGreyStars() {
    TForm1 form;
    auto *field = form.findChild<ui::Starfield *>("JvStarfield1");
    QVERIFY(field);
    QCOMPARE(field->starCount(), 2000);
    QVERIFY(!field->isRunning());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(field->isRunning());

    auto stars = [field] {
        int lit = 0;
        const QImage &frame = field->frame();
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                if (qRed(p) || qGreen(p) || qBlue(p)) {
                    if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                        return -1; // not grey
                    ++lit;
                }
            }
        return lit;
    };
    const QImage before = field->frame();
    const int first = stars();
    QVERIFY(first > 1500 && first <= 2000); // a few stars may share a pixel
    field->advance();
    QVERIFY(field->frame() != before);
    QVERIFY(stars() > 1500);

    form.hide();
    QVERIFY(!field->isRunning());
}

QTEST_MAIN(TestHelpAbout)
#include "tst_help_about.moc"
