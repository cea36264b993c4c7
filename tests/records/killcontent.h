// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"

// The two contents the kill test's saver writes in turn. They differ in every value and in length,
// so a file cut short or mixed from both matches neither.
inline records::Settings killTestContent(int which) {
    records::Settings s;
    s.statGames = which ? 2 : 1;
    s.statShots = which ? 222222 : 11;
    s.statSeconds = which ? 3333333 : 33;
    s.statScore = which ? 444444444 : 44;
    for (int i = 0; i < 5; ++i) {
        s.topNames[i] = (which ? QStringLiteral("Пётр ") : QStringLiteral("Анна ")) + QString::number(i + 1);
        s.topScores[i] = QString::number((which ? 90000 : 50) - i);
        s.topSeconds[i] = QString::number(which ? 100 + i : 7 + i);
        s.topShots[i] = QString::number(which ? 60 + i : 9 + i);
    }
    s.wiseWords = which ? QString(1500, QChar(u'ж')) : QStringLiteral("Коротко");
    s.cardColour = QStringLiteral("Blue");
    s.sound = which == 0;
    return s;
}
