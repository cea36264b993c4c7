// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ui {

// Two-colour gradient background drawn in 100 bands, either left to right or as nested rounded
// rectangles shading from the outer edge to the centre.
class Gradient : public QWidget {
    Q_OBJECT
public:
    enum class Style { Horizontal, RoundedRects };

    explicit Gradient(QWidget *parent = nullptr, Style style = Style::Horizontal,
                      QColor start = QColor(166, 202, 240), QColor end = QColor(0, 0, 255));

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void paintBands();

    Style style_;
    QColor start_;
    QColor end_;
    QImage cache_; // the bands are redrawn only when the size changes
};

// The dialogs' background "JvGradient1": sky blue to blue, left to right, filling the whole window.
Gradient *gradientBackground(QWidget *window);

} // namespace ui
