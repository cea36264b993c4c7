// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the icon lookups that reach the style.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    mutable int iconLookups = 0;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override {
        ++iconLookups;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

class TestOkGlyph : public QObject {
    Q_OBJECT
private slots:
    void drawnOnceWithoutTheStyle();
    void aGreenTick_data();
    void aGreenTick();
};

void TestOkGlyph::drawnOnceWithoutTheStyle() {
    auto *style = new CountingStyle(QStringLiteral("Fusion"));
    QApplication::setStyle(style);
    QWidget first, second;
    QPushButton *a = ui::okButton(&first, QPoint(5, 5));
    QPushButton *b = ui::okButton(&second, QPoint(5, 5));
    QCOMPARE(style->iconLookups, 0);
    QVERIFY(!a->icon().isNull());
    // One picture shared by every OK button, not a copy each.
    QCOMPARE(a->icon().cacheKey(), b->icon().cacheKey());
    QCOMPARE(a->text(), QStringLiteral("OK"));
}

void TestOkGlyph::aGreenTick_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ordinary screen") << qreal(1);
    QTest::newRow("dense screen") << qreal(2);
}

void TestOkGlyph::aGreenTick() {
    QFETCH(qreal, ratio);
    const QImage image =
        ui::okGlyph().pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(16, 16) * ratio);
    const int s = image.width();
    // Clear at the corners, where a tick has nothing, and green along the stroke.
    for (QPoint corner : {QPoint(0, 0), QPoint(s - 1, s - 1), QPoint(0, s - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    int green = 0;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255 && qGreen(p) > 2 * qRed(p) && qGreen(p) > 2 * qBlue(p))
                ++green;
        }
    QVERIFY2(green > s * s / 10, qPrintable(QString::number(green)));
    // The stroke passes through the tick's low point.
    QVERIFY(qAlpha(image.pixel(QPoint(6, 12) * ratio)) > 0);
}

QTEST_MAIN(TestOkGlyph)
#include "tst_okglyph.moc"
