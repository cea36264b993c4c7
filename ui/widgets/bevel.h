// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace ui {

// A lowered bevel: a framed box, or a single etched line along the top or the left edge.
class Bevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Box, TopLine, LeftLine };
    explicit Bevel(Shape shape, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Shape shape_;
};

} // namespace ui
