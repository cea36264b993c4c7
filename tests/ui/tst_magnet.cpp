#include "ui/widgets/magnet.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

class MagnetTest : public QObject {
    Q_OBJECT
private slots:
    void snap_data();
    void snap();
    void movingNearAnEdgeSnaps();
};

void MagnetTest::snap_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1024, 768);
    const QRect belowBar(0, 30, 1024, 738); // a panel along the top
    QTest::newRow("far from every edge") << QRect(200, 150, 300, 200) << screen << QPoint(200, 150);
    QTest::newRow("left, 15 px in") << QRect(15, 150, 300, 200) << screen << QPoint(0, 150);
    QTest::newRow("left, 16 px in") << QRect(16, 150, 300, 200) << screen << QPoint(16, 150);
    QTest::newRow("left, past the edge") << QRect(-12, 150, 300, 200) << screen << QPoint(0, 150);
    QTest::newRow("right, 15 px short") << QRect(709, 150, 300, 200) << screen << QPoint(724, 150);
    QTest::newRow("right, 16 px short") << QRect(708, 150, 300, 200) << screen << QPoint(708, 150);
    QTest::newRow("right, past the edge") << QRect(730, 150, 300, 200) << screen << QPoint(724, 150);
    QTest::newRow("top under a panel") << QRect(200, 40, 300, 200) << belowBar << QPoint(200, 30);
    QTest::newRow("bottom") << QRect(200, 560, 300, 200) << screen << QPoint(200, 568);
    QTest::newRow("corner") << QRect(1015, 3, 10, 10) << screen << QPoint(1014, 0);
    QTest::newRow("offset work area, right")
        << QRect(1915, 100, 100, 100) << QRect(1024, 0, 1000, 700) << QPoint(1924, 100);
    // A window as wide as the area touches both sides; the left edge wins.
    QTest::newRow("as wide as the area") << QRect(5, 100, 1024, 100) << screen << QPoint(0, 100);
}

void MagnetTest::snap() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(ui::WindowMagnet::snap(frame, area, 15), expected);
}

// The offscreen platform keeps the positions it is given, so the filter can be seen at work.
void MagnetTest::movingNearAnEdgeSnaps() {
    QWidget window;
    window.resize(200, 100);
    new ui::WindowMagnet(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    window.move(area.left() + 7, area.top() + 200);
    QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(area.left(), area.top() + 200));
    window.move(area.left() + 100, area.top() + 200); // away from every edge: left alone
    QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(area.left() + 100, area.top() + 200));
}

QTEST_MAIN(MagnetTest)
#include "tst_magnet.moc"
