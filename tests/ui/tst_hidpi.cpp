// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/program.h"
#include "ui/app/startup.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/resources.h"
#include "ui/windows/mainform.h"

#include <QPainter>
#include <QtTest>

using ui::DrawGrid;

class HiDpiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pictureChoice_data();
    void pictureChoice();
    void everyPictureHasItsDoubleSize();
    void rendersAtTheDevicesResolution_data();
    void rendersAtTheDevicesResolution();

private:
    // Paints the whole board into an image of the given pixel ratio, as the screen would.
    QImage render(qreal ratio) {
        QImage image(QSize(541, 270) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        program->MainForm->board()->paintCells(painter);
        return image;
    }
    testsupport::ProgramFixture program;
};

void HiDpiTest::initTestCase() {
    ui::initApplication(*qApp);
}

void HiDpiTest::init() {
    QVERIFY(program.start());
}

void HiDpiTest::cleanup() {
    program.stop();
}

void HiDpiTest::pictureChoice_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("path");
    QTest::newRow("1") << 1.0 << ":/cards/BMP7";
    QTest::newRow("1.25") << 1.25 << ":/cards/BMP7";
    QTest::newRow("1.5") << 1.5 << ":/cards2x/BMP7";
    QTest::newRow("2") << 2.0 << ":/cards2x/BMP7";
    QTest::newRow("3") << 3.0 << ":/cards2x/BMP7";
}

void HiDpiTest::pictureChoice() {
    QFETCH(qreal, ratio);
    QFETCH(QString, path);
    QCOMPARE(DrawGrid::cardPicturePath("BMP7", ratio), path);
}

void HiDpiTest::everyPictureHasItsDoubleSize() {
    QStringList names = {"DECK1", "EMPTY"};
    for (int face = 1; face <= 47; ++face)
        names << QStringLiteral("BMP%1").arg(face);
    for (const QString &name : names) {
        QCOMPARE(QImage(DrawGrid::cardPicturePath(name, 1)).size(), QSize(54, 54));
        QCOMPARE(QImage(DrawGrid::cardPicturePath(name, 2)).size(), QSize(108, 108));
    }
}

void HiDpiTest::rendersAtTheDevicesResolution_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("expected"); // the picture whose pixels the first cell must hold
    QTest::addColumn<QString>("other");    // the one it must not be a copy of
    QTest::newRow("ratio 1") << 1.0 << ":/cards/BMP9"
                             << ":/cards2x/BMP9";
    QTest::newRow("ratio 2") << 2.0 << ":/cards2x/BMP9"
                             << ":/cards/BMP9";
}

void HiDpiTest::rendersAtTheDevicesResolution() {
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    QFETCH(QString, other);
    game::Game &g = program->MainForm->game();
    std::array<qint32, game::Game::CellCount> cards = g.cards();
    cards[0] = 9;
    g.dealForTest(cards);
    g.open({0, 0});
    const QImage board = render(ratio);
    const int cell = int(54 * ratio);
    const auto crop = [&board](int x, int y, int size) {
        QImage part = board.copy(x, y, size, size);
        part.setDevicePixelRatio(1); // compared pixel for pixel
        return part;
    };
    const QImage first = crop(0, 0, cell);
    // Scaled to the device's pixels, so a 1x picture stretched over a 2x cell cannot pass for the 2x one.
    const auto atDevice = [cell](const QString &path) {
        return QImage(path).convertToFormat(QImage::Format_RGB32).scaled(cell, cell);
    };
    QCOMPARE(first, atDevice(expected));
    QVERIFY(first != atDevice(other));
    // The layout stays in logical pixels: the last cell ends where the board's cells end.
    const QImage back = atDevice(DrawGrid::cardPicturePath("DECK1", ratio));
    QCOMPARE(crop(9 * cell, 4 * cell, cell), back);
    QCOMPARE(board.pixelColor(int(540 * ratio), 0), QColor(Qt::magenta));
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
