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

// The read-only mark, then an opening for writing without truncating, which asks the player's rights.
bool writable(const QString &path) {
    QFile file(path);
    return QFileInfo(path).isWritable() && file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// The copy keeps the bytes and the old file stays as it was; the copy is the player's own to write,
// also when the old one was read-only (a copy would keep that mark and refuse every save).
void takeOver(const QString &from, const QString &to) {
    if (QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to))
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner |
                                      QFile::ReadUser | QFile::WriteUser);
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
