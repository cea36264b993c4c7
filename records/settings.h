// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace records {

// One change of the records, as a save puts it onto the file as it stands: several windows may share
// the file, so a save adds this run's games and inserts its results rather than writing its own copy.
struct Change {
    enum class Kind : qint8 { Game, ResetStatistics, Champion, Place, ResetTable, Sound, Whole };
    Kind kind = Kind::Game;
    qint32 seconds = 0, shots = 0, score = 0;
    QString name, words;
    bool on = false;
    QStringList values; // Whole: every stored value, in the save order

    static Change of(Kind kind, qint32 seconds = 0, qint32 shots = 0, qint32 score = 0,
                     const QString &name = {}, const QString &words = {}) {
        Change c;
        c.kind = kind;
        c.seconds = seconds;
        c.shots = shots;
        c.score = score;
        c.name = name;
        c.words = words;
        return c;
    }
};

// Every value that outlives a run, as this run sees it: what the file held at the load or at the last
// save, with this run's changes on top.
struct Settings {
    qint32 statGames = 0, statShots = 0, statSeconds = 0, statScore = 0;
    std::array<QString, 5> topNames, topScores, topSeconds, topShots; // index 0 = first place; held as text
    QString wiseWords;
    QString cardColour = QStringLiteral("Blue"); // the deck is always the blue one; the file's is not read
    bool sound = true;
    // Not stored: set by the load when the path held what is not a settings file (reported then), which
    // the save leaves as it is.
    bool fileRefused = false;
    // This run's changes that are not in the file yet, in the order they were made, and who is told of
    // each one as it is made (the program saves it).
    QList<Change> unsaved;
    std::function<void()> changed;
};

// Notes a change made to `s`: it goes into `unsaved` and `changed` is told.
void recordChange(Settings &s, const Change &change);

// The sound option, switched by the player.
void setSound(Settings &s, bool on);

inline const QString NoName = QStringLiteral("Нет имени");
inline const QString DefaultWiseWords = QStringLiteral("Я люблю Zapomnik!");
inline const QString SettingsFileName = QStringLiteral("Zpk.ini");

// A settings file is a few hundred bytes; what is larger than this, far more than a person writes, is not
// one and is not read at start-up. A file that was read is saved whatever it has grown to since, up to
// what a save reads of the file as it stands.
constexpr qint64 MaxSettingsFileSize = 16 * 1024 * 1024;
constexpr qint64 MaxSavedFileSize = 4 * MaxSettingsFileSize;

// <per-user configuration folder>/zapomnik/Zpk.ini: $XDG_CONFIG_HOME when it is an absolute path,
// otherwise ~/.config, with the home folder from the account database when HOME is unset.
QString settingsPath();

// The player's own folder for what could not be written to the settings file yet and for the journal
// of a rewrite in place: $XDG_STATE_HOME/zapomnik (else ~/.local/state/zapomnik); on Windows
// %LOCALAPPDATA%\Zapomnik.
QString stateFolder();

// Creates the folder and an empty file when missing, completes a save that was cut short and merges
// what earlier runs could not write (pending changes in the state folder), then reads every value
// with its default. A
// statistics value that is not an integer is reported, takes 0, and the load goes on. Anything at the
// path that is not a regular file, or is larger than MaxSettingsFileSize, is reported once, never
// opened for writing, and every value takes its default.
void loadSettings(Settings &s, const QString &path, ErrorSink &errors);

// Writes every value of `s` over the file as it stands (unknown lines kept): the whole of `s`, not only
// its changes. Written beside the old file, flushed to the disk and put in place; where the folder
// refuses a new file, or a new file would lose the old one's other names, owner or group, the old file
// is rewritten in place through a journal. Saves of several processes take turns, and none writes
// without its turn: one that cannot have it leaves its values pending, for the next save or start.
// On failure (also when the path no longer holds a settings file) reports "Unable to write to
// Zpk.ini." once, leaves the old file whole and returns false. What the load refused to read is left
// as it is without a second report (false as well).
bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors);

enum class SaveResult {
    Written,   // in the file, together with what other runs had left pending
    Pending,   // another save held the file: kept in the state folder, merged by the next save or start
    NotInFile, // the file could not be written (or was refused at the load): kept pending as well
    Lost,      // not even the pending file could be written
};

// Saves this run's unsaved changes: merged, under the lock, onto the file as it stands, with what
// earlier runs left pending; afterwards `s` holds what the file now holds. `everyKey` (the close):
// also the keys the file lacks or holds in a form that does not read back as their value. Never
// reports: the program tells the player at its close (records that are pending are not lost).
SaveResult saveChanges(Settings &s, const QString &path, const QString &stateFolder, bool everyKey);

// loadSettings with the state folder given.
void loadSettings(Settings &s, const QString &path, const QString &stateFolder, ErrorSink &errors);

// Puts one change onto `s` as the save merges it: games and resets as they are, results inserted by
// the table's rules into the table as `s` has it (equal scores below), wise words with their champion.
void applyChange(Settings &s, const Change &change);

// The new file's bytes: `current` with every value of `s` written in the save order.
QByteArray composeSettings(const Settings &s, const QByteArray &current);

} // namespace records
