// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>

class QPainter;

namespace artgen {

// Draws in a coordinate system of `units` x `units` at `supersample` times the final size, then scales
// down with area averaging: smooth edges at every size from one drawing routine.
QImage supersampled(QSize size, double units, int supersample, const std::function<void(QPainter &)> &draw);

// A soft copy of a premultiplied ARGB image (three box-blur passes approximate a Gaussian).
QImage blurred(const QImage &image, int radius);

// The image's alpha as a flat colour: shadows and glows from any shape.
QImage silhouette(const QImage &image, const QColor &colour);

} // namespace artgen
