// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the disk operations of every platform do alike (linux/diskfile_posix.cpp,
// windows/diskfile_windows.cpp); the system calls stay in those files.

#include "records/diskfile.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace records::diskfile {

// Reads an open regular file of `size` bytes (as last looked at) to its end, refusing it once it holds
// more than `limit`: the file may grow while it is read, and one byte over the limit is enough to
// know. `readSome` reads up to `max` bytes into `to` and returns how many, 0 at the end, -1 on an error.
using ReadSome = std::function<qint64(char *to, qint64 max)>;
ReadOutcome readToEnd(qint64 size, qint64 limit, QByteArray &bytes, const ReadSome &readSome);

// A name no person gives a file, so that clearing away the leftovers of a killed save never touches a
// player's own copies such as Zpk.ini.backup.
QByteArray temporaryName(const QByteArray &fileName);
bool isTemporaryName(const QByteArray &name, const QByteArray &fileName);

// Where the file is rewritten in place, the new content goes in one write, padded with blanks to the
// old length, so that until the file is cut to its new length it reads as the new content, and before
// that write as the old. The cut comes only once that write is on the disk.
struct InPlaceContent {
    QByteArray padded; // what the one write puts at the file's start
    qint64 cutTo = -1; // the length to cut to after the flush, or -1 for none
};
InPlaceContent inPlaceContent(const QByteArray &composed, qint64 oldLength);

// Whether `current` is what a rewrite in place from `old` to `composed` leaves when it is cut short:
// every byte either the old one or the new one at its place.
bool partlyRewritten(const QByteArray &current, const QByteArray &old, const QByteArray &composed);
// Whether `current` reads as `composed` put in place over `old`, cut to its length or not yet.
bool rewrittenFrom(const QByteArray &current, const QByteArray &old, const QByteArray &composed);

// What a save makes of the file as it stands: nothing, to go on,
// or the save's outcome: a path that holds no settings file is left alone, and one that cannot be read
// is not saved, since composing from nothing would throw away the keys the program does not know.
std::optional<WriteOutcome> outcomeOfReading(ReadOutcome read);

// How the new content went to the disk: a new file put in place, or none, so that the file is to be
// rewritten in place, or a failure.
enum class Replaced { Done, InPlace, Failed };

// The settings file of one save as a platform reaches it, once the save holds the lock.
class LockedFile {
public:
    virtual ~LockedFile() = default;
    virtual ReadOutcome read(qint64 limit, QByteArray &bytes) = 0;
    // Whether the player may write the file that is there.
    virtual bool writable() = 0;
    // Removes what saves that died left behind; only the lock's holder can tell them from a running save.
    virtual void removeUnfinishedSaves() = 0;
    // Whether the file that is there must be rewritten where it is: a new file would not keep its other
    // names or its owner.
    virtual bool keptInPlace() = 0;
    // A new file with `bytes`, flushed and put in place of the old one (`exists`).
    virtual Replaced replace(const QByteArray &bytes, bool exists) = 0;
    virtual bool rewriteInPlace(const QByteArray &composed, const QByteArray &old) = 0;
};

// One save under the lock, the same on every platform that rewrites in place: the file read as it stands,
// a save that was cut short finished first, the new content composed, then a new file put in place or,
// where it may not be, the old one rewritten in place.
WriteOutcome saveLocked(LockedFile &file, qint64 limit, SaveSteps &steps);

} // namespace records::diskfile
