#include "ui/drawgrid.h"

#include "ui/resources.h"
#include "ui/widgets/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

DrawGrid::DrawGrid(const game::Game &game, QWidget *parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("DrawGrid1"));
    setFixedSize(541, 270);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawGrid::DrawGrid1DrawCell(QPainter &painter, int col, int row) {
    // QPixmap::load goes through the pixmap cache, so a repeated picture is not decoded again.
    if (!CardBitmap.load(cardResourcePath(game_.cellImageName(col, row))))
        return; // a missing picture leaves the cell undrawn
    painter.drawPixmap(col * game::Game::CellSize, row * game::Game::CellSize, CardBitmap);
}

void DrawGrid::paintCells(QPainter &painter) {
    for (int c = 0; c < game::Game::Columns; ++c)
        for (int r = 0; r < game::Game::Rows; ++r)
            DrawGrid1DrawCell(painter, c, r);
}

void DrawGrid::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Only the one-pixel column right of the last cell shows the grid's own colour.
    painter.fillRect(game::Game::Columns * game::Game::CellSize, 0, 1, height(), buttonFace());
    paintCells(painter);
}

void DrawGrid::mouseReleaseEvent(QMouseEvent *event) {
    game::MouseButton button = game::MouseButton::Other;
    if (event->button() == Qt::LeftButton)
        button = game::MouseButton::Left;
    else if (event->button() == Qt::RightButton)
        button = game::MouseButton::Right;
    const QPoint p = event->position().toPoint();
    emit mouseUp(button, p.x(), p.y());
}

} // namespace ui
