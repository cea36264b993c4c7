// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's layout is fitted to the face Qt picks there for the game's font; the browser has no
// system fonts, so the same face comes with the program and is known before the first window is made.
#include <QCoreApplication>
#include <QFontDatabase>

namespace {

void addDesktopFaces() {
    QFontDatabase::addApplicationFont(QStringLiteral(":/web/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/web/fonts/LiberationSans-Bold.ttf"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addDesktopFaces)
