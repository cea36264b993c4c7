// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in pictures and the sound files: each one loads the way the game asks for it, in the
// size and pixel format the board and the start-up expect.

#include "game/types.h"
#include "ui/widgets/resources.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray resourceBytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint16 u16(const QByteArray &b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 s32(const QByteArray &b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}

// The bitmap header fields the board relies on.
struct BmpHeader {
    qint32 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0xffffffffu;
    quint32 pixelOffset = 0;
};

BmpHeader bmpHeader(const QByteArray &b) {
    BmpHeader h;
    if (b.size() < 54 || !b.startsWith("BM") || u32(b, 14) != 40)
        return h;
    h.pixelOffset = u32(b, 10);
    h.width = s32(b, 18);
    h.height = s32(b, 22);
    h.bits = u16(b, 28);
    h.compression = u32(b, 30);
    return h;
}

QString facePath(const QString &prefix, int n) {
    return QStringLiteral(":/%1/BMP%2").arg(prefix).arg(n);
}

// Mean absolute difference per channel, 0..255: how far apart two pictures look.
double difference(const QImage &a, const QImage &b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

struct Samples {
    QList<int> values; // mono or interleaved, 16-bit
    int channels = 0, rate = 0, bits = 0;
};

Samples readWav(const QByteArray &b) {
    Samples out;
    for (int at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const int size = int(u32(b, at + 4));
        if (at + 8 + size > b.size())
            return {};
        if (id == "fmt ") {
            if (u16(b, at + 8) != 1) // PCM only
                return {};
            out.channels = u16(b, at + 10);
            out.rate = int(u32(b, at + 12));
            out.bits = u16(b, at + 22);
        } else if (id == "data") {
            for (int i = at + 8; i + 1 < at + 8 + size; i += 2)
                out.values.append(qFromLittleEndian<qint16>(b.constData() + i));
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// The RMS level in dBFS of the audible part: from the first to the last sample within 40 dB of the peak.
double audibleLevel(const QList<int> &v) {
    int peak = 0;
    for (int x : v)
        peak = std::max(peak, std::abs(x));
    const double floor = peak * std::pow(10.0, -40 / 20.0);
    qsizetype first = 0, last = v.size() - 1;
    while (first < last && std::abs(v.at(first)) < floor)
        ++first;
    while (last > first && std::abs(v.at(last)) < floor)
        --last;
    double sum = 0;
    for (qsizetype i = first; i <= last; ++i)
        sum += double(v.at(i)) * v.at(i);
    return 10 * std::log10(sum / double(last - first + 1) / (32768.0 * 32768.0));
}

QString soundPath(game::Sound s) {
    // The committed files, next to the sources: the build copies exactly these beside the program.
    const QFileInfo self(QStringLiteral(__FILE__));
    return self.absolutePath() + QStringLiteral("/../../resources/sounds/") + game::soundFileName(s);
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::initResources(); }

    void cardPicture_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bits");
        const struct {
            const char *prefix;
            int size;
        } sets[] = {{"cards", 54}, {"cards2x", 108}};
        for (const auto &set : sets) {
            const QString prefix = QString::fromLatin1(set.prefix);
            for (int n = 1; n <= 47; ++n)
                QTest::addRow("%s/BMP%d", set.prefix, n) << facePath(prefix, n) << set.size << 8;
            QTest::addRow("%s/DECK1", set.prefix)
                << QStringLiteral(":/%1/DECK1").arg(prefix) << set.size << 24;
            QTest::addRow("%s/EMPTY", set.prefix)
                << QStringLiteral(":/%1/EMPTY").arg(prefix) << set.size << 16;
        }
    }

    // Loads through the same path the board view uses, and is an uncompressed bottom-up bitmap of the
    // stated depth.
    void cardPicture() {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(int, bits);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));

        const QByteArray bytes = resourceBytes(path);
        const BmpHeader h = bmpHeader(bytes);
        QCOMPARE(h.width, size);
        QCOMPARE(h.height, size); // positive: rows stored bottom-up
        QCOMPARE(h.bits, bits);
        QCOMPARE(h.compression, 0u); // BI_RGB; for 16 bits that means 5-5-5
        const int row = ((size * bits + 31) / 32) * 4;
        QCOMPARE(qsizetype(h.pixelOffset) + row * size, bytes.size());
    }

    void boardNamesUseTheResourcePaths() {
        QCOMPARE(ui::cardResourcePath(QStringLiteral("BMP10")), QStringLiteral(":/cards/BMP10"));
        QVERIFY(!QImage(ui::cardResourcePath(QStringLiteral("BMP47"))).isNull());
        QVERIFY(QImage(ui::cardResourcePath(QStringLiteral("BMP48"))).isNull());
        QVERIFY(QImage(ui::cardResourcePath(QStringLiteral("BMP0"))).isNull());
    }

    void facesShareOnePalette_data() {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("board") << QStringLiteral("cards");
        QTest::newRow("high density") << QStringLiteral("cards2x");
    }

    void facesShareOnePalette() {
        QFETCH(QString, prefix);
        const QByteArray first = resourceBytes(facePath(prefix, 1));
        QCOMPARE(first.size() > 54 + 1024, true);
        const QByteArray palette = first.mid(54, 1024);
        QCOMPARE(u32(first, 46), 256u); // all 256 entries in use
        QSet<quint32> distinct;
        for (int i = 0; i < 256; ++i)
            distinct.insert(u32(palette, i * 4) & 0xffffff);
        QVERIFY2(distinct.size() > 200, "the shared palette wastes most of its entries");
        for (int n = 2; n <= 47; ++n) {
            const QByteArray face = resourceBytes(facePath(prefix, n));
            QVERIFY2(face.mid(54, 1024) == palette, qPrintable(facePath(prefix, n)));
        }
    }

    void facesDifferAtAGlance_data() { facesShareOnePalette_data(); }

    // Pairwise distinct, and not merely by a few pixels: the player must tell them apart at once.
    void facesDifferAtAGlance() {
        QFETCH(QString, prefix);
        QList<QImage> faces;
        for (int n = 1; n <= 47; ++n)
            faces.append(QImage(facePath(prefix, n)));
        faces.append(QImage(QStringLiteral(":/%1/DECK1").arg(prefix)));
        faces.append(QImage(QStringLiteral(":/%1/EMPTY").arg(prefix)));
        for (int i = 0; i < faces.size(); ++i) {
            for (int j = i + 1; j < faces.size(); ++j) {
                const double d = difference(faces.at(i), faces.at(j));
                if (d < 12)
                    QFAIL(qPrintable(
                        QStringLiteral("pictures %1 and %2 look alike (%3)").arg(i + 1).arg(j + 1).arg(d)));
            }
        }
    }

    // The pointer: one 32 x 32 image at 32 bits with alpha, hot spot at the arrow's tip, opaque there.
    void cursorFile() {
        const QByteArray b = resourceBytes(QStringLiteral(":/cursor"));
        QCOMPARE(b.size(), 4286);
        QCOMPARE(u16(b, 0), quint16(0));
        QCOMPARE(u16(b, 2), quint16(2)); // a cursor, not an icon
        QCOMPARE(u16(b, 4), quint16(1));
        QCOMPARE(quint8(b.at(6)), quint8(32));
        QCOMPARE(quint8(b.at(7)), quint8(32));
        const QPoint hot(u16(b, 10), u16(b, 12));
        QCOMPARE(hot, QPoint(12, 4));
        QCOMPARE(u32(b, 14), 4286u - 22u);
        QCOMPARE(u32(b, 18), 22u);
        QCOMPARE(u32(b, 22), 40u);
        QCOMPARE(s32(b, 26), 32);
        QCOMPARE(s32(b, 30), 64); // colour image and mask
        QCOMPARE(u16(b, 36), quint16(32));

        const int pixels = 22 + 40;
        auto alphaAt = [&](QPoint p) { return quint8(b.at(pixels + ((31 - p.y()) * 32 + p.x()) * 4 + 3)); };
        QCOMPARE(alphaAt(hot), quint8(255));
        QCOMPARE(alphaAt(QPoint(0, 0)), quint8(0));
        QCOMPARE(alphaAt(QPoint(31, 31)), quint8(0));
        // The tip really is the tip: nothing opaque above it or to its left.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (y < hot.y() - 1 || x < hot.x() - 1)
                    QVERIFY2(alphaAt(QPoint(x, y)) < 128,
                             qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
        // The AND mask agrees: the screen shows through where the image is transparent, not at the tip.
        const int mask = pixels + 32 * 32 * 4;
        auto maskBit = [&](QPoint p) {
            return (quint8(b.at(mask + (31 - p.y()) * 4 + p.x() / 8)) >> (7 - p.x() % 8)) & 1;
        };
        QCOMPARE(maskBit(hot), 0);
        QCOMPARE(maskBit(QPoint(0, 0)), 1);
    }

    // Qt's icon reader decodes the cursor file itself; the PNG copy holds the same pixels.
    void cursorPicture() {
        const QImage cur = QImage(QStringLiteral(":/cursor")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(cur.size(), QSize(32, 32));
        QCOMPARE(qAlpha(cur.pixel(12, 4)), 255);
        const QImage png = QImage(QStringLiteral(":/cursor-png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), QSize(32, 32));
        QCOMPARE(qAlpha(png.pixel(12, 4)), 255);
        const QByteArray b = resourceBytes(QStringLiteral(":/cursor"));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const quint32 raw = u32(b, 62 + ((31 - y) * 32 + x) * 4);
                QCOMPARE(png.pixel(x, y), raw);
                QCOMPARE(qAlpha(cur.pixel(x, y)), qAlpha(png.pixel(x, y)));
            }
        }
    }

    void splash() {
        const QImage image(QStringLiteral(":/splash"));
        QCOMPARE(image.size(), QSize(355, 491));
        const QByteArray b = resourceBytes(QStringLiteral(":/splash"));
        QVERIFY(b.startsWith("\xff\xd8"));
        QVERIFY2(!b.contains("\xff\xc0"), "a baseline frame");
        const int sof = int(b.indexOf("\xff\xc2")); // progressive frame
        QVERIFY(sof > 0);
        QCOMPARE(quint8(b.at(sof + 4)), quint8(8)); // sample precision
        QCOMPARE(qFromBigEndian<quint16>(b.constData() + sof + 5), quint16(491));
        QCOMPARE(qFromBigEndian<quint16>(b.constData() + sof + 7), quint16(355));
        QCOMPARE(quint8(b.at(sof + 9)), quint8(3)); // colour components
    }

    void icon_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::newRow("window") << QStringLiteral(":/icon") << 32;
        for (int size : {16, 24, 48, 64, 128, 256})
            QTest::addRow("%d", size) << QStringLiteral(":/icon-%1").arg(size) << size;
    }

    // Every size shows its motif, a red heart on a white card, large enough to read: a heart that
    // shrinks to a few pixels, or a size drawn without it, fails.
    void icon() {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        int red = 0, white = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) < 200)
                    continue;
                red += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 110;
                white += qRed(c) > 220 && qGreen(c) > 210 && qBlue(c) > 210;
            }
        }
        QVERIFY2(red >= size * size / 10, qPrintable(QStringLiteral("heart: %1 pixels").arg(red)));
        QVERIFY2(white >= size * size * 15 / 100, qPrintable(QStringLiteral("card: %1 pixels").arg(white)));
    }

    // The window's icon hands out each drawn size as it was drawn, never a large one scaled down.
    void programIconOffersEachDrawnSize() {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage drawn = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage offered = ui::programIcon()
                                   .pixmap(QSize(size, size))
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(offered, drawn);
    }
    void programIconOffersEachDrawnSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::newRow("32") << QStringLiteral(":/icon") << 32;
        for (int size : {16, 24, 48})
            QTest::addRow("%d", size) << QStringLiteral(":/icon-%1").arg(size) << size;
    }

    void sound_data() {
        QTest::addColumn<game::Sound>("sound");
        QTest::newRow("Pop1") << game::Sound::Pop1;
        QTest::newRow("Bonus") << game::Sound::Bonus;
        QTest::newRow("Crowd") << game::Sound::Crowd;
        QTest::newRow("NewGame") << game::Sound::NewGame;
    }

    // 16-bit PCM WAV, short, loud and never clipped.
    void sound() {
        QFETCH(game::Sound, sound);
        QFile file(soundPath(sound));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray b = file.readAll();
        QVERIFY(b.startsWith("RIFF"));
        QCOMPARE(b.mid(8, 4), QByteArray("WAVE"));
        QCOMPARE(qsizetype(u32(b, 4)) + 8, b.size());

        const Samples wav = readWav(b);
        QCOMPARE(wav.bits, 16);
        QVERIFY(wav.channels == 1 || wav.channels == 2);
        QVERIFY(wav.rate == 22050 || wav.rate == 44100);
        QVERIFY(!wav.values.isEmpty());
        const double seconds = double(wav.values.size()) / (wav.rate * wav.channels);
        QVERIFY2(seconds > 0.05 && seconds < 3.0, qPrintable(QString::number(seconds)));

        int peak = 0;
        for (int x : wav.values)
            peak = std::max(peak, std::abs(x));
        QVERIFY2(peak > 32768 / 2, "too quiet");
        QVERIFY2(peak <= 29205, "peaks above -1 dBFS"); // 32767 * 10^(-1/20), rounded
        // Faded in and out: no click where the sound starts or stops.
        QVERIFY2(std::abs(wav.values.first()) < 328, "starts with a click");
        QVERIFY2(std::abs(wav.values.last()) < 328, "stops with a click");
    }

    // Played one after another in a game, no sound stands out: their levels lie within 3 dB.
    void soundsAtOneLevel() {
        double quietest = 0, loudest = -200;
        for (game::Sound s :
             {game::Sound::Pop1, game::Sound::Bonus, game::Sound::Crowd, game::Sound::NewGame}) {
            QFile file(soundPath(s));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const double level = audibleLevel(readWav(file.readAll()).values);
            qInfo("%s: %.1f dBFS RMS", qPrintable(game::soundFileName(s)), level);
            quietest = std::min(quietest, level);
            loudest = std::max(loudest, level);
        }
        QVERIFY2(loudest - quietest <= 3.0, qPrintable(QString::number(loudest - quietest)));
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
