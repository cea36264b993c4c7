// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/style.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Notes the window system's news of a new size.
class SpontaneousResize : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize && event->spontaneous())
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void stretchedByThePlatformComesBack_data();
    void stretchedByThePlatformComesBack();
};

// A page's window system shows a main window over the whole canvas, whatever size the window may
// have: the window keeps its size and its place in the middle, however the platform's news of the
// stretch and of the window's activation come in turn.
void PlacementTest::stretchedByThePlatformComesBack_data() {
    QTest::addColumn<bool>("activatedFirst");
    QTest::newRow("stretched, then activated") << false;
    QTest::newRow("activated, then stretched") << true;
}

void PlacementTest::stretchedByThePlatformComesBack() {
    QFETCH(bool, activatedFirst);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(300, 200);
    ui::centreOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    QRect centred(QPoint(), QSize(300, 200));
    centred.moveCenter(area.center());
    QTRY_COMPARE(window.geometry(), centred);
    if (activatedFirst) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    SpontaneousResize stretched;
    window.installEventFilter(&stretched);
    // The platform's own geometry, reported back as the window system's: not bound by the widget's size.
    window.windowHandle()->setGeometry(window.screen()->geometry());
    QTRY_VERIFY(stretched.seen);
    QTRY_COMPARE(window.windowHandle()->geometry(), centred);
    QCOMPARE(window.geometry(), centred);
}

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
