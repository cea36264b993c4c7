// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// The folders the Windows build may keep Zpk.ini in.
struct SettingsFolders {
    QString windows;      // the Windows folder, where the game has always kept it
    QString virtualStore; // the player's VirtualStore copy of it, where older Windows redirected writes
    QString perUser;      // %APPDATA%\Zapomnik
};

// The settings file to use: the Windows folder's Zpk.ini while the player can write it (made there when
// there is none and the folder takes it); otherwise the per-user one, which at its first use takes over
// the records of the file the player had: the VirtualStore copy when there is one, else the Windows
// folder's. Once the per-user file exists it is the one. The old files are never changed.
QString chooseSettingsPath(const SettingsFolders &folders);

} // namespace records
