// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/besttable.h"

#include "records/conversion.h"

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
    for (int i = 4; i >= 1; --i)
        moveDown(s, i - 1, i);
    put(s, 0, name, score, shots, seconds);
    s.wiseWords = wiseWords;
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
    for (int i = 4; i >= place; --i)
        moveDown(s, i - 1, i);
    put(s, place - 1, name, score, shots, seconds);
    return place;
}

void resetTable(Settings &s) {
    for (int i = 0; i < 5; ++i)
        put(s, i, NoName, 0, 0, 0);
    s.wiseWords = DefaultWiseWords;
}

} // namespace records
