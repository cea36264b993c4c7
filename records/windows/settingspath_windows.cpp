// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"
#include "records/settingslocation.h"

#include <QDir>

#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

namespace records {

namespace {

QString knownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}

QString windowsFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(n)))
                                  : QString();
}

} // namespace

QString settingsPath() {
    SettingsFolders folders;
    folders.windows = windowsFolder();
    // Older Windows kept a program's writes to C:\Windows under <local app data>\VirtualStore\Windows.
    const QString local = knownFolder(FOLDERID_LocalAppData);
    if (!local.isEmpty() && folders.windows.size() > 2 && folders.windows.at(1) == QLatin1Char(':'))
        folders.virtualStore = local + QStringLiteral("/VirtualStore") + folders.windows.mid(2);
    const QString roaming = knownFolder(FOLDERID_RoamingAppData);
    folders.perUser = roaming.isEmpty() ? QString() : roaming + QStringLiteral("/Zapomnik");
    return chooseSettingsPath(folders);
}

QString stateFolder() {
    const QString local = knownFolder(FOLDERID_LocalAppData);
    return local.isEmpty() ? QString() : local + QStringLiteral("/Zapomnik");
}

} // namespace records
