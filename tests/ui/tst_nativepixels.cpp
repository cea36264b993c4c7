// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's scaled pixels and a screen's own, both ways, as readers are told places and ask about
// points: the bus itself is checked by tests/a11y/scaled.py.
#include "ui/platform/nativepixels.h"

#include <QtTest>

using ui::ScreenScale;

class TestNativePixels : public QObject {
    Q_OBJECT
private slots:
    void rectangles_data();
    void rectangles();
    void screenAtAPixel();
};

void TestNativePixels::rectangles_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("native");

    const QRect first(0, 0, 1024, 768);
    QTest::newRow("scale 1") << first << 1.0 << QRect(570, 520, 75, 25) << QRect(570, 520, 75, 25);
    QTest::newRow("scale 2") << first << 2.0 << QRect(570, 520, 75, 25) << QRect(1140, 1040, 150, 50);
    // Half pixels: the corners round on their own, so the size follows from them.
    QTest::newRow("scale 1.5") << first << 1.5 << QRect(11, 7, 10, 5) << QRect(17, 11, 15, 7);
    // A second screen keeps its origin where the system has it: only what lies beyond it is scaled.
    QTest::newRow("second screen, scale 2")
        << QRect(1024, 0, 512, 384) << 2.0 << QRect(1100, 100, 10, 10) << QRect(1176, 200, 20, 20);
    QTest::newRow("screen below, scale 1.5")
        << QRect(0, 768, 800, 600) << 1.5 << QRect(10, 778, 4, 4) << QRect(15, 783, 6, 6);
}

void TestNativePixels::rectangles() {
    QFETCH(QRect, screen);
    QFETCH(qreal, ratio);
    QFETCH(QRect, rect);
    QFETCH(QRect, native);
    const ScreenScale s{screen, ratio};
    QCOMPARE(ui::toNativePixels(rect, s), native);

    // Every drawn pixel is found back in the rectangle, and the pixels around it outside.
    for (int x = native.left() - 1; x <= native.right() + 1; ++x)
        for (int y = native.top() - 1; y <= native.bottom() + 1; ++y) {
            const bool inside = native.contains(x, y);
            const QPoint back = ui::fromNativePixels(QPoint(x, y), s);
            if (rect.contains(back) != inside)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 %3 the drawn rectangle comes back at %4,%5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(inside ? "inside" : "outside")
                                     .arg(back.x())
                                     .arg(back.y())));
        }
}

void TestNativePixels::screenAtAPixel() {
    // A scaled screen and an unscaled one to its right, in the system's pixels side by side.
    const QList<ScreenScale> screens{{QRect(0, 0, 1024, 768), 2.0}, {QRect(2048, 0, 1280, 1024), 1.0}};
    QCOMPARE(ui::nativeGeometry(screens[0]), QRect(0, 0, 2048, 1536));
    QCOMPARE(ui::screenAtNativePixel(QPoint(2047, 1535), screens), 0);
    QCOMPARE(ui::screenAtNativePixel(QPoint(2048, 10), screens), 1);
    QCOMPARE(ui::screenAtNativePixel(QPoint(100, 1536), screens), -1);
    QCOMPARE(ui::fromNativePixels(QPoint(2100, 10), screens[1]), QPoint(2100, 10));
    QCOMPARE(ui::fromNativePixels(QPoint(1141, 1041), screens[0]), QPoint(570, 520));
}

QTEST_GUILESS_MAIN(TestNativePixels)
#include "tst_nativepixels.moc"
