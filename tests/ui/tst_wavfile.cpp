// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/wavfile.h"
#include "ui/sound/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray u16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char *id, const QByteArray &body) {
    QByteArray c = QByteArray(id, 4) + u32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
    const quint16 align = quint16(channels * bits / 8);
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}

// A ramp, so that the samples read back can be told from any other bytes of the file.
QByteArray ramp(int bytes) {
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

QByteArray riff(const QByteArray &chunks) {
    return "RIFF" + u32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

QByteArray wav(quint16 channels = 1, quint32 rate = 44100, const QByteArray &samples = ramp(64)) {
    return riff(chunk("fmt ", fmtBody(1, channels, rate, 16)) + chunk("data", samples));
}

QByteArray extensible(const QByteArray &subformat) {
    QByteArray body = fmtBody(0xFFFE, 2, 48000, 16) + u16(22) + u16(16) + u32(3) + subformat;
    return riff(chunk("fmt ", body) + chunk("data", ramp(64)));
}

const QByteArray PcmGuid("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
const QByteArray FloatGuid("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);

} // namespace

class TestWavFile : public QObject {
    Q_OBJECT
private slots:
    void readsPcm_data();
    void readsPcm();
    void rejects_data();
    void rejects();
    void everyCutIsRejected();
    void damagedBytesNeverMisread();
    void shippedSoundsRead();
};

void TestWavFile::readsPcm_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("samples");

    QTest::newRow("mono") << wav() << 1 << 44100 << ramp(64);
    QTest::newRow("stereo 48 kHz") << wav(2, 48000, ramp(128)) << 2 << 48000 << ramp(128);
    QTest::newRow("one frame") << wav(1, 8000, ramp(2)) << 1 << 8000 << ramp(2);
    QTest::newRow("a list chunk first")
        << riff(chunk("LIST", "INFOISFT" + u32(3) + "sox") + chunk("fmt ", fmtBody(1, 1, 22050, 16)) +
                chunk("data", ramp(10)))
        << 1 << 22050 << ramp(10);
    QTest::newRow("odd chunk padded")
        << riff(chunk("fmt ", fmtBody(1, 1, 44100, 16)) + chunk("junk", "abc") + chunk("data", ramp(8))) << 1
        << 44100 << ramp(8);
    QTest::newRow("data before fmt") << riff(chunk("data", ramp(8)) + chunk("fmt ", fmtBody(1, 1, 44100, 16)))
                                     << 1 << 44100 << ramp(8);
    QTest::newRow("longer fmt") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 16) + u16(0)) +
                                        chunk("data", ramp(8)))
                                << 1 << 44100 << ramp(8);
    QTest::newRow("bytes after the riff chunk") << wav() + "trailing" << 1 << 44100 << ramp(64);
    QTest::newRow("extensible pcm") << extensible(PcmGuid) << 2 << 48000 << ramp(64);
}

void TestWavFile::readsPcm() {
    QFETCH(QByteArray, file);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QByteArray, samples);
    const std::optional<ui::PcmSound> sound = ui::parseWav(file);
    QVERIFY(sound);
    QCOMPARE(int(sound->channels), channels);
    QCOMPARE(int(sound->sampleRate), rate);
    QCOMPARE(sound->samples, samples);
}

