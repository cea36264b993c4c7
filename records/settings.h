// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/errorsink.h"

#include <QString>
#include <array>

namespace records {

// Every value that outlives a run. Between the load at start-up and the save at close these fields
// are the only copy that counts; nothing else reads or writes the file.
struct Settings {
    qint32 statGames = 0, statShots = 0, statSeconds = 0, statScore = 0;
    std::array<QString, 5> topNames, topScores, topSeconds, topShots; // index 0 = first place; held as text
    QString wiseWords;
    QString cardColour = QStringLiteral("Blue"); // the deck is always the blue one; the file's is not read
    bool sound = true;
    // Not stored: set by the load when the path held what is not a settings file (reported then), which
    // the save leaves as it is.
    bool fileRefused = false;
};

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

// Creates the folder and an empty file when missing, then reads every value with its default. A
// statistics value that is not an integer is reported, takes 0, and the load goes on. Anything at the
// path that is not a regular file, or is larger than MaxSettingsFileSize, is reported once, never
// opened for writing, and every value takes its default.
void loadSettings(Settings &s, const QString &path, ErrorSink &errors);

// Composes the whole new file from the file as it stands (unknown lines kept), writes it beside the
// old one, flushes it to the disk and puts it in place; where the folder refuses a new file, or a new
// file would lose the old one's other names, owner or group, the old file is rewritten in place. Saves
// of several processes take turns. On failure (also when the path no longer holds a settings file)
// reports "Unable to write to Zpk.ini." once, leaves the old file whole and returns false. What the
// load refused to read is left as it is without a second report (false as well).
bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors);

// The new file's bytes: `current` with every value of `s` written in the save order.
QByteArray composeSettings(const Settings &s, const QByteArray &current);

} // namespace records
