// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/magnet.h"

#include <QMoveEvent>
#include <QScreen>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

class MagnetTest : public QObject {
    Q_OBJECT
private slots:
    void snap_data();
    void snap();
    void onlyReportedMovesOfAPlacedWindowSnap_data();
    void onlyReportedMovesOfAPlacedWindowSnap();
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
    QTest::newRow("title bar partly above the area") << QRect(200, -10, 300, 200) << screen << QPoint(200, 0);
    QTest::newRow("bottom") << QRect(200, 560, 300, 200) << screen << QPoint(200, 568);
    QTest::newRow("corner") << QRect(1015, 3, 10, 10) << screen << QPoint(1014, 0);
    QTest::newRow("offset work area, right")
        << QRect(1915, 100, 100, 100) << QRect(1024, 0, 1000, 700) << QPoint(1924, 100);
    // A window as wide as the area touches both sides; the left edge wins.
    QTest::newRow("as wide as the area") << QRect(5, 100, 1024, 100) << screen << QPoint(0, 100);
    // Snapping the bottom edge of a window taller than the area would push its title bar further off.
    QTest::newRow("taller than the area, title bar above it")
        << QRect(100, -30, 300, 800) << screen << QPoint(100, -30);
    QTest::newRow("taller than a panel's area, title bar under the panel")
        << QRect(100, 0, 300, 780) << belowBar << QPoint(100, 0);
}

void MagnetTest::snap() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(ui::WindowMagnet::snap(frame, area, 15), expected);
}

// The offscreen platform keeps the positions it is given; a move "reported by the window system" is a
// spontaneous move event, as the platform sends when the window manager (or the user's drag) moved it.
void MagnetTest::onlyReportedMovesOfAPlacedWindowSnap_data() {
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("snaps");
    QTest::newRow("the program's own move") << true << false << false;
    QTest::newRow("the window manager placing a new window") << false << true << false;
    QTest::newRow("the user's move of a placed window") << true << true << true;
}

void MagnetTest::onlyReportedMovesOfAPlacedWindowSnap() {
    QFETCH(bool, activated);
    QFETCH(bool, reported);
    QFETCH(bool, snaps);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(200, 100);
    new ui::WindowMagnet(&window);
    window.show();
    // A new window is placed by the window manager before it is ever activated.
    if (activated) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    const QRect area = window.screen()->availableGeometry();
    const QPoint near(area.left() + 7, area.top() + 200);
    window.move(near);
    if (reported) {
        QMoveEvent moved(near, QPoint(area.left() + 100, area.top() + 200));
        QSpontaneKeyEvent::setSpontaneous(&moved);
        QCoreApplication::instance()->notify(&window, &moved); // sendEvent would clear the flag
    }
    QCoreApplication::processEvents();
    const QPoint expected = snaps ? QPoint(area.left(), near.y()) : near;
    QTRY_COMPARE(window.frameGeometry().topLeft(), expected);
}

QTEST_MAIN(MagnetTest)
#include "tst_magnet.moc"
