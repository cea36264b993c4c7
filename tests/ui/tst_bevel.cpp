// SPDX-License-Identifier: GPL-3.0-or-later
// The bevels' lines: one pixel wide, first pixel to last, shadow and light as a 1 px pen draws them,
// also where other controls lie over the bevel.

#include "ui/widgets/bevel.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The lines drawn with a pen, one by one: what the bevel must show.
QImage penLines(ui::Bevel::Shape shape, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter p(&image);
    const QColor shadow(128, 128, 128), light(255, 255, 255);
    const int w = size.width(), h = size.height();
    const auto line = [&p](const QColor &c, int x0, int y0, int x1, int y1) {
        p.setPen(c);
        p.drawLine(x0, y0, x1, y1);
    };
    switch (shape) {
    case ui::Bevel::Shape::Box:
        for (const QLine &l : {QLine(0, 0, w - 1, 0), QLine(0, 0, 0, h - 1), QLine(1, h - 2, w - 2, h - 2),
                               QLine(w - 2, 1, w - 2, h - 2)})
            line(shadow, l.x1(), l.y1(), l.x2(), l.y2());
        for (const QLine &l : {QLine(1, 1, w - 3, 1), QLine(1, 1, 1, h - 3), QLine(0, h - 1, w - 1, h - 1),
                               QLine(w - 1, 0, w - 1, h - 1)})
            line(light, l.x1(), l.y1(), l.x2(), l.y2());
        break;
    case ui::Bevel::Shape::TopLine:
        line(shadow, 0, 0, w - 1, 0);
        line(light, 0, 1, w - 1, 1);
        break;
    case ui::Bevel::Shape::LeftLine:
        line(shadow, 0, 0, 0, h - 1);
        line(light, 1, 0, 1, h - 1);
        break;
    }
    return image;
}

} // namespace

class BevelTest : public QObject {
    Q_OBJECT
private slots:
    void linesAsAPenDrawsThem_data() {
        QTest::addColumn<ui::Bevel::Shape>("shape");
        QTest::addColumn<QSize>("size");
        QTest::newRow("status frame") << ui::Bevel::Shape::Box << QSize(541, 46);
        QTest::newRow("line under the menu") << ui::Bevel::Shape::TopLine << QSize(551, 2);
        QTest::newRow("column divider") << ui::Bevel::Shape::LeftLine << QSize(6, 45);
        QTest::newRow("smallest box") << ui::Bevel::Shape::Box << QSize(4, 4);
    }
    void linesAsAPenDrawsThem() {
        QFETCH(ui::Bevel::Shape, shape);
        QFETCH(QSize, size);
        const QImage expected = penLines(shape, size);
        {
            ui::Bevel alone(shape);
            alone.resize(size);
            QImage shown(size, QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::red);
            alone.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags()); // the lines only
            QCOMPARE(shown, expected);
        }
        // Controls over the bevel cut its paint into pieces, as the status labels do: beside them, every
        // pixel of the lines is there.
        QWidget window;
        window.resize(size);
        auto *bevel = new ui::Bevel(shape, &window);
        bevel->setGeometry(QRect(QPoint(0, 0), size));
        const QList<QRect> over = {QRect(5, 7, 60, 13), QRect(200, 27, 120, 13), QRect(0, 0, 3, 1)};
        for (const QRect &r : over) {
            auto *control = new QWidget(&window);
            control->setAttribute(Qt::WA_OpaquePaintEvent);
            control->setGeometry(r);
        }
        QImage shown(size, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::red);
        window.render(&shown);
        int compared = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool covered =
                    std::any_of(over.begin(), over.end(), [&](const QRect &r) { return r.contains(x, y); });
                if (covered || expected.pixel(x, y) == QColor(Qt::red).rgba())
                    continue;
                ++compared;
                QCOMPARE(shown.pixel(x, y), expected.pixel(x, y));
            }
        QVERIFY(compared > 0);
    }
};

QTEST_MAIN(BevelTest)
#include "tst_bevel.moc"
