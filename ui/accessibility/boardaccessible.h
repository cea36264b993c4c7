// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"

#include <QAccessibleWidget>
#include <array>

namespace ui {

class DrawGrid;

// Describes the board to assistive technology as a list of its 50 cells, row by row; each cell's name
// says where it lies and whether its card is face down, face up (with the picture's name) or taken off.
// The framed cell is the focused one.
class BoardAccessible : public QAccessibleWidget {
public:
    explicit BoardAccessible(DrawGrid *board);
    ~BoardAccessible() override;

    // For QAccessible::installFactory: answers for every DrawGrid.
    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // Installs the factory, and keeps the board's focus from readers while a menu is open; once.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

    DrawGrid *board() const;

private:
    // The cells are created on first request and belong to the accessibility cache.
    mutable std::array<QAccessible::Id, game::Game::CellCount> cells_{};
};

} // namespace ui
