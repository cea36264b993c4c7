// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef ZAPOMNIK_HAVE_XCB

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace ui {

// The toolkit's own connection to the X server, or null when the program is not running on X11.
inline xcb_connection_t *x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace ui

#endif
