// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/gradient.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/roundedbands.h"
#include "ui/widgets/style.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

namespace {

int pooledThreads() {
    int n = 0;
    for (const QString &tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + tid + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}

} // namespace

class TestGradient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initResources(); }
    void paintedOnTheGuiThread_data();
    void paintedOnTheGuiThread();
    void roundedBandsAsDrawn_data();
    void roundedBandsAsDrawn();
    void foreignTableLeavesImage_data();
    void foreignTableLeavesImage();
};

namespace {

QImage drawnBands(QSize size, const QColor &start, const QColor &end) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    ui::roundedbands::paint(p, size, start, end);
    return image;
}

QImage widgetBands(QSize size, const QColor &start, const QColor &end) {
    ui::Gradient back(nullptr, ui::Gradient::Style::RoundedRects, start, end);
    back.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    back.render(&image);
    return image;
}

QByteArray shippedTable() {
    QFile f(QStringLiteral(":/mainbands"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The background shows, pixel for pixel, the bands drawn one over another: from the shipped table at the
// main window's size, drawn at any other size or in other colours.
void TestGradient::roundedBandsAsDrawn_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("start");
    QTest::newRow("main window, from the table") << QSize(551, 337) << ui::SkyBlue;
    QTest::newRow("another size") << QSize(300, 200) << ui::SkyBlue;
    QTest::newRow("another colour") << QSize(551, 337) << QColor(Qt::white);
}

void TestGradient::roundedBandsAsDrawn() {
    QFETCH(QSize, size);
    QFETCH(QColor, start);
    QCOMPARE(widgetBands(size, start, ui::PureBlue), drawnBands(size, start, ui::PureBlue));
}

void TestGradient::foreignTableLeavesImage_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("start");
    const QByteArray table = shippedTable();
    QVERIFY(!table.isEmpty());
    QTest::newRow("the shipped one, for its size") << table << QSize(551, 337) << ui::SkyBlue; // decodes
    QTest::newRow("another size") << table << QSize(551, 338) << ui::SkyBlue;
    QTest::newRow("other colours") << table << QSize(551, 337) << QColor(Qt::white);
    QTest::newRow("cut short") << table.left(table.size() - 1) << QSize(551, 337) << ui::SkyBlue;
    QTest::newRow("too long") << table + '\x01' << QSize(551, 337) << ui::SkyBlue;
    QByteArray outward = table;
    outward[14] = char(0x41); // the first run of the first row going out of band 0
    QTest::newRow("a band outside the range") << outward << QSize(551, 337) << ui::SkyBlue;
    QTest::newRow("only a header") << table.left(14) << QSize(551, 337) << ui::SkyBlue;
    QTest::newRow("empty") << QByteArray() << QSize(551, 337) << ui::SkyBlue;
}

// A table for another image, or a damaged one, is refused and changes nothing, so the caller draws.
void TestGradient::foreignTableLeavesImage() {
    QFETCH(QByteArray, table);
    QFETCH(QSize, size);
    QFETCH(QColor, start);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const QImage before = image;
    const bool decoded = ui::roundedbands::decode(table, image, start, ui::PureBlue);
    if (QTest::currentDataTag() == QLatin1String("the shipped one, for its size")) {
        QVERIFY(decoded);
        QCOMPARE(image, drawnBands(size, start, ui::PureBlue));
        return;
    }
    QVERIFY(!decoded);
    QCOMPARE(image, before);
}

void TestGradient::paintedOnTheGuiThread_data() {
    QTest::addColumn<ui::Gradient::Style>("style");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window background") << ui::Gradient::Style::RoundedRects << QSize(551, 337);
    QTest::newRow("dialog background") << ui::Gradient::Style::Horizontal << QSize(283, 327);
}

void TestGradient::paintedOnTheGuiThread() {
    QFETCH(ui::Gradient::Style, style);
    QFETCH(QSize, size);
    // A window whose controls cut the background's clip into pieces, as the game's windows do.
    QWidget window;
    window.resize(size);
    auto *back = new ui::Gradient(&window, style);
    back->setGeometry(window.rect());
    for (const QRect &r : {QRect(5, 12, 200, 270), QRect(300, 40, 20, 280), QRect(10, 300, 60, 13)}) {
        auto *control = new QWidget(&window);
        control->setAttribute(Qt::WA_OpaquePaintEvent);
        control->setGeometry(r);
    }
    QCOMPARE(pooledThreads(), 0);
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::red);
    window.render(&shown);
    QImage alone(size, QImage::Format_ARGB32_Premultiplied);
    back->render(&alone);
    // Painting the background handed nothing to worker threads.
    QCOMPARE(pooledThreads(), 0);
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

    // Beside the controls it shows what the background alone shows, and its bands are there.
    for (QPoint at : {QPoint(1, 1), QPoint(size.width() - 2, 5), QPoint(250, size.height() - 2)})
        QCOMPARE(QColor(shown.pixel(at)), QColor(alone.pixel(at)));
    QCOMPARE(QColor(alone.pixel(0, size.height() / 2)), QColor(166, 202, 240));
    const QColor middle = alone.pixel(size.width() / 2, size.height() / 2);
    QVERIFY2(middle.blue() > 240 && middle.red() < 100, qPrintable(middle.name()));
}

QTEST_MAIN(TestGradient)
#include "tst_gradient.moc"
