// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/modal.h"
#include "ui/widgets/glowbutton.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/starfield.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/qhelpform.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using ui::TForm1;
using ui::TQHelpForm;

class TestHelpAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initResources(); }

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
    testsupport::onNextModal([&](QWidget *w) {
        auto *pc = w->findChild<QTabWidget *>("PageControl1");
        shown = pc->currentWidget()->objectName();
        okHadFocus = w->focusWidget() == w->findChild<QPushButton *>("BitBtn1");
        pc->setCurrentIndex(0); // the player looks at "Общее" and leaves
        testsupport::pressButton(w, "OK");
    });
    form.exec();
    QCOMPARE(shown, QStringLiteral("TabSheet2"));
    QVERIFY(okHadFocus);

    testsupport::onNextModal([&](QWidget *w) {
        shown = w->findChild<QTabWidget *>("PageControl1")->currentWidget()->objectName();
        testsupport::pressButton(w, "OK");
    });
    form.exec();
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
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("general") << 0 << "TabSheet3"
                             << "Label3"
                             << "Правила игры Zapomnik."
                             << "Memo3" << QRect(10, 44, 261, 152)
                             << QStringList{"На доске расположены 25 пар скрытых, случайно ",
                                            "выбраных карт.",
                                            "",
                                            "Ваша задача найти одинаковые карты, если вы их ",
                                            "найдете, то они автоматически удаляются с доски.",
                                            " ",
                                            "Карты открываются с помощью ЛЕВОЙ кнопки ",
                                            "мыши, и скрываются при помощи ПРАВОЙ кнопки ",
                                            "мыши.",
                                            "",
                                            "При нахождении всех 50 карт, Вы выигрываете."};
    QTest::newRow("one player") << 1 << "TabSheet1"
                                << "Label1"
                                << "Один игрок."
                                << "Memo1" << QRect(10, 44, 251, 201)
                                << QStringList{"При выборе Опции | Игроки | Один из главного ",
                                               "меню, в игре будет участвовать один игрок.",
                                               "",
                                               "Вы должны найти одинаковые карты используя ",
                                               "как можно меньше возможных ходов и секунд.",
                                               "Для финального счета, секунды и ходы очень ",
                                               "важны.",
                                               " ",
                                               "По окончанию игры, если у вас хорошие очки, то ",
                                               "Вы можете вписать свое имя в окне Лучших ",
                                               "Игроков.",
                                               "",
                                               "Очки вычисляются следующим способом:",
                                               "",
                                               "Счет = 10 000 000 /  (Секунды * Ходы)"};
    QTest::newRow("many players") << 2 << "TabSheet2"
                                  << "Label2"
                                  << "Два, три, четыри  игроков в игре."
                                  << "Memo2" << QRect(10, 45, 256, 201)
                                  << QStringList{"При выборе Опции | Игроки | Два/Три/Четыре",
                                                 "из главного меню, игра становится ",
                                                 "многопользовательской.",
                                                 "",
                                                 "Каждый игрок может выбрать две карты во ",
                                                 "время своей очереди; если две выбранные карты ",
                                                 "совпали, то он продолжает игру, в ином случае ",
                                                 "очередь переходит следующему игроку.",
                                                 "",
                                                 "При открытии всех 50 карт, игра завершается, и ",
                                                 "показываются результаты игры.",
                                                 "Победитель, тот кто набрал больше очков"};
}

void TestHelpAbout::helpPages() {
    QFETCH(int, index);
    QFETCH(QString, sheet);
    QFETCH(QString, label);
    QFETCH(QString, heading);
    QFETCH(QString, memo);
    QFETCH(QRect, box);
    QFETCH(QStringList, lines);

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
    // Row by row, so a lost trailing space or an emptied one-space row shows which row it is.
    const QStringList rows = text->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), lines.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i), lines.at(i));
    QCOMPARE(text->document()->blockCount(), lines.size());

    // Rows must not be wrapped or cut at the right: every line fits its box.
    pages->setCurrentIndex(index);
    form.show();
    QCOMPARE(text->document()->size().height(), qreal(13 * lines.size()));
    QVERIFY2(text->document()->idealWidth() <= text->viewport()->width(), qPrintable(memo));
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
