// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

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

enum class WriteOutcome {
    Written,
    LeftAlone,
    Failed,
    Busy, // another save holds the file now
};

// What a save does besides putting the new bytes in place; every step runs while the save holds the
// file's lock, so no other save runs meanwhile.
class SaveSteps {
public:
    virtual ~SaveSteps() = default;
    // With the file as it stands: what a save that was cut short part way through its rewrite in place
    // had to put there, to be put there first; nothing when there is no such save.
    virtual std::optional<QByteArray> unfinished(const QByteArray &current) = 0;
    // That content is in place (or could not be put there).
    virtual void redone(bool ok) = 0;
    virtual QByteArray compose(const QByteArray &current) = 0;
    // Before the file is touched: what the save is about to do, kept where a save cut short can be
    // completed or told from a whole one. `inPlace`: the file is rewritten where it stands. False
    // stops the save, leaving the file as it is.
    virtual bool begin(const QByteArray &old, const QByteArray &composed, bool inPlace) = 0;
    // The new content is in the file.
    virtual void committed() = 0;
};

// One save: under a lock on the file's folder (so that the saves of several processes take turns, and
// the leftovers of killed saves can be told from files in use) reads the file as it stands, asks
// `steps` for the new bytes and puts them in place durably. No save writes without the lock, and none
// waits for it: where another save holds it, the outcome is Busy at once. A link to
// the file is followed, and the file keeps its other names, its owner, group and mode: where a new file
// would change any of them, or the folder takes no new file, the file is rewritten in place. LeftAlone
// when the path holds what readSettingsFile refuses; Failed, with the old file whole, when it cannot be
// done. A file that already holds the new bytes is not written again.
WriteOutcome saveSettingsFile(const QString &path, qint64 limit, SaveSteps &steps);

// Whether a Busy save is for the program to try again later, on a timer (the other save ends in a
// moment), rather than one the platform completes by itself.
bool retryBusySaves();

// The same with nothing around the write but `compose`.
WriteOutcome saveSettingsFile(const QString &path, qint64 limit,
                              const std::function<QByteArray(const QByteArray &current)> &compose);

} // namespace records
