// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/resources.h"

#include <QtGlobal>

static void initZapomnikResources() {
    Q_INIT_RESOURCE(resources);
}

namespace ui {
void initResources() {
    initZapomnikResources();
}

QIcon programIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon"), QSize(32, 32));
    // The larger pictures are for the menus, which take them from the installed icon theme; decoding
    // them here would only slow the start.
    for (int size : {16, 24, 48})
        icon.addFile(QStringLiteral(":/icon-%1").arg(size), QSize(size, size));
    return icon;
}
} // namespace ui
