// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace records {

// Where the changes of one settings file wait that a run could not write to it, and the journal of its
// rewrite: files of the player's state folder named after the settings file's path, so that the runs
// of every window of that player find them, and the files of other settings paths stay apart.
class PendingPlace {
public:
    PendingPlace(const QString &stateFolder, const QString &settingsPath);
    const QString &folder() const { return folder_; }
    const QString &key() const { return key_; }
    QString rewritePath() const;
    // Some pending changes or a journal are there.
    bool anyLeft() const;

private:
    QString folder_, key_;
};

struct PendingFile {
    QString name;
    QList<Change> changes;
};

// Every pending file whole, oldest first; a file that does not read as one is passed over.
QList<PendingFile> readPending(const PendingPlace &place);
// A new pending file, put there whole and flushed to the disk, or false.
bool writePending(const PendingPlace &place, const QList<Change> &changes);
void removePending(const PendingPlace &place, const QStringList &names);

// A save about to write the file: the file before it, the new content, and the pending files the new
// content holds.
struct Rewrite {
    QByteArray old, composed;
    QStringList taken;
};

std::optional<Rewrite> readRewrite(const PendingPlace &place);
// Put there whole and flushed to the disk before the file is touched, or false.
bool writeRewrite(const PendingPlace &place, const Rewrite &rewrite);
void removeRewrite(const PendingPlace &place);

// The changes as a pending file holds them.
QByteArray encodeChanges(const QList<Change> &changes);
std::optional<QList<Change>> decodeChanges(const QByteArray &bytes);

} // namespace records
