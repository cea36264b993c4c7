// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's records folder lives in the tab's memory and is kept in the browser's storage
// (IndexedDB), which other tabs of the game write too. The tab's copy may be behind the storage, and
// the browser's lock on it can only be waited for by the page: so a save asked for by the game is
// Busy, its changes are noted as pending, and the page merges them under the lock once it has read the
// storage again, through a save made while it holds the lock (web/zapomnik-pre.js). A tab is one
// process with nothing else writing its memory, so that save is a plain write and rename.
#include "records/diskfile.h"

#include "records/diskfilecommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <emscripten.h>

namespace records {

namespace {

EM_JS(int, zapomnik_web_records_held, (),
      { return Module.zapomnikRecords && Module.zapomnikRecords.held ? 1 : 0; });

// After the save that asked for it has noted its changes: the page's tasks run only once the program
// has given control back to the browser.
EM_JS(void, zapomnik_web_records_merge, (), {
    if (Module.zapomnikRecords)
        Module.zapomnikRecords.merge();
});

QString temporaryPath(const QString &path) {
    const QFileInfo info(path);
    const QByteArray name = diskfile::temporaryName(QFile::encodeName(info.fileName()));
    return info.dir().filePath(QFile::decodeName(name));
}

} // namespace

ReadOutcome readSettingsFile(const QString &path, qint64 limit, QByteArray &bytes) {
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return ReadOutcome::Missing;
    if (!info.isFile() || info.size() > limit)
        return ReadOutcome::NotASettingsFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadOutcome::Unreadable;
    return diskfile::readToEnd(file.size(), limit, bytes,
                               [&file](char *to, qint64 max) { return file.read(to, max); });
}

bool createEmptyFile(const QString &path) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

namespace {

// Writes beside the old file and puts the new one in its place in one step; in a tab's memory a rename
// cannot be cut short, so nothing is ever rewritten in place.
bool replaceFile(const QString &path, const QByteArray &bytes) {
    const QString tmp = temporaryPath(path);
    QFile out(tmp);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    // rename() of the standard library replaces the old file in one step, as QFile::rename does not.
    if (!ok || std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

} // namespace

WriteOutcome saveSettingsFile(const QString &path, qint64 limit, SaveSteps &steps) {
    if (!zapomnik_web_records_held()) {
        zapomnik_web_records_merge();
        return WriteOutcome::Busy;
    }
    QByteArray current;
    ReadOutcome read = readSettingsFile(path, limit, current);
    if (const auto refused = diskfile::outcomeOfReading(read))
        return *refused;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return WriteOutcome::Failed;
    const bool exists = read == ReadOutcome::Read;
    if (const auto redo = exists ? steps.unfinished(current) : std::nullopt) {
        const bool ok = replaceFile(path, *redo);
        steps.redone(ok);
        if (!ok)
            return WriteOutcome::Failed;
        read = readSettingsFile(path, limit, current);
        if (const auto refused = diskfile::outcomeOfReading(read))
            return *refused;
    }
    const QByteArray bytes = steps.compose(current);
    if (exists && bytes == current) {
        steps.committed();
        return WriteOutcome::Written;
    }
    if (!steps.begin(current, bytes, false) || !replaceFile(path, bytes))
        return WriteOutcome::Failed;
    steps.committed();
    return WriteOutcome::Written;
}

// The page merges what a Busy save noted, once it holds the browser's lock.
bool retryBusySaves() {
    return false;
}

} // namespace records
