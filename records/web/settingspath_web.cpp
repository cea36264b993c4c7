// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"

namespace records {

// The folder the page keeps in the browser's storage (web/zapomnik-pre.js mounts it).
QString settingsPath() {
    return QStringLiteral("/zapomnik/") + SettingsFileName;
}

// Inside the same folder, so that what could not be written yet is kept in the browser's storage too.
QString stateFolder() {
    return QStringLiteral("/zapomnik/state");
}

} // namespace records
