// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/headerpanel.h"

#include <QImage>
#include <QtTest>

// Grabs a 300 x 40 header panel as a picture and checks its pixels: the gradient's colour near
// both ends, and the place of the white caption, bounded by one area that must hold white and two
// that must not.
class HeaderPanelTest : public QObject {
    Q_OBJECT
private slots:
    void drawsGradientAndCaption();
};

namespace {
bool near(QColor a, QColor b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

void HeaderPanelTest::drawsGradientAndCaption() {
    ui::GradientHeaderPanel panel(nullptr, "Пауза");
    QCOMPARE(panel.caption(), QStringLiteral("Пауза"));
    panel.resize(300, 40);
    const QImage img = panel.grab().toImage();
    const int y = 32; // below the caption, above the bevel
    // Three pixels in, an even gradient has already moved a little, red by about 166 * 3 / 300 =
    // 2, which the tolerance takes up.
    QVERIFY(near(img.pixelColor(3, y), QColor(0, 0, 255), 12));
    QVERIFY(near(img.pixelColor(296, y), QColor(166, 202, 240), 12));

    // The caption is white and starts at 10 px from the left, 8 px from the top.
    auto whiteIn = [&img](QRect r) {
        for (int x = r.left(); x <= r.right(); ++x)
            for (int yy = r.top(); yy <= r.bottom(); ++yy)
                if (near(img.pixelColor(x, yy), Qt::white, 40))
                    return true;
        return false;
    };
    QVERIFY(whiteIn(QRect(10, 8, 40, 12)));
    QVERIFY(!whiteIn(QRect(2, 2, 7, 30)));
    QVERIFY(!whiteIn(QRect(10, 2, 40, 5)));
}

QTEST_MAIN(HeaderPanelTest)
#include "tst_headerpanel.moc"