void TestWavFile::rejects_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = wav();
    auto patched = [&good](int at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // In wav(): RIFF header 0..11, "fmt " header 12..19 and body 20..35, "data" header 36..43.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("riff header only") << good.left(12);
    QTest::newRow("not riff") << patched(0, "RIFX");
    QTest::newRow("not wave") << patched(8, "AVI ");
    QTest::newRow("riff size past the end") << patched(4, u32(quint32(good.size())));
    QTest::newRow("no fmt") << riff(chunk("data", ramp(8)));
    QTest::newRow("no data") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 16)));
    QTest::newRow("short fmt") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 16).left(14)) +
                                       chunk("data", ramp(8)));
    QTest::newRow("float") << riff(chunk("fmt ", fmtBody(3, 1, 44100, 32)) + chunk("data", ramp(8)));
    QTest::newRow("compressed") << patched(20, u16(2));
    QTest::newRow("8 bits") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 8)) + chunk("data", ramp(8)));
    QTest::newRow("8 bits in a 16-bit header") << patched(34, u16(8));
    QTest::newRow("24 bits") << riff(chunk("fmt ", fmtBody(1, 1, 44100, 24)) + chunk("data", ramp(6)));
    QTest::newRow("no channels") << patched(22, u16(0));
    QTest::newRow("too many channels") << wav(200, 44100, ramp(400));
    QTest::newRow("rate 0") << patched(24, u32(0));
    QTest::newRow("rate absurd") << patched(24, u32(0x7fffffff));
    QTest::newRow("block align wrong") << patched(32, u16(4));
    QTest::newRow("no samples") << wav(1, 44100, QByteArray());
    QTest::newRow("half a frame") << wav(2, 44100, ramp(6));
    QTest::newRow("data size past the end") << patched(40, u32(66));
    QTest::newRow("data size past the end, odd") << patched(40, u32(65));
    QTest::newRow("data size huge") << patched(40, u32(0xfffffffe));
    QTest::newRow("fmt size huge") << patched(16, u32(0xfffffff0));
    QTest::newRow("extensible float") << extensible(FloatGuid);
}

void TestWavFile::rejects() {
    QFETCH(QByteArray, file);
    QVERIFY(!ui::parseWav(file));
}

void TestWavFile::everyCutIsRejected() {
    // A file cut short anywhere, as a copy that did not finish would be, is never played in part.
    const QByteArray good = wav(1, 44100, ramp(40));
    QVERIFY(ui::parseWav(good));
    for (int n = 0; n < good.size(); ++n)
        QVERIFY2(!ui::parseWav(good.left(n)), qPrintable(QString::number(n)));
}

void TestWavFile::damagedBytesNeverMisread() {
    // Random damage to the headers: whatever is accepted must still describe whole frames of the file's
    // own bytes. The seed is fixed so that a failure can be repeated.
    const QByteArray good = wav(2, 44100, ramp(64));
    QRandomGenerator random(20261223);
    for (int round = 0; round < 20000; ++round) {
        QByteArray b = good;
        const int flips = 1 + int(random.bounded(4));
        for (int i = 0; i < flips; ++i)
            b[int(random.bounded(44))] = char(random.bounded(256));
        const std::optional<ui::PcmSound> sound = ui::parseWav(b);
        if (!sound)
            continue;
        QVERIFY2(sound->channels >= 1 && sound->frameBytes() > 0, qPrintable(b.toHex()));
        QVERIFY2(!sound->samples.isEmpty() && sound->samples.size() % sound->frameBytes() == 0,
                 qPrintable(b.toHex()));
        QVERIFY2(b.contains(sound->samples), qPrintable(b.toHex()));
    }
}

void TestWavFile::shippedSoundsRead() {
    const QString dir = ui::SoundPlayer::soundDirectoryFor(QCoreApplication::applicationDirPath() + "/..");
    QVERIFY(!dir.isEmpty());
    for (game::Sound s : {game::Sound::Pop1, game::Sound::Bonus, game::Sound::Crowd, game::Sound::NewGame}) {
        QFile f(QDir(dir).filePath(game::soundFileName(s)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::optional<ui::PcmSound> sound = ui::parseWav(bytes);
        QVERIFY2(sound, qPrintable(f.fileName()));
        // The samples are the tail of the file: nothing after them but the header's own bytes.
        QVERIFY(bytes.endsWith(sound->samples));
        const double seconds = double(sound->samples.size()) / sound->frameBytes() / sound->sampleRate;
        QVERIFY2(seconds > 0.05 && seconds < 5, qPrintable(QString::number(seconds)));
    }
}

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
