// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace records {

enum class ReadOutcome {
    Read,
    Missing,
    NotASettingsFile, // a FIFO, a device, a folder, or larger than the limit
    Unreadable,
};

// Reads at most `limit` bytes of a regular file without ever blocking on what the path names.
ReadOutcome readSettingsFile(const QString &path, qint64 limit, QByteArray &bytes);

// Makes the folders and an empty file when nothing is at `path`; never truncates what is there.
bool createEmptyFile(const QString &path);

enum class WriteOutcome { Written, LeftAlone, Failed };

// One save: under a lock on the folder (so that the saves of several processes take turns, and the
// leftovers of killed saves can be told from files in use; a lock held too long, or a termination
// signal, ends the wait and the save goes on without it) reads the file as it stands, asks `compose`
// for the new bytes and puts them in place durably. A link to the file is followed, and the file keeps
// its other names, its owner, group and mode: where a new file would change any of them, or the folder
// takes no new file, the file is rewritten in place so that it reads as the old content or the new one
// at every moment. LeftAlone when the path holds what readSettingsFile refuses; Failed, with the old
// file whole, when it cannot be done.
WriteOutcome saveSettingsFile(const QString &path, qint64 limit,
                              const std::function<QByteArray(const QByteArray &current)> &compose);

} // namespace records
