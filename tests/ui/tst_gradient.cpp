// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/gradient.h"

#include <QDir>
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
    void paintedOnTheGuiThread_data();
    void paintedOnTheGuiThread();
};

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
