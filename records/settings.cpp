// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"

#include "records/conversion.h"
#include "records/diskfile.h"
#include "records/inifile.h"

#include <QList>

#include <algorithm>

namespace records {

namespace {

const QString Stats = QStringLiteral("Статистика");
const QString Colour = QStringLiteral("Цвет карт");
const QString Best = QStringLiteral("Лучшие игроки");
const QString SoundSection = QStringLiteral("Звук");

QString writeError() {
    return QStringLiteral("Unable to write to %1.").arg(SettingsFileName);
}

// One value of the file: where it is stored, what a missing key reads as, and its field.
struct Stored {
    QString section, key;
    QString fallback;
    int readStep = 0; // the load reads in its own order; 0: written only, never read
    qint32 Settings::*number = nullptr;
    QString Settings::*text = nullptr;
    std::array<QString, 5> Settings::*places = nullptr;
    int place = 0;
    bool Settings::*flag = nullptr;

    QString written(const Settings &s) const {
        if (number)
            return QString::number(s.*number);
        if (text)
            return s.*text;
        if (places)
            return (s.*places)[place];
        return s.*flag ? QStringLiteral("1") : QStringLiteral("0");
    }

    void read(Settings &s, const IniFile &ini, ErrorSink &errors) const {
        const QString v = ini.value(section, key, fallback);
        if (number) {
            // A missing key counts as "0"; a present one must convert, even when empty.
            qint32 n = 0;
            if (!strictToInt(v, n))
                errors.error(notAnIntegerMessage(v));
            s.*number = n;
        } else if (text) {
            s.*text = v;
        } else if (places) {
            (s.*places)[place] = v;
        } else {
            // Anything but an integer counts as on, like a missing key.
            qint32 n = 1;
            s.*flag = !strictToInt(v, n) || n != 0;
        }
    }
};

// Every stored value, in the order the save writes them.
const QList<Stored> &storedValues() {
    static const QList<Stored> table = [] {
        QList<Stored> t;
        const auto number = [&](const char *key, int step, qint32 Settings::*field) {
            Stored v{Stats, QString::fromUtf8(key), QStringLiteral("0"), step};
            v.number = field;
            t.append(v);
        };
        number("StИгры", 1, &Settings::statGames);
        number("StХоды", 3, &Settings::statShots);
        number("StСекунд", 4, &Settings::statSeconds);
        number("StОчки", 2, &Settings::statScore);

        Stored colour{Colour, QStringLiteral("Текущий"), QString(), 0};
        colour.text = &Settings::cardColour;
        t.append(colour);

        const auto place = [&](const char *prefix, int i, const QString &fallback,
                               std::array<QString, 5> Settings::*field) {
            Stored v{Best, QString::fromUtf8(prefix) + QString::number(i + 1), fallback, int(t.size())};
            v.places = field;
            v.place = i;
            t.append(v);
        };
        for (int i = 0; i < 5; ++i) {
            place("TopИмя", i, NoName, &Settings::topNames);
            place("TopОчки", i, QStringLiteral("0"), &Settings::topScores);
            place("TopСекунды", i, QStringLiteral("0"), &Settings::topSeconds);
            place("TopХоды", i, QStringLiteral("0"), &Settings::topShots);
        }

        Stored wise{Best, QStringLiteral("КРУТО!"), DefaultWiseWords, int(t.size())};
        wise.text = &Settings::wiseWords;
        t.append(wise);
        Stored sound{SoundSection, QStringLiteral("Активный"), QStringLiteral("1"), int(t.size())};
        sound.flag = &Settings::sound;
        t.append(sound);
        return t;
    }();
    return table;
}

} // namespace

void loadSettings(Settings &s, const QString &path, ErrorSink &errors) {
    QByteArray bytes;
    switch (readSettingsFile(path, MaxSettingsFileSize, bytes)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::Missing:
        if (!createEmptyFile(path))
            errors.error(QStringLiteral("Unable to create %1.").arg(SettingsFileName));
        break;
    case ReadOutcome::NotASettingsFile:
        s.fileRefused = true;
        errors.error(QStringLiteral("Unable to read %1.").arg(SettingsFileName));
        break;
    case ReadOutcome::Unreadable:
        errors.error(QStringLiteral("Unable to read %1.").arg(SettingsFileName));
        break;
    }
    const IniFile ini(QByteArray(std::move(bytes))); // the bytes go once they are read
    QList<const Stored *> order;
    for (const Stored &v : storedValues())
        if (v.readStep > 0)
            order.append(&v);
    std::stable_sort(order.begin(), order.end(),
                     [](const Stored *a, const Stored *b) { return a->readStep < b->readStep; });
    for (const Stored *v : order)
        v->read(s, ini, errors);
}

QByteArray composeSettings(const Settings &s, const QByteArray &current) {
    IniFile ini(current);
    for (const Stored &v : storedValues())
        ini.setValue(v.section, v.key, v.written(s));
    return ini.toBytes();
}

bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors) {
    if (s.fileRefused)
        return false;
    const WriteOutcome outcome = saveSettingsFile(
        path, MaxSavedFileSize, [&s](const QByteArray &current) { return composeSettings(s, current); });
    // A save is never dropped unseen, also when the path no longer holds the file the load read.
    if (outcome != WriteOutcome::Written)
        errors.error(writeError());
    return outcome == WriteOutcome::Written;
}

} // namespace records
