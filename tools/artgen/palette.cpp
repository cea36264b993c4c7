// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace artgen {
namespace {

struct Sample {
    std::array<int, 3> c; // red, green, blue
    qint64 weight;
};

struct Box {
    std::vector<Sample> samples;
    int widestChannel() const {
        int best = 0, bestRange = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const Sample &s : samples) {
                lo = std::min(lo, s.c[ch]);
                hi = std::max(hi, s.c[ch]);
            }
            if (hi - lo > bestRange) {
                bestRange = hi - lo;
                best = ch;
            }
        }
        return best;
    }
    int range() const {
        int r = 0;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const Sample &s : samples) {
                lo = std::min(lo, s.c[ch]);
                hi = std::max(hi, s.c[ch]);
            }
            r = std::max(r, hi - lo);
        }
        return r;
    }
    qint64 weight() const {
        qint64 w = 0;
        for (const Sample &s : samples)
            w += s.weight;
        return w;
    }
};

// Perceptual-ish weights: the eye is most sensitive to green, least to blue.
qint64 distance(const std::array<int, 3> &a, QRgb b) {
    const qint64 dr = a[0] - qRed(b), dg = a[1] - qGreen(b), db = a[2] - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int nearest(const std::array<int, 3> &c, const QList<QRgb> &palette) {
    int best = 0;
    qint64 bestD = std::numeric_limits<qint64>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const qint64 d = distance(c, palette[i]);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace

QList<QRgb> sharedPalette(const QList<QImage> &images, int colours) {
    std::map<QRgb, qint64> histogram;
    for (const QImage &image : images) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                ++histogram[line[x] | 0xff000000u];
        }
    }
    std::vector<Box> boxes(1);
    for (const auto &[rgb, count] : histogram)
        boxes[0].samples.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, count});

    // Split the box whose colours are spread widest (weighted by how many pixels it holds) at the
    // weighted median of its widest channel.
    while (int(boxes.size()) < colours) {
        int pick = -1;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].samples.size() < 2)
                continue;
            const double score = double(boxes[i].range()) * std::sqrt(double(boxes[i].weight()));
            if (score > bestScore) {
                bestScore = score;
                pick = i;
            }
        }
        if (pick < 0)
            break;
        Box &box = boxes[pick];
        const int ch = box.widestChannel();
        std::sort(box.samples.begin(), box.samples.end(), [ch](const Sample &a, const Sample &b) {
            return a.c[ch] != b.c[ch] ? a.c[ch] < b.c[ch] : a.c < b.c;
        });
        const qint64 half = box.weight() / 2;
        qint64 acc = 0;
        size_t cut = 0;
        while (cut < box.samples.size() - 1 && acc + box.samples[cut].weight <= half)
            acc += box.samples[cut++].weight;
        cut = std::clamp<size_t>(cut, 1, box.samples.size() - 1);
        Box upper;
        upper.samples.assign(box.samples.begin() + cut, box.samples.end());
        box.samples.resize(cut);
        boxes.push_back(std::move(upper));
    }

    QList<QRgb> palette;
    for (const Box &box : boxes) {
        double r = 0, g = 0, b = 0, w = 0;
        for (const Sample &s : box.samples) {
            r += s.c[0] * double(s.weight);
            g += s.c[1] * double(s.weight);
            b += s.c[2] * double(s.weight);
            w += double(s.weight);
        }
        palette.append(qRgb(int(r / w + 0.5), int(g / w + 0.5), int(b / w + 0.5)));
    }

    // A few k-means rounds move each colour to the centre of the pixels that actually map onto it.
    std::vector<Sample> all;
    for (const auto &[rgb, count] : histogram)
        all.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, count});
    for (int round = 0; round < 8; ++round) {
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (const Sample &s : all) {
            auto &sum = sums[nearest(s.c, palette)];
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += s.c[ch] * double(s.weight);
            sum[3] += double(s.weight);
        }
        for (int i = 0; i < palette.size(); ++i) {
            if (sums[i][3] > 0)
                palette[i] = qRgb(int(sums[i][0] / sums[i][3] + 0.5), int(sums[i][1] / sums[i][3] + 0.5),
                                  int(sums[i][2] / sums[i][3] + 0.5));
        }
    }
    while (palette.size() < colours)
        palette.append(qRgb(0, 0, 0));
    // Dark to light: a tidy table, and the order no longer depends on how the boxes were split.
    std::stable_sort(palette.begin(), palette.end(), [](QRgb a, QRgb b) {
        const int la = qGray(a), lb = qGray(b);
        return la != lb ? la < lb : (a & 0xffffff) < (b & 0xffffff);
    });
    return palette;
}

QImage mapToPalette(const QImage &image, const QList<QRgb> &palette) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int offset = (bayer[y & 3][x & 3] - 8) / 4; // -2 .. +1: barely visible
            const std::array<int, 3> c = {std::clamp(qRed(line[x]) + offset, 0, 255),
                                          std::clamp(qGreen(line[x]) + offset, 0, 255),
                                          std::clamp(qBlue(line[x]) + offset, 0, 255)};
            dst[x] = uchar(nearest(c, palette));
        }
    }
    return out;
}

} // namespace artgen
