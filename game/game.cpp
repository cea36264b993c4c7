// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

#include "game/ranking.h"

#include <QList>

namespace game {

namespace {
const QString NoPlayer = QStringLiteral("Нет игрока");
}

Game::Game(GameHost &host, RandomSource &random) : host_(host), random_(random) {}

Cell Game::MouseToCell(int x, int y) {
    if (x < 0 || y < 0 || x >= Columns * CellSize || y >= Rows * CellSize)
        return {};
    return {x / CellSize, y / CellSize};
}

QString Game::cellImageName(int col, int row) const {
    const int i = index(col, row);
    if (Paused)
        return CardBack;
    if (!Present[i])
        return QStringLiteral("EMPTY");
    if (Revealed[i])
        return QStringLiteral("BMP") + QString::number(Cards[i]);
    return CardBack;
}

// Both scores are formed from a 64-bit product: a 32-bit one would wrap in an endless game.
qint32 Game::runningScore(qint32 imagines, qint32 seconds, qint32 shots) {
    return static_cast<qint32>(qint64(imagines) * 400000 / (qint64(seconds) * shots));
}

// A whole game before the first tick has no seconds; it divides by one rather than by zero.
qint32 Game::finalScore(qint32 seconds, qint32 shots) {
    qint64 product = qint64(seconds) * shots;
    if (product == 0)
        product = 1;
    return static_cast<qint32>(qint64(10000000) / product);
}

QString Game::playerLabel(int player) const {
    return Names[player - 1] + QStringLiteral(": ") + QString::number(PlayerPairs[player - 1]);
}

void Game::New1Click() {
    if (PlayerCount == 1) {
        Seconds = Shots = Imagines = Score = 0;
        status_.timeText = QStringLiteral("Секунды: 0");
        status_.shotsText = QStringLiteral("Всего ходов: 0");
        status_.scoreText = QStringLiteral("Очки: 0");
        status_.imaginesText = QStringLiteral("Найдено: 0/25");
        status_.progress = 0;
        status_.pauseEnabled = true;
        status_.clockOn = true;
    } else {
        status_.pauseEnabled = false;
        CurrentPlayer = 1;
        PlayerPairs = {0, 0, 0, 0};
        status_.playerProgress = {0, 0, 0, 0};
        status_.highlightedPlayer = 1;
        changed();
        host_.askPlayerNames(Names);
        status_.playerText[0] = playerLabel(1);
        status_.playerText[1] = playerLabel(2);
        status_.playerText[2] = PlayerCount > 2 ? playerLabel(3) : NoPlayer;
        status_.playerText[3] = PlayerCount == 4 ? playerLabel(4) : NoPlayer;
    }
    AwaitFirst = true;
    ShowingAll = false;
    CanOpen = true;
    status_.pauseChecked = false;
    Paused = false;
    status_.pausePanelVisible = false;
    Present.fill(true);
    Revealed.fill(false);
    changed();
    host_.repaintBoard();
    DealCards();
}

void Game::DealCards() {
    std::array<qint32, Pairs> chosen{};
    for (int slot = 0; slot < Pairs; ++slot) {
        for (;;) {
            const qint32 candidate = random_.random(FaceCount) + 1;
            bool repeated = false;
            for (int k = 0; k < slot; ++k)
                repeated = repeated || chosen[k] == candidate;
            if (!repeated) {
                chosen[slot] = candidate;
                break;
            }
        }
    }
    QList<qint32> remaining;
    remaining.reserve(CellCount);
    for (int round = 0; round < 2; ++round)
        for (qint32 face : chosen)
            remaining.append(face);
    // Drawn out in random order; the n-th card drawn fills cell n - 1 in column-major order.
    for (int n = CellCount, out = 0; n >= 1; --n, ++out) {
        const int i = random_.random(n);
        Cards[out] = remaining.takeAt(i);
    }
}

void Game::RemoveOpenPair() {
    Present[index(FirstCol, FirstRow)] = false;
    Present[index(SecondCol, SecondRow)] = false;
}

void Game::DrawGrid1MouseUp(MouseButton button, int x, int y) {
    if (Paused)
        return;
    const Cell cell = MouseToCell(x, y);
    if (button == MouseButton::Left && cell.valid() && Present[index(cell.col, cell.row)] && CanOpen) {
        const int i = index(cell.col, cell.row);
        Revealed[i] = true;
        if (AwaitFirst || (cell.col == FirstCol && cell.row == FirstRow)) {
            FirstFace = Cards[i];
            FirstCol = cell.col;
            FirstRow = cell.row;
            AwaitFirst = false;
        } else {
            CanOpen = false;
            SecondRow = cell.row;
            SecondCol = cell.col;
            AwaitFirst = true;
            if (Cards[i] == FirstFace) {
                if (PlayerCount == 1)
                    singlePlayerMatch();
                else
                    multiPlayerMatch();
            }
        }
    } else if (button == MouseButton::Right && AwaitFirst && !CanOpen && !ShowingAll) {
        CanOpen = true;
        if (PlayerCount == 1) {
            ++Shots;
            status_.shotsText = QStringLiteral("Всего ходов: ") + QString::number(Shots);
        } else {
            ++CurrentPlayer;
            if (CurrentPlayer > PlayerCount)
                CurrentPlayer = 1;
            status_.highlightedPlayer = CurrentPlayer;
        }
        Revealed[index(FirstCol, FirstRow)] = false;
        Revealed[index(SecondCol, SecondRow)] = false;
        if (Cards[index(FirstCol, FirstRow)] == Cards[index(SecondCol, SecondRow)])
            RemoveOpenPair();
    }
    changed();
    host_.repaintBoard();
}

void Game::singlePlayerMatch() {
    ++Imagines;
    status_.imaginesText = QStringLiteral("Найдено: ") + QString::number(Imagines) + QStringLiteral("/25");
    status_.progress = qMin(100, status_.progress + 4);
    if (Imagines == Pairs) {
        endSinglePlayerGame();
        return;
    }
    changed();
    host_.play(Sound::Pop1);
}

void Game::endSinglePlayerGame() {
    status_.pauseEnabled = false;
    changed();
    host_.play(Sound::Bonus);
    CanOpen = true;
    ++Shots;
    status_.shotsText = QStringLiteral("Всего ходов: ") + QString::number(Shots);
    status_.clockOn = false;
    Score = finalScore(Seconds, Shots);
    status_.scoreText = QStringLiteral("Score: ") + QString::number(Score);
    changed();
    uncounted_ = true;
    host_.showGameOver(QStringLiteral("Конец игры!\nОчки: ") + QString::number(Score));
    countFinishedGame();
    RemoveOpenPair();
    host_.qualify(FinishedGame{Seconds, Shots, Score});
}

void Game::countFinishedGame() {
    if (!uncounted_)
        return;
    uncounted_ = false;
    host_.countStatistics(FinishedGame{Seconds, Shots, Score});
}

void Game::multiPlayerMatch() {
    const int p = CurrentPlayer;
    ++PlayerPairs[p - 1];
    status_.playerText[p - 1] = playerLabel(p);
    status_.playerProgress[p - 1] = qMin(100, status_.playerProgress[p - 1] + 4);
    --CurrentPlayer;
    const int total = PlayerPairs[0] + PlayerPairs[1] + PlayerPairs[2] + PlayerPairs[3];
    if (total == Pairs) {
        endMultiPlayerGame();
        return;
    }
    changed();
    host_.play(Sound::Pop1);
}

void Game::endMultiPlayerGame() {
    status_.pauseEnabled = false;
    changed();
    host_.play(Sound::Bonus);
    CanOpen = true;
    // Entered in player order, so that among equal counts the lower player number stands higher.
    Ranking ranking;
    for (int p = 1; p <= PlayerCount; ++p)
        insertResult(ranking, Names[p - 1], PlayerPairs[p - 1]);
    host_.showResults(ranking);
    RemoveOpenPair();
    changed();
    host_.repaintBoard();
}

void Game::ShowAllCards1Click() {
    Revealed.fill(true);
    status_.pauseEnabled = false;
    status_.clockOn = false;
    CanOpen = false;
    ShowingAll = true;
    changed();
    host_.repaintBoard();
}

void Game::Timer1Timer() {
    ++Seconds;
    if (Seconds != 0 && Shots != 0)
        Score = runningScore(Imagines, Seconds, Shots);
    status_.timeText = QStringLiteral("Секунды: ") + QString::number(Seconds);
    status_.scoreText = QStringLiteral("Очки: ") + QString::number(Score);
    changed();
}

void Game::Pause1Click() {
    if (status_.pauseChecked) {
        status_.pausePanelVisible = false;
        Paused = false;
        status_.clockOn = true;
    } else {
        status_.pausePanelVisible = true;
        Paused = true;
        status_.clockOn = false;
    }
    changed();
    host_.repaintBoard();
    status_.pauseChecked = !status_.pauseChecked;
    changed();
}

} // namespace game
