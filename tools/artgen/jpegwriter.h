// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QImage;

namespace artgen {

// The scan scripts a JPEG can be written in: the shortest progressive one (the DC of all three
// components, then each one's whole AC band: four scans), libjpeg's standard progressive one (ten
// scans), or one baseline scan.
enum class JpegScans { Shortest, Standard, Baseline };

// A JPEG with three colour components written with libjpeg (Qt's writer does baseline only).
QByteArray writeJpeg(const QImage &image, int quality, JpegScans scans);

} // namespace artgen
