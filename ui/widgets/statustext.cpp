// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/statustext.h"

namespace ui::statustext {

namespace {

// A figure written directly after its caption; before the game has written it, the label keeps the
// caption the layout gives it.
QString figure(const std::optional<qint32> &value, const QString &caption, const QString &layout,
               const QString &tail = {}) {
    if (!value)
        return layout;
    return caption + QString::number(*value) + tail;
}

} // namespace

QString seconds(const game::Status &s) {
    return figure(s.seconds, QStringLiteral("Секунды: "), QStringLiteral("Seconds: 0"));
}

QString shots(const game::Status &s) {
    return figure(s.shots, QStringLiteral("Всего ходов: "), QStringLiteral("Total shots: 0"));
}

// A finished game's score keeps the layout's English caption, as it always has.
QString score(const game::Status &s) {
    return figure(s.score, s.finalScore ? QStringLiteral("Score: ") : QStringLiteral("Очки: "),
                  QStringLiteral("Score: 0"));
}

QString imagines(const game::Status &s) {
    return figure(s.imagines, QStringLiteral("Найдено: "), QStringLiteral("Imagines found: 0/25"),
                  QStringLiteral("/25"));
}

QString player(const game::Status &s, int player) {
    const game::PlayerLine &line = s.players[player - 1];
    switch (line.shows) {
    case game::PlayerLine::Shows::Layout:
        break;
    case game::PlayerLine::Shows::Player:
        return line.name + QStringLiteral(": ") + QString::number(line.pairs);
    case game::PlayerLine::Shows::NoPlayer:
        return QStringLiteral("Нет игрока");
    }
    return QStringLiteral("Игрок %1: 0").arg(player);
}

QString pauseNotice() {
    return QStringLiteral("Пауза - Нажмите F3");
}

} // namespace ui::statustext
