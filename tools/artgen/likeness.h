// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How alike two card pictures look at a glance, to anyone and to a red-green colour-blind player.
// Header-only, so that the art generator's own check and the resource tests measure the same way.

#include <QImage>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace likeness {

// Blocks of 6 x 6 pixels: a 54 x 54 card seen as 9 x 9 patches, about what the eye takes in before
// it looks closer. Bigger pictures are measured at the same 9 x 9 patches.
constexpr int Patches = 9;
using Glance = std::array<double, Patches * Patches * 3>;

inline double toLinear(double v) { // sRGB 0..1 to linear light
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double toSrgb(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// Deuteranopia, the commonest red-green blindness, at full severity: the simulation matrix of
// Machado, Oliveira and Fernandes (2009), applied in linear RGB. Values in and out are 0..255.
inline std::array<double, 3> deuteranopia(double r, double g, double b) {
    static constexpr double M[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    const double lin[3] = {toLinear(r / 255), toLinear(g / 255), toLinear(b / 255)};
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] = 255 * toSrgb(M[i][0] * lin[0] + M[i][1] * lin[1] + M[i][2] * lin[2]);
    return out;
}

// The 9 x 9 box-filtered view of a square picture, optionally as a deuteranope sees it (simulated
// per pixel, then filtered, as the eye would blur what it already sees).
inline Glance glance(const QImage &picture, bool deuteranope) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Glance sums{};
    const int w = rgb.width(), h = rgb.height();
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const int py = y * Patches / h;
        for (int x = 0; x < w; ++x) {
            std::array<double, 3> c = {double(qRed(line[x])), double(qGreen(line[x])),
                                       double(qBlue(line[x]))};
            if (deuteranope)
                c = deuteranopia(c[0], c[1], c[2]);
            const size_t at = size_t(py * Patches + x * Patches / w) * 3;
            for (size_t ch = 0; ch < 3; ++ch)
                sums[at + ch] += c[ch];
        }
    }
    const double perPatch = double(w) * h / (Patches * Patches);
    for (double &v : sums)
        v /= perPatch;
    return sums;
}

// Mean absolute difference of the red, green and blue values of the patches, 0..255.
inline double distance(const Glance &a, const Glance &b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / double(a.size());
}

// Two faces this close or closer are too alike to tell apart at a glance.
constexpr double LeastDistance = 25.0;

struct Pair {
    int first = -1, second = -1; // indices into the list measured
    double distance = 0;
};

// Every pair of pictures, closest first.
inline QList<Pair> closestPairs(const QList<QImage> &pictures, bool deuteranope) {
    QList<Glance> views;
    for (const QImage &p : pictures)
        views.append(glance(p, deuteranope));
    QList<Pair> pairs;
    for (int i = 0; i < views.size(); ++i)
        for (int j = i + 1; j < views.size(); ++j)
            pairs.append({i, j, distance(views.at(i), views.at(j))});
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair &a, const Pair &b) { return a.distance < b.distance; });
    return pairs;
}

} // namespace likeness
