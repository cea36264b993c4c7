// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

#include "game/ranking.h"

#include <QList>

namespace game {

Game::Game(GameHost &host, RandomSource &random) : host_(host), random_(random) {}

CellView Game::cellView(int col, int row) const {
    const int i = index(col, row);
    if (paused_)
        return {};
    if (!present_[i])
        return {CellShows::Empty, 0};
    if (revealed_[i])
        return {CellShows::Face, cards_[i]};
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
    status_.players[player - 1] = {PlayerLine::Shows::Player, names_[player - 1], playerPairs_[player - 1]};
}

void Game::newGame() {
    if (waiting_)
        return;
    if (playerCount_ == 1) {
        seconds_ = shots_ = imagines_ = score_ = 0;
        status_.seconds = status_.shots = status_.score = status_.imagines = 0;
        status_.finalScore = false;
        status_.progress = 0;
        status_.pauseEnabled = true;
        status_.clockOn = true;
    } else {
        status_.pauseEnabled = false;
        currentPlayer_ = 1;
        playerPairs_ = {0, 0, 0, 0};
        status_.playerProgress = {0, 0, 0, 0};
        status_.highlightedPlayer = 1;
        changed();
        waiting_ = true;
        host_.askPlayerNames(names_, [this] {
            waiting_ = false;
            for (int p = 1; p <= 4; ++p) {
                if (p <= playerCount_)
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
    awaitFirst_ = true;
    showingAll_ = false;
    canOpen_ = true;
    status_.pauseChecked = false;
    paused_ = false;
    status_.pausePanelVisible = false;
    present_.fill(true);
    revealed_.fill(false);
    changed();
    host_.repaintBoard();
    deal();
}

void Game::deal() {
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
        cards_[out] = remaining.takeAt(i);
    }
}

void Game::removeOpenPair() {
    present_[index(first_)] = false;
    present_[index(second_)] = false;
}

void Game::open(Cell cell) {
    if (paused_ || waiting_)
        return;
    if (onBoard(cell) && present_[index(cell)] && canOpen_) {
        const int i = index(cell);
        revealed_[i] = true;
        if (awaitFirst_ || cell == first_) {
            firstFace_ = cards_[i];
            first_ = cell;
            awaitFirst_ = false;
        } else {
            canOpen_ = false;
            second_ = cell;
            awaitFirst_ = true;
            if (cards_[i] == firstFace_) {
                const bool ended = playerCount_ == 1 ? singlePlayerMatch() : multiPlayerMatch();
                if (ended)
                    return; // the end of the game finishes the release once its window has closed
            }
        }
    }
    releaseDone();
}

void Game::turnBack() {
    if (paused_ || waiting_)
        return;
    if (awaitFirst_ && !canOpen_ && !showingAll_) {
        canOpen_ = true;
        if (playerCount_ == 1) {
            ++shots_;
            status_.shots = shots_;
        } else {
            ++currentPlayer_;
            if (currentPlayer_ > playerCount_)
                currentPlayer_ = 1;
            status_.highlightedPlayer = currentPlayer_;
        }
        revealed_[index(first_)] = false;
        revealed_[index(second_)] = false;
        if (cards_[index(first_)] == cards_[index(second_)])
            removeOpenPair();
    }
    releaseDone();
}

void Game::releaseDone() {
    changed();
    host_.repaintBoard();
}

bool Game::over() const {
    if (playerCount_ == 1)
        return imagines_ >= Pairs;
    return playerPairs_[0] + playerPairs_[1] + playerPairs_[2] + playerPairs_[3] >= Pairs;
}

bool Game::singlePlayerMatch() {
    ++imagines_;
    status_.imagines = imagines_;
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
    canOpen_ = true;
    ++shots_;
    status_.shots = shots_;
    status_.clockOn = false;
    score_ = finalScore(seconds_, shots_);
    status_.score = score_;
    status_.finalScore = true;
    changed();
    uncounted_ = true;
    waiting_ = true;
    host_.showGameOver(score_, [this] {
        countFinishedGame();
        removeOpenPair();
        host_.qualify(FinishedGame{seconds_, shots_, score_}, [this] {
            waiting_ = false;
            releaseDone();
        });
    });
}

void Game::countFinishedGame() {
    if (!uncounted_)
        return;
    uncounted_ = false;
    host_.countStatistics(FinishedGame{seconds_, shots_, score_});
}

bool Game::multiPlayerMatch() {
    const int p = currentPlayer_;
    ++playerPairs_[p - 1];
    showPlayer(p);
    status_.playerProgress[p - 1] = qMin(100, status_.playerProgress[p - 1] + 4);
    --currentPlayer_;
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
    canOpen_ = true;
    // Entered in player order, so that among equal counts the lower player number stands higher.
    Ranking ranking;
    for (int p = 1; p <= playerCount_; ++p)
        insertResult(ranking, names_[p - 1], playerPairs_[p - 1]);
    waiting_ = true;
    host_.showResults(ranking, [this] {
        waiting_ = false;
        removeOpenPair();
        changed();
        host_.repaintBoard();
        releaseDone();
    });
}

void Game::showAll() {
    if (waiting_)
        return;
    revealed_.fill(true);
    status_.pauseEnabled = false;
    status_.clockOn = false;
    canOpen_ = false;
    showingAll_ = true;
    changed();
    host_.repaintBoard();
}

void Game::tick() {
    ++seconds_;
    if (seconds_ != 0 && shots_ != 0)
        score_ = runningScore(imagines_, seconds_, shots_);
    status_.seconds = seconds_;
    status_.score = score_;
    status_.finalScore = false;
    changed();
}

void Game::pause() {
    if (waiting_)
        return;
    if (status_.pauseChecked) {
        status_.pausePanelVisible = false;
        paused_ = false;
        status_.clockOn = true;
    } else {
        status_.pausePanelVisible = true;
        paused_ = true;
        status_.clockOn = false;
    }
    changed();
    host_.repaintBoard();
    status_.pauseChecked = !status_.pauseChecked;
    changed();
}

} // namespace game
