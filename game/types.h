// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <array>

namespace game {

// Names of players 1..4 (index 0 is player 1), at most 10 characters each.
using PlayerNames = std::array<QString, 4>;

// One line of the multi-player results: a player's name and the pairs found.
struct RankEntry {
    QString name;
    int pairs = 0;
    bool operator==(const RankEntry &o) const { return name == o.name && pairs == o.pairs; }
};
using Ranking = QList<RankEntry>;

// The figures of a finished single-player game, for the statistics and the best players table.
struct FinishedGame {
    qint32 seconds = 0;
    qint32 shots = 0;
    qint32 score = 0;
    bool operator==(const FinishedGame &o) const {
        return seconds == o.seconds && shots == o.shots && score == o.score;
    }
};

// The four sound events; the file names are the ones the program plays.
enum class Sound { Pop1, Bonus, Crowd, NewGame };

inline QString soundFileName(Sound s) {
    switch (s) {
    case Sound::Pop1:
        return QStringLiteral("Pop1.wav");
    case Sound::Bonus:
        return QStringLiteral("Bonus.wav");
    case Sound::Crowd:
        return QStringLiteral("Crowd.wav");
    case Sound::NewGame:
        return QStringLiteral("NewGame.wav");
    }
    return {};
}

} // namespace game
