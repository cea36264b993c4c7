// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

#include "game/ranking.h"

#include <QList>

namespace game {

Game::Game(GameHost &host, RandomSource &random) : host_(host), random_(random) {}

CellView Game::cellView(int col, int row) const {
    const int i = index(col, row);
    if (Paused)
        return {};
    if (!Present[i])
        return {CellShows::Empty, 0};
    if (Revealed[i])
        return {CellShows::Face, Cards[i]};
    return {};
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

void Game::showPlayer(int player) {
    status_.players[player - 1] = {PlayerLine::Shows::Player, Names[player - 1], PlayerPairs[player - 1]};
}

void Game::New1Click() {
    if (waiting_)
        return;
    if (PlayerCount == 1) {
        Seconds = Shots = Imagines = Score = 0;
        status_.seconds = status_.shots = status_.score = status_.imagines = 0;
        status_.finalScore = false;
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
        waiting_ = true;
        host_.askPlayerNames(Names, [this] {
            waiting_ = false;
            for (int p = 1; p <= 4; ++p) {
                if (p <= PlayerCount)
                    showPlayer(p);
                else
                    status_.players[p - 1] = {PlayerLine::Shows::NoPlayer, {}, 0};
            }
            startDeal();
        });
        return;
    }
    startDeal();
}

void Game::startDeal() {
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

void Game::DrawGrid1MouseUp(MouseButton button, Cell cell) {
    if (Paused || waiting_)
        return;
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
                const bool ended = PlayerCount == 1 ? singlePlayerMatch() : multiPlayerMatch();
                if (ended)
                    return; // the end of the game finishes the release once its window has closed
            }
        }
    } else if (button == MouseButton::Right && AwaitFirst && !CanOpen && !ShowingAll) {
        CanOpen = true;
        if (PlayerCount == 1) {
            ++Shots;
            status_.shots = Shots;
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
    releaseDone();
}

void Game::releaseDone() {
    changed();
    host_.repaintBoard();
}

bool Game::over() const {
    if (PlayerCount == 1)
        return Imagines >= Pairs;
    return PlayerPairs[0] + PlayerPairs[1] + PlayerPairs[2] + PlayerPairs[3] >= Pairs;
}

bool Game::singlePlayerMatch() {
    ++Imagines;
    status_.imagines = Imagines;
    status_.progress = qMin(100, status_.progress + 4);
    if (over()) {
        endSinglePlayerGame();
        return true;
    }
    changed();
    host_.play(Sound::Pop1);
    return false;
}

void Game::endSinglePlayerGame() {
    status_.pauseEnabled = false;
    changed();
    host_.play(Sound::Bonus);
    CanOpen = true;
    ++Shots;
    status_.shots = Shots;
    status_.clockOn = false;
    Score = finalScore(Seconds, Shots);
    status_.score = Score;
    status_.finalScore = true;
    changed();
    uncounted_ = true;
    waiting_ = true;
    host_.showGameOver(Score, [this] {
        countFinishedGame();
        RemoveOpenPair();
        host_.qualify(FinishedGame{Seconds, Shots, Score}, [this] {
            waiting_ = false;
            releaseDone();
        });
    });
}

void Game::countFinishedGame() {
    if (!uncounted_)
        return;
    uncounted_ = false;
    host_.countStatistics(FinishedGame{Seconds, Shots, Score});
}

bool Game::multiPlayerMatch() {
    const int p = CurrentPlayer;
    ++PlayerPairs[p - 1];
    showPlayer(p);
    status_.playerProgress[p - 1] = qMin(100, status_.playerProgress[p - 1] + 4);
    --CurrentPlayer;
    if (over()) {
        endMultiPlayerGame();
        return true;
    }
    changed();
    host_.play(Sound::Pop1);
    return false;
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
    waiting_ = true;
    host_.showResults(ranking, [this] {
        waiting_ = false;
        RemoveOpenPair();
        changed();
        host_.repaintBoard();
        releaseDone();
    });
}

void Game::ShowAllCards1Click() {
    if (waiting_)
        return;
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
    status_.seconds = Seconds;
    status_.score = Score;
    status_.finalScore = false;
    changed();
}

void Game::Pause1Click() {
    if (waiting_)
        return;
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
