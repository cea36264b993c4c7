// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings.h"

#include "records/besttable.h"
#include "records/conversion.h"
#include "records/diskfile.h"
#include "records/diskfilecommon.h"
#include "records/inifile.h"
#include "records/pending.h"
#include "records/statistics.h"

#include <QList>

#include <algorithm>
#include <utility>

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
        assign(s, ini.value(section, key, fallback), errors);
    }

    void assign(Settings &s, const QString &v, ErrorSink &errors) const {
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

struct Silent : ErrorSink {
    void error(const QString &) override {}
};

void readValues(Settings &s, const IniFile &ini, ErrorSink &errors) {
    QList<const Stored *> order;
    for (const Stored &v : storedValues())
        if (v.readStep > 0)
            order.append(&v);
    std::stable_sort(order.begin(), order.end(),
                     [](const Stored *a, const Stored *b) { return a->readStep < b->readStep; });
    for (const Stored *v : order)
        v->read(s, ini, errors);
}

// What the file holds, as another run left it: what does not convert was reported at that run's start.
Settings valuesIn(const QByteArray &bytes) {
    Settings s;
    Silent quiet;
    readValues(s, IniFile(bytes), quiet);
    return s;
}

// Every value the file stores, from `from` into `to`; the card colour is not read back.
void takeValues(Settings &to, const Settings &from) {
    Silent quiet;
    for (const Stored &v : storedValues())
        if (v.readStep > 0)
            v.assign(to, v.written(from), quiet);
}

Change wholeOf(const Settings &s) {
    Change c = Change::of(Change::Kind::Whole);
    for (const Stored &v : storedValues())
        c.values.append(v.written(s));
    return c;
}

// As WritePrivateProfileString writes key by key: a value the file already holds is left as it stands.
QByteArray composeChanged(const Settings &s, const QByteArray &current) {
    IniFile ini(current);
    for (const Stored &v : storedValues()) {
        const QString text = v.written(s);
        if (ini.find(v.section, v.key) != text)
            ini.setValue(v.section, v.key, text);
    }
    return ini.toBytes();
}

// One merging save: the file as it stands, then what earlier runs left pending, then this run's own
// changes. The pending changes it takes are removed once the file holds them; where that cannot be
// told from the file alone (a rewrite in place, or pending changes taken), the journal says.
class MergeSteps : public SaveSteps {
public:
    MergeSteps(const PendingPlace &place, const QList<Change> &own, bool everyKey)
        : place_(place), own_(own), everyKey_(everyKey) {}

    std::optional<QByteArray> unfinished(const QByteArray &current) override {
        const std::optional<Rewrite> r = readRewrite(place_);
        if (!r)
            return std::nullopt;
        if (current == r->composed || diskfile::rewrittenFrom(current, r->old, r->composed)) {
            finish(r->taken);
            return std::nullopt;
        }
        if (current != r->old && diskfile::partlyRewritten(current, r->old, r->composed)) {
            redo_ = r->taken;
            return r->composed;
        }
        // Cut short before it touched the file, or the file was written since by another: what it took
        // is still pending.
        removeRewrite(place_);
        return std::nullopt;
    }
    void redone(bool ok) override {
        if (ok)
            finish(redo_);
    }

    QByteArray compose(const QByteArray &current) override {
        merged_ = valuesIn(current);
        for (const PendingFile &p : readPending(place_)) {
            for (const Change &c : p.changes)
                applyChange(merged_, c);
            taken_.append(p.name);
        }
        for (const Change &c : own_)
            applyChange(merged_, c);
        // A start with nothing to merge leaves the file exactly as it is; a whole save writes every key.
        const bool whole = std::any_of(own_.cbegin(), own_.cend(),
                                       [](const Change &c) { return c.kind == Change::Kind::Whole; });
        result_ = whole                                              ? composeSettings(merged_, current)
                  : taken_.isEmpty() && own_.isEmpty() && !everyKey_ ? current
                                                                     : composeChanged(merged_, current);
        return result_;
    }

    bool begin(const QByteArray &old, const QByteArray &composed, bool inPlace) override {
        if (journalled_ || (!inPlace && taken_.isEmpty()))
            return true;
        journalled_ = writeRewrite(place_, Rewrite{old, composed, taken_});
        return journalled_;
    }
    void committed() override {
        removePending(place_, taken_);
        if (journalled_)
            removeRewrite(place_);
    }

    const Settings &merged() const { return merged_; }
    const QByteArray &result() const { return result_; }

private:
    void finish(const QStringList &taken) {
        removePending(place_, taken);
        removeRewrite(place_);
    }

    const PendingPlace &place_;
    const QList<Change> own_;
    const bool everyKey_;
    Settings merged_;
    QByteArray result_;
    QStringList taken_, redo_;
    bool journalled_ = false;
};

} // namespace

