// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// Makes the compiled-in pictures reachable; the resource file lives in a static library.
void initResources();

// Resource path of a card picture named as the board asks for it ("BMP10", "DECK1", "EMPTY").
inline QString cardResourcePath(const QString &name) {
    return QStringLiteral(":/cards/") + name;
}

// The program's window icon in the sizes title bars and task switchers use, each drawn for its own
// size, so they get the hand-drawn small pictures instead of a scaled-down large one.
QIcon programIcon();

} // namespace ui
