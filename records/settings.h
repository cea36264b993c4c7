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
    QString cardColour; // always written as "Blue"
    bool sound = true;
};

inline const QString NoName = QStringLiteral("Нет имени");
inline const QString DefaultWiseWords = QStringLiteral("Я люблю Zapomnik!");
inline const QString SettingsFileName = QStringLiteral("Zpk.ini");

// <per-user configuration folder>/zapomnik/Zpk.ini, XDG_CONFIG_HOME honoured.
QString settingsPath();

// Creates the folder and an empty file when missing, then reads every value with its default. A
// statistics value that is not an integer is reported, takes 0, and the load goes on.
void loadSettings(Settings &s, const QString &path, ErrorSink &errors);

// Composes the whole new file in memory from the file as it stands (unknown lines kept) and replaces
// it atomically. On failure reports "Unable to write to Zpk.ini." once, leaves the old file whole and
// returns false.
bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors);

// The new file's bytes: `current` with every value of `s` written in the save order.
QByteArray composeSettings(const Settings &s, const QByteArray &current);

} // namespace records
