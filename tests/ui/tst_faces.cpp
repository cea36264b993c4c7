// SPDX-License-Identifier: GPL-3.0-or-later
// The card faces as a player sees them: every two differ at a glance, also to a red-green colour-blind
// player, and each has its own name for screen readers.

#include "game/game.h"
#include "resources/facelist.h"
#include "tools/artgen/likeness.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/resources.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtTest>

namespace {

QImage flat(QColor colour, int size = 54) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A disc of `disc` filling most of a card of `card`: a motif the size of a face's.
QImage disc(QColor card, QColor disc) {
    QImage image = flat(card);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(5, 5, 44, 44));
    return image;
}

QImage halves(QColor left, QColor right, int split) {
    QImage image = flat(left);
    QPainter(&image).fillRect(split, 0, 54 - split, 54, right);
    return image;
}

QImage checks() {
    QImage image = flat(Qt::white);
    for (int y = 0; y < 54; ++y)
        for (int x = (y & 1); x < 54; x += 2)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

double measured(const QImage &a, const QImage &b, bool deuteranope) {
    return likeness::distance(likeness::glance(a, deuteranope), likeness::glance(b, deuteranope));
}

} // namespace

class TestFaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::initResources(); }

    void measure_data() {
        QTest::addColumn<QImage>("a");
        QTest::addColumn<QImage>("b");
        QTest::addColumn<bool>("deuteranope");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        const QColor cream(255, 246, 214);
        QTest::newRow("same picture") << disc(cream, Qt::red) << disc(cream, Qt::red) << false << 0.0 << 0.0;
        QTest::newRow("black and white") << flat(Qt::black) << flat(Qt::white) << false << 255.0 << 255.0;
        QTest::newRow("black and white, deuteranope")
            << flat(Qt::black) << flat(Qt::white) << true << 254.0 << 255.0;
        // One channel of three, full swing.
        QTest::newRow("black and blue") << flat(Qt::black) << flat(Qt::blue) << false << 85.0 << 85.0;
        // Red and green discs differ plainly, but a deuteranope barely tells them apart.
        QTest::newRow("red and green heart")
            << disc(cream, QColor(220, 30, 40)) << disc(cream, QColor(40, 160, 40)) << false << 40.0 << 255.0;
        QTest::newRow("red and green heart, deuteranope")
            << disc(cream, QColor(220, 30, 40)) << disc(cream, QColor(40, 160, 40)) << true << 0.0 << 20.0;
        QTest::newRow("red and blue heart, deuteranope")
            << disc(cream, QColor(220, 30, 40)) << disc(cream, QColor(40, 60, 220)) << true << 60.0 << 255.0;
        // Detail finer than a patch is averaged away; a whole column of patches changing is not.
        QTest::newRow("fine checks against grey")
            << checks() << flat(QColor(128, 128, 128)) << false << 0.5 << 0.5;
        QTest::newRow("a column of patches")
            << halves(Qt::black, Qt::white, 24) << halves(Qt::black, Qt::white, 30) << false << 28.3 << 28.4;
        // The big pictures are seen at the same 9 x 9 patches.
        QTest::newRow("2x against 1x") << flat(cream, 108) << flat(cream) << false << 0.0 << 0.0;
    }

    // The measure itself: whole-picture differences, blind to detail finer than a patch, and seeing
    // red and green the way a deuteranope does.
    void measure() {
        QFETCH(QImage, a);
        QFETCH(QImage, b);
        QFETCH(bool, deuteranope);
        QFETCH(double, least);
        QFETCH(double, most);
        const double d = measured(a, b, deuteranope);
        QVERIFY2(d >= least - 0.05 && d <= most + 0.05, qPrintable(QString::number(d)));
        QCOMPARE(measured(b, a, deuteranope), d);
    }

    void deuteranopiaKeepsGreys_data() {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("mid grey") << QColor(128, 128, 128);
    }

    // Greys look the same to everyone; only hues move.
    void deuteranopiaKeepsGreys() {
        QFETCH(QColor, colour);
        const auto c = likeness::deuteranopia(colour.red(), colour.green(), colour.blue());
        for (double v : c)
            QVERIFY2(std::abs(v - colour.red()) < 1.0, qPrintable(QString::number(v)));
    }

    void facesDifferAtAGlance_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("deuteranope");
        QTest::newRow("board") << QStringLiteral("cards") << false;
        QTest::newRow("board, deuteranope") << QStringLiteral("cards") << true;
        QTest::newRow("high density") << QStringLiteral("cards2x") << false;
        QTest::newRow("high density, deuteranope") << QStringLiteral("cards2x") << true;
    }

    // The pictures the board loads, seen as 9 x 9 patches: no two faces closer than the least distance,
    // and none close to the back or the empty place.
    void facesDifferAtAGlance() {
        QFETCH(QString, prefix);
        QFETCH(bool, deuteranope);
        QList<QImage> pictures;
        QStringList names;
        for (int n = 1; n <= game::Game::FaceCount; ++n) {
            names.append(
                QStringLiteral("BMP%1 (%2)").arg(n).arg(QLatin1String(facelist::Faces[n - 1].english)));
            pictures.append(QImage(QStringLiteral(":/%1/BMP%2").arg(prefix).arg(n)));
        }
        for (const char *name : {"DECK1", "EMPTY"}) {
            names.append(name);
            pictures.append(QImage(QStringLiteral(":/%1/%2").arg(prefix, name)));
        }
        for (int i = 0; i < pictures.size(); ++i)
            QVERIFY2(!pictures.at(i).isNull(), qPrintable(names.at(i)));
        const likeness::Pair closest = likeness::closestPairs(pictures, deuteranope).first();
        const QString pair = names.at(closest.first) + QStringLiteral(" and ") + names.at(closest.second);
        qInfo("closest: %s at %.1f", qPrintable(pair), closest.distance);
        QVERIFY2(
            closest.distance >= likeness::LeastDistance,
            qPrintable(pair + QStringLiteral(" look alike: ") + QString::number(closest.distance, 'f', 1)));
    }

    // One face, one emoji, one name: a copied line in the list would give a screen reader two cards
    // with the same name that do not match.
    void facesHaveTheirOwnNames() {
        QSet<QString> russian, english, emoji;
        for (int n = 1; n <= game::Game::FaceCount; ++n) {
            const facelist::Face &face = facelist::Faces[n - 1];
            const QString name = ui::DrawGrid::faceName(n);
            QCOMPARE(name, QString::fromUtf8(face.russian));
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(QString::number(n)));
            QVERIFY2(name.contains(QRegularExpression(QStringLiteral("^[а-яё][а-яё -]*$"))),
                     qPrintable(name));
            russian.insert(name);
            english.insert(QLatin1String(face.english));
            emoji.insert(QString::fromUcs4(face.emoji, int(std::size(face.emoji))));
        }
        QCOMPARE(russian.size(), game::Game::FaceCount);
        QCOMPARE(english.size(), game::Game::FaceCount);
        QCOMPARE(emoji.size(), game::Game::FaceCount);
        QVERIFY(ui::DrawGrid::faceName(0).isEmpty());
        QVERIFY(ui::DrawGrid::faceName(game::Game::FaceCount + 1).isEmpty());
    }
};

QTEST_MAIN(TestFaces)
#include "tst_faces.moc"
