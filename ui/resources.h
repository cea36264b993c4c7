#pragma once

#include <QString>

namespace ui {

// Makes the compiled-in pictures reachable; the resource file lives in a static library.
void initResources();

// Resource path of a card picture named as the board asks for it ("BMP10", "DECK1", "EMPTY").
inline QString cardResourcePath(const QString &name) {
    return QStringLiteral(":/cards/") + name;
}

} // namespace ui
