// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settingslocation.h"

#include "records/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace records {

namespace {

QString inFolder(const QString &folder) {
    return folder.isEmpty() ? QString() : QDir(folder).filePath(SettingsFileName);
}

// Opening for writing without truncating says what the player's rights and the read-only mark allow.
bool writable(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

void takeOver(const QString &from, const QString &to) {
    if (QDir().mkpath(QFileInfo(to).absolutePath()))
        QFile::copy(from, to); // the copy keeps the bytes; the old file stays as it was
}

} // namespace

QString chooseSettingsPath(const SettingsFolders &folders) {
    const QString perUser = inFolder(folders.perUser), windows = inFolder(folders.windows),
                  virtualStore = inFolder(folders.virtualStore);
    if (windows.isEmpty() || QFileInfo::exists(perUser))
        return perUser;
    if (!virtualStore.isEmpty() && QFileInfo(virtualStore).isFile()) {
        takeOver(virtualStore, perUser);
        return perUser;
    }
    const QFileInfo old(windows);
    if (old.exists() || old.isSymLink()) {
        if (old.isFile() && writable(windows))
            return windows;
        if (old.isFile())
            takeOver(windows, perUser);
        return perUser;
    }
    QFile fresh(windows);
    if (fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return windows;
    return perUser;
}

} // namespace records
