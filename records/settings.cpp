#include "records/settings.h"

#include "records/conversion.h"
#include "records/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace records {

namespace {

const QString Stats = QStringLiteral("Статистика");
const QString Colour = QStringLiteral("Цвет карт");
const QString Best = QStringLiteral("Лучшие игроки");
const QString SoundSection = QStringLiteral("Звук");

QString placeKey(const char *prefix, int index) {
    return QString::fromUtf8(prefix) + QString::number(index + 1);
}

QString writeError() {
    return QStringLiteral("Unable to write to %1.").arg(SettingsFileName);
}

// A missing key counts as "0"; a present one must convert, even when empty.
qint32 readStat(const IniFile &ini, const QString &key, ErrorSink &errors) {
    const QString text = ini.value(Stats, key, QStringLiteral("0"));
    qint32 v = 0;
    if (!strictToInt(text, v)) {
        errors.error(notAnIntegerMessage(text));
        return 0;
    }
    return v;
}

// A save killed between naming its temporary file and putting it in place leaves that file behind
// ("Zpk.ini." and six characters); the next good save clears such leftovers away.
void removeStrayTemporaries(const QString &path) {
    const QFileInfo target(path);
    const QRegularExpression stray(QStringLiteral("^") + QRegularExpression::escape(target.fileName()) +
                                   QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir folder = target.absoluteDir();
    for (const QFileInfo &f : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (stray.match(f.fileName()).hasMatch())
            QFile::remove(f.absoluteFilePath());
}

} // namespace

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zapomnik/") + SettingsFileName;
}

void loadSettings(Settings &s, const QString &path, ErrorSink &errors) {
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly))
            errors.error(QStringLiteral("Unable to create %1.").arg(SettingsFileName));
        file.close();
    }
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            errors.error(QStringLiteral("Unable to read %1.").arg(SettingsFileName));
    }
    const IniFile ini(bytes);

    s.statGames = readStat(ini, QStringLiteral("StИгры"), errors);
    s.statScore = readStat(ini, QStringLiteral("StОчки"), errors);
    s.statShots = readStat(ini, QStringLiteral("StХоды"), errors);
    s.statSeconds = readStat(ini, QStringLiteral("StСекунд"), errors);

    const QString zero = QStringLiteral("0");
    for (int i = 0; i < 5; ++i) {
        s.topNames[i] = ini.value(Best, placeKey("TopИмя", i), NoName);
        s.topScores[i] = ini.value(Best, placeKey("TopОчки", i), zero);
        s.topSeconds[i] = ini.value(Best, placeKey("TopСекунды", i), zero);
        s.topShots[i] = ini.value(Best, placeKey("TopХоды", i), zero);
    }
    s.wiseWords = ini.value(Best, QStringLiteral("КРУТО!"), DefaultWiseWords);

    qint32 sound = 1;
    if (!strictToInt(ini.value(SoundSection, QStringLiteral("Активный"), QStringLiteral("1")), sound))
        sound = 1;
    s.sound = sound != 0;

    // The stored colour is never used: the deck is always the blue one.
    s.cardColour = QStringLiteral("Blue");
}

QByteArray composeSettings(const Settings &s, const QByteArray &current) {
    IniFile ini(current);
    ini.setValue(Stats, QStringLiteral("StИгры"), decimal(s.statGames));
    ini.setValue(Stats, QStringLiteral("StХоды"), decimal(s.statShots));
    ini.setValue(Stats, QStringLiteral("StСекунд"), decimal(s.statSeconds));
    ini.setValue(Stats, QStringLiteral("StОчки"), decimal(s.statScore));
    ini.setValue(Colour, QStringLiteral("Текущий"), QStringLiteral("Blue"));
    for (int i = 0; i < 5; ++i) {
        ini.setValue(Best, placeKey("TopИмя", i), s.topNames[i]);
        ini.setValue(Best, placeKey("TopОчки", i), s.topScores[i]);
        ini.setValue(Best, placeKey("TopСекунды", i), s.topSeconds[i]);
        ini.setValue(Best, placeKey("TopХоды", i), s.topShots[i]);
    }
    ini.setValue(Best, QStringLiteral("КРУТО!"), s.wiseWords);
    ini.setValue(SoundSection, QStringLiteral("Активный"),
                 s.sound ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.toBytes();
}

bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors) {
    QByteArray current;
    if (QFileInfo::exists(path)) {
        QFile old(path);
        // Composing from nothing would throw away the keys we do not know; better to leave the file be.
        if (!old.open(QIODevice::ReadOnly)) {
            errors.error(writeError());
            return false;
        }
        current = old.readAll();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    const QByteArray bytes = composeSettings(s, current);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        // commit() does not see a failure of the final flush, so flush and check first.
        if (out.write(bytes) != bytes.size() || !out.flush())
            out.cancelWriting();
        ok = out.commit();
    }
    if (!ok)
        errors.error(writeError());
    else
        removeStrayTemporaries(path);
    return ok;
}

} // namespace records
