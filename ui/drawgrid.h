#pragma once

#include "game/game.h"

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace ui {

// The board: 10 x 5 cells of 54 px without lines, every cell painted whole from the card pictures.
class DrawGrid : public QWidget {
    Q_OBJECT
public:
    explicit DrawGrid(const game::Game &game, QWidget *parent = nullptr);

    // Paints every cell with the given painter, through the one reused card bitmap.
    void paintCells(QPainter &painter);
    void DrawGrid1DrawCell(QPainter &painter, int col, int row);

    const QPixmap &cardBitmap() const { return CardBitmap; }

signals:
    void mouseUp(game::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const game::Game &game_;
    QPixmap CardBitmap;
};

} // namespace ui
