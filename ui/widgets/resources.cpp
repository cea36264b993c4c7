// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/resources.h"

#include <QPixmap>
#include <QtGlobal>

static void initZapomnikResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ui {
void initResources() {
    initZapomnikResources();
}

QIcon programIcon() {
    // Added as decoded pictures of a named format: a file without a suffix would have the icon ask the
    // MIME database what it is, which costs more than decoding all four.
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/icon"), "PNG"));
    // The larger pictures are for the menus, which take them from the installed icon theme; decoding
    // them here would only slow the start.
    for (int size : {16, 24, 48})
        icon.addPixmap(QPixmap(QStringLiteral(":/icon-%1").arg(size), "PNG"));
    return icon;
}
} // namespace ui
