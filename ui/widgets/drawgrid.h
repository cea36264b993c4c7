// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"

#include <QAccessible>
#include <QPixmap>
#include <QWidget>
#include <array>

class QPainter;

namespace ui {

// The board: 10 x 5 cells of 54 px without lines, every cell painted whole from the card pictures.
//
// Besides the mouse it takes the keyboard: the arrow keys move a frame over the cells (wrapping at the
// edges), Space or Enter is a left release on the framed cell and Backspace a right one. The mouse goes out
// through mouseUp in board pixels, the keys through keyUp with the framed cell; the window hands both to
// the rules as the same commands, so the game cannot tell a key from a click.
class DrawGrid : public QWidget {
    Q_OBJECT
public:
    explicit DrawGrid(const game::Game &game, QWidget *parent = nullptr);

    // The cells are square, with no lines between them.
    static constexpr int CellSize = 54;
    // The grid's hit test: a point in board pixels to a cell, or (-1, -1) outside every cell.
    static game::Cell MouseToCell(int x, int y);
    // Resource name of the card back picture.
    static inline const QString CardBack = QStringLiteral("DECK1");
    // Resource name of the picture a cell showing `view` is drawn with: the back, "EMPTY" or "BMP<face>".
    static QString pictureName(const game::CellView &view);
    // The picture the cell shows now.
    QString cellPictureName(int col, int row) const { return pictureName(game_.cellView(col, row)); }

    // Paints all 50 cells before returning, then tells the narration (refreshed). Every
    // change of the board comes through here; the paints the toolkit makes by itself change nothing.
    void refresh();

    // Paints every cell with the given painter, through the one reused card bitmap. On a device whose
    // pixel ratio is 1.5 or more the double-size pictures are drawn into the same 54 px cells.
    void paintCells(QPainter &painter);
    void DrawGrid1DrawCell(QPainter &painter, int col, int row);

    const QPixmap &cardBitmap() const { return CardBitmap; }

    // Whether a device of this pixel ratio gets the double-size card pictures.
    static bool wantsDoublePictures(qreal devicePixelRatio) { return devicePixelRatio >= 1.5; }
    // Decodes every card picture for that pixel ratio into the pixmap cache, where the cells' drawing
    // finds them, ahead of their first drawing.
    static void loadPictures(qreal devicePixelRatio);
    // Resource path of the named card picture ("BMP10", "DECK1", "EMPTY") for that pixel ratio.
    static QString cardPicturePath(const QString &name, qreal devicePixelRatio);

    // The keyboard frame: on the board whenever the board has the focus, from the start on the first
    // card. Assistive technology is told of it always; it is drawn once the keyboard has been used on the
    // board, until the next mouse press there, and never while the game is paused.
    bool frameShown() const { return hasFocus(); }
    game::Cell frameCell() const { return frame_; }
    // Whether a paint now would draw the frame.
    bool frameDrawn() const;

    // Russian name of card face 1..47, as a player would call the picture.
    static QString faceName(int face);
    // The keys that play the board, said with the framed card at the board's first focus in a run and
    // kept until the frame first moves; empty otherwise.
    QString keyHint() const;
    // Order of the cells for assistive technology: row by row, left to right.
    static int accessibleIndex(int col, int row) { return row * game::Game::Columns + col; }
    static game::Cell accessibleCell(int index) {
        return {index % game::Game::Columns, index / game::Game::Columns};
    }

    // The rules the board shows, for those who describe it.
    const game::Game &game() const { return game_; }

    // Why a key that plays the board changed nothing, for the narration to say.
    enum class KeyRefusal { GivenUp, Paused, NoCardOpen, OneCardOpen };

signals:
    void mouseUp(game::MouseButton button, int x, int y);
    void keyUp(game::MouseButton button, game::Cell cell);
    // For the narration (accessibility/), which says what the board cannot show a screen reader user:
    // the board was painted anew after a change, F4 asked for the status, a key changed nothing.
    void refreshed();
    void statusAsked();
    void keyRefused(ui::DrawGrid::KeyRefusal why);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void moveFrame(int dCol, int dRow);
    void releaseOnFrame(game::MouseButton button);
    // Tells assistive technology that the framed cell got the focus.
    void notifyFramedCell(QAccessible::Event event);

    const game::Game &game_;
    QPixmap CardBitmap;
    game::Cell frame_{0, 0};
    bool hintGiven_ = false;
    bool hintShown_ = false;
};

} // namespace ui
