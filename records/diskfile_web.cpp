// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's records folder lives in the tab's memory and is kept in the browser's storage
// (IndexedDB): the page fills it from there before the program starts and writes it back after each
// save, one tab at a time, telling the other tabs of the game to read it again (web/zapomnik-pre.js).
// A tab is one process with nothing else writing its memory, so a save is a plain write and rename.
#include "records/diskfile.h"

#include "records/diskfilecommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <emscripten.h>

namespace records {

namespace {

EM_JS(void, zapomnik_web_records_saved, (), {
    if (Module.zapomnikRecords)
        Module.zapomnikRecords.push();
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

WriteOutcome saveSettingsFile(const QString &path, qint64 limit,
                              const std::function<QByteArray(const QByteArray &current)> &compose) {
    QByteArray current;
    const ReadOutcome read = readSettingsFile(path, limit, current);
    if (const auto refused = diskfile::outcomeOfReading(read))
        return *refused;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return WriteOutcome::Failed;
    const QByteArray bytes = compose(current);
    const QString tmp = temporaryPath(path);
    QFile out(tmp);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    // rename() of the standard library replaces the old file in one step, as QFile::rename does not.
    if (!ok || std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        return WriteOutcome::Failed;
    }
    zapomnik_web_records_saved();
    return WriteOutcome::Written;
}

} // namespace records
