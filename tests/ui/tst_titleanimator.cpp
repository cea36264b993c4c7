// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/titleanimator.h"

#include <QWidget>
#include <QtTest>

class TitleAnimatorTest : public QObject {
    Q_OBJECT
private slots:
    void wholeCycle_data();
    void wholeCycle();
    void emptyTitleStaysEmpty();
    void intervalIsAdjustable();
};

namespace {
QStringList blinks(const QString &title) {
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << QString() << title;
    return out;
}
} // namespace

// One full cycle and the first step of the next one, written out.
void TitleAnimatorTest::wholeCycle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Zapomnik")
        << "Zapomnik"
        << (QStringList{"Z", "Za", "Zap", "Zapo", "Zapom", "Zapomn", "Zapomni", "Zapomnik"} +
            blinks("Zapomnik") +
            QStringList{"Zapomni", "Zapomn", "Zapom", "Zapo", "Zap", "Za", "Z", "", "Z"});
    QTest::newRow("one letter") << "Я" << (QStringList{"Я"} + blinks("Я") + QStringList{"", "Я"});
}

void TitleAnimatorTest::wholeCycle() {
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    QWidget window;
    auto *animator = new ui::TitleAnimator(&window, title);
    QCOMPARE(animator->currentText(), QString());
    QStringList seen;
    for (int i = 0; i < expected.size(); ++i) {
        animator->step();
        // The hidden title reaches the window as one blank, so the caption never falls back to the program's
        // name.
        QCOMPARE(window.windowTitle(),
                 animator->currentText().isEmpty() ? QStringLiteral(" ") : animator->currentText());
        seen << animator->currentText();
    }
    QCOMPARE(seen, expected);
}

void TitleAnimatorTest::emptyTitleStaysEmpty() {
    QWidget window;
    window.setWindowTitle("before");
    ui::TitleAnimator animator(&window, QString());
    for (int i = 0; i < 3; ++i)
        animator.step();
    QCOMPARE(window.windowTitle(), QStringLiteral(" "));
}

void TitleAnimatorTest::intervalIsAdjustable() {
    QWidget window;
    ui::TitleAnimator animator(&window, "Zapomnik");
    QCOMPARE(animator.interval(), 200);
    animator.setInterval(50);
    QCOMPARE(animator.interval(), 50);
}

QTEST_MAIN(TitleAnimatorTest)
#include "tst_titleanimator.moc"
