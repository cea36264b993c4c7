// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up picture in the formats it could be stored in: the bytes it adds to the program, the
// memory it takes decoded, and the time from those bytes to a pixmap ready to paint (decode and
// conversion; medians of many runs, all in one process). The candidates are made from the shipped
// picture's pixels, so the JPEG variants here show only what their encoding costs.

#include "tools/artgen/jpegwriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

double medianUs(const std::function<void()> &work, int runs) {
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        us.push_back(double(t.nsecsElapsed()) / 1000);
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QImage shipped(QStringLiteral(ZAPOMNIK_SPLASH_PICTURE));
    if (shipped.isNull())
        return 1;
    QFile file(QStringLiteral(ZAPOMNIK_SPLASH_PICTURE));
    file.open(QIODevice::ReadOnly);
    const QImage pixels = shipped.convertToFormat(QImage::Format_RGB32);
    const QByteArray raw(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes());
    struct Candidate {
        const char *name;
        QByteArray bytes;
        const char *format; // nullptr: the raw pixels
    };
    const std::vector<Candidate> candidates = {
        {"progressive JPEG, as shipped", file.readAll(), "JPG"},
        {"progressive JPEG, libjpeg's 10 scans", artgen::writeJpeg(shipped, 92, artgen::JpegScans::Standard),
         "JPG"},
        {"progressive JPEG, 4 scans", artgen::writeJpeg(shipped, 92, artgen::JpegScans::Shortest), "JPG"},
        {"baseline JPEG", artgen::writeJpeg(shipped, 92, artgen::JpegScans::Baseline), "JPG"},
        {"PNG", encoded(shipped, "PNG"), "PNG"},
        {"BMP, 24 bits", encoded(shipped.convertToFormat(QImage::Format_RGB888), "BMP"), "BMP"},
        {"raw pixels, 32 bits", raw, nullptr},
    };
    const int runs = 200;
    std::printf("| %-37s | %9s | %13s | %18s |\n", "format", "bytes", "decoded bytes", "to a pixmap (us)");
    std::printf("|%s|%s|%s|%s|\n", std::string(39, '-').c_str(), std::string(11, '-').c_str(),
                std::string(15, '-').c_str(), std::string(20, '-').c_str());
    // A first round unprinted, so that the first candidate does not pay for the caches warming up.
    for (int round = 0; round < 2; ++round)
        for (const Candidate &c : candidates) {
            qsizetype decodedBytes = 0;
            const double us = medianUs(
                [&] {
                    const QImage image = c.format
                                             ? QImage::fromData(c.bytes, c.format)
                                             : QImage(reinterpret_cast<const uchar *>(c.bytes.constData()),
                                                      355, 491, 355 * 4, QImage::Format_RGB32);
                    decodedBytes = image.sizeInBytes();
                    const QPixmap pixmap = QPixmap::fromImage(image);
                    if (pixmap.isNull())
                        std::abort();
                },
                runs);
            if (round == 1)
                std::printf("| %-37s | %9lld | %13lld | %18.1f |\n", c.name,
                            static_cast<long long>(c.bytes.size()), static_cast<long long>(decodedBytes), us);
        }
    return 0;
}
