// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/besttable.h"

#include "records/conversion.h"

#include <limits>

namespace records {

namespace {

bool storedScore(const Settings &s, int index, qint32 &out, ErrorSink &errors) {
    if (strictToInt(s.topScores[index], out))
        return true;
    errors.error(notAnIntegerMessage(s.topScores[index]));
    return false;
}

void moveDown(Settings &s, int from, int to) {
    s.topNames[to] = s.topNames[from];
    s.topScores[to] = s.topScores[from];
    s.topSeconds[to] = s.topSeconds[from];
    s.topShots[to] = s.topShots[from];
}

void put(Settings &s, int index, const QString &name, qint32 score, qint32 shots, qint32 seconds) {
    s.topNames[index] = name;
    s.topScores[index] = QString::number(score);
    s.topShots[index] = QString::number(shots);
    s.topSeconds[index] = QString::number(seconds);
}

// For a table as another run left it: a stored score that is not an integer yields to any result, so
// that a result this run has already stored is never lost over it.
qint32 scoreOrLowest(const Settings &s, int index) {
    qint32 n = 0;
    return strictToInt(s.topScores[index], n) ? n : std::numeric_limits<qint32>::min();
}

void putChampion(Settings &s, const QString &name, const QString &wiseWords, qint32 score, qint32 shots,
                 qint32 seconds) {
    for (int i = 4; i >= 1; --i)
        moveDown(s, i - 1, i);
    put(s, 0, name, score, shots, seconds);
    s.wiseWords = wiseWords;
}

void putPlace(Settings &s, int place, const QString &name, qint32 score, qint32 shots, qint32 seconds) {
    for (int i = 4; i >= place; --i)
        moveDown(s, i - 1, i);
    put(s, place - 1, name, score, shots, seconds);
}

} // namespace

std::optional<Qualification> qualify(const Settings &s, qint32 score, ErrorSink &errors) {
    qint32 stored = 0;
    if (!storedScore(s, 0, stored, errors))
        return std::nullopt;
    if (score > stored)
        return Qualification::Champion;
    if (!storedScore(s, 4, stored, errors))
        return std::nullopt;
    return score > stored ? Qualification::Place : Qualification::None;
}

void storeChampion(Settings &s, const QString &name, const QString &wiseWords, qint32 score, qint32 shots,
                   qint32 seconds) {
    putChampion(s, name, wiseWords, score, shots, seconds);
    recordChange(s, Change::of(Change::Kind::Champion, seconds, shots, score, name, wiseWords));
}

std::optional<int> storePlace(Settings &s, const QString &name, qint32 score, qint32 shots, qint32 seconds,
                              ErrorSink &errors) {
    int place = 5;
    for (int index = 1; index <= 3; ++index) {
        qint32 stored = 0;
        if (!storedScore(s, index, stored, errors))
            return std::nullopt;
        if (stored < score) {
            place = index + 1;
            break;
        }
    }
    putPlace(s, place, name, score, shots, seconds);
    recordChange(s, Change::of(Change::Kind::Place, seconds, shots, score, name));
    return place;
}

void resetTable(Settings &s) {
    for (int i = 0; i < 5; ++i)
        put(s, i, NoName, 0, 0, 0);
    s.wiseWords = DefaultWiseWords;
    recordChange(s, Change::of(Change::Kind::ResetTable));
}

void mergeEntry(Settings &s, const Change &entry) {
    if (entry.score > scoreOrLowest(s, 0)) {
        // A champion's saying goes with it; a place that now leads the table (the table was reset
        // meanwhile) finds the saying the table has.
        putChampion(s, entry.name, entry.kind == Change::Kind::Champion ? entry.words : s.wiseWords,
                    entry.score, entry.shots, entry.seconds);
        return;
    }
    if (entry.score <= scoreOrLowest(s, 4))
        return; // other runs' results have pushed it out
    int place = 5;
    for (int index = 1; index <= 3; ++index) {
        if (scoreOrLowest(s, index) < entry.score) {
            place = index + 1;
            break;
        }
    }
    putPlace(s, place, entry.name, entry.score, entry.shots, entry.seconds);
}

} // namespace records