void recordChange(Settings &s, const Change &change) {
    s.unsaved.append(change);
    if (s.changed)
        s.changed();
}

void setSound(Settings &s, bool on) {
    s.sound = on;
    Change c = Change::of(Change::Kind::Sound);
    c.on = on;
    recordChange(s, c);
}

void applyChange(Settings &s, const Change &c) {
    // Applied here, the change is not one this copy has made: it is neither noted nor told.
    const auto told = std::exchange(s.changed, nullptr);
    const qsizetype noted = s.unsaved.size();
    switch (c.kind) {
    case Change::Kind::Game:
        countFinishedGame(s, c.seconds, c.shots, c.score);
        break;
    case Change::Kind::ResetStatistics:
        resetStatistics(s);
        break;
    case Change::Kind::Champion:
    case Change::Kind::Place:
        mergeEntry(s, c);
        break;
    case Change::Kind::ResetTable:
        resetTable(s);
        break;
    case Change::Kind::Sound:
        s.sound = c.on;
        break;
    case Change::Kind::Whole: {
        Silent quiet;
        const QList<Stored> &all = storedValues();
        for (qsizetype i = 0; i < all.size() && i < c.values.size(); ++i)
            if (all[i].readStep > 0)
                all[i].assign(s, c.values[i], quiet);
        break;
    }
    }
    s.unsaved.resize(noted);
    s.changed = told;
}

void loadSettings(Settings &s, const QString &path, const QString &stateFolder, ErrorSink &errors) {
    QByteArray bytes;
    const ReadOutcome outcome = readSettingsFile(path, MaxSettingsFileSize, bytes);
    switch (outcome) {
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
    const PendingPlace place(stateFolder, path);
    bool pendingMerged = true;
    const bool fileThere = outcome == ReadOutcome::Read || outcome == ReadOutcome::Missing;
    if (fileThere && place.anyLeft()) {
        // A save cut short is completed, and what earlier runs left pending merged, before the read.
        MergeSteps steps(place, {}, false);
        if (saveSettingsFile(path, MaxSettingsFileSize, steps) == WriteOutcome::Written)
            bytes = steps.result();
        else
            pendingMerged = false;
    } else if (!fileThere) {
        pendingMerged = false;
    }
    {
        const IniFile ini(QByteArray(std::move(bytes))); // the bytes go once they are read
        readValues(s, ini, errors);
    }
    // What could not be merged yet is shown all the same; it stays pending for a save that can.
    if (!pendingMerged)
        for (const PendingFile &p : readPending(place))
            for (const Change &c : p.changes)
                applyChange(s, c);
    s.unsaved.clear();
}

void loadSettings(Settings &s, const QString &path, ErrorSink &errors) {
    loadSettings(s, path, stateFolder(), errors);
}

QByteArray composeSettings(const Settings &s, const QByteArray &current) {
    IniFile ini(current);
    for (const Stored &v : storedValues())
        ini.setValue(v.section, v.key, v.written(s));
    return ini.toBytes();
}

SaveResult saveChanges(Settings &s, const QString &path, const QString &stateFolder, bool everyKey) {
    const PendingPlace place(stateFolder, path);
    if (s.unsaved.isEmpty() && !everyKey && !place.anyLeft())
        return SaveResult::Written;
    // What the load refused was reported then; only records kept aside for it are still to be told of.
    if (s.unsaved.isEmpty() && s.fileRefused)
        return place.anyLeft() ? SaveResult::NotInFile : SaveResult::Written;
    SaveResult result = SaveResult::NotInFile;
    if (!s.fileRefused) {
        MergeSteps steps(place, s.unsaved, everyKey);
        switch (saveSettingsFile(path, MaxSavedFileSize, steps)) {
        case WriteOutcome::Written:
            takeValues(s, steps.merged());
            s.unsaved.clear();
            return SaveResult::Written;
        case WriteOutcome::Busy:
            result = SaveResult::Pending;
            break;
        case WriteOutcome::LeftAlone:
            if (s.unsaved.isEmpty() && !place.anyLeft())
                return SaveResult::Written;
            break;
        case WriteOutcome::Failed:
            break;
        }
    }
    if (s.unsaved.isEmpty())
        return result;
    if (!writePending(place, s.unsaved))
        return SaveResult::Lost;
    s.unsaved.clear();
    return result;
}

bool saveSettings(const Settings &s, const QString &path, ErrorSink &errors) {
    if (s.fileRefused)
        return false;
    Settings whole;
    whole.unsaved.append(wholeOf(s));
    const SaveResult result = saveChanges(whole, path, stateFolder(), false);
    // A save is never dropped unseen, also when the path no longer holds the file the load read.
    if (result == SaveResult::NotInFile || result == SaveResult::Lost)
        errors.error(writeError());
    return result == SaveResult::Written || result == SaveResult::Pending;
}

} // namespace records
