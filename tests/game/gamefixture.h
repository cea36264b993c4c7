// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"

#include <QStringList>
#include <deque>

// Records what the rules ask of the screen, in order.
class RecordingHost : public game::GameHost {
public:
    QStringList events;
    game::Game *game = nullptr;
    game::PlayerNames namesToGive = {QStringLiteral("Аня"), QStringLiteral("Боря"), QStringLiteral("Вика"),
                                     QStringLiteral("Гена")};
    bool answerNames = true;
    game::Ranking results;
    game::FinishedGame counted, qualified; // the figures the statistics and the table were given
    bool clockOnAtGameOver = true;
    bool lastPairPresentAtStats = false;
    bool lastPairPresentAtQualify = true;
    int repaints = 0;
    // Whether each window's close is left for the test to run later (runLate), as a player answers;
    // otherwise the window closes at once.
    bool late = false;
    QList<game::GameHost::Next> waiting;

    // Closes the window that is up: runs the oldest continuation still waiting.
    bool runLate() {
        if (waiting.isEmpty())
            return false;
        const Next next = waiting.takeFirst();
        events << QStringLiteral("closed");
        next();
        return true;
    }

    void statusChanged() override {}
    void repaintBoard() override {
        ++repaints;
        events << QStringLiteral("repaint");
    }
    void play(game::Sound s) override { events << QStringLiteral("play:") + game::soundFileName(s); }
    void showGameOver(qint32 score, Next next) override {
        clockOnAtGameOver = game->status().clockOn;
        events << QStringLiteral("gameover:") + QString::number(score);
        close(std::move(next));
    }
    void countStatistics(const game::FinishedGame &g) override {
        counted = g;
        lastPairPresentAtStats = secondPresent();
        events << QStringLiteral("stats");
    }
    void qualify(const game::FinishedGame &g, Next next) override {
        qualified = g;
        lastPairPresentAtQualify = secondPresent();
        events << QStringLiteral("qualify");
        close(std::move(next));
    }
    void askPlayerNames(game::PlayerNames &names, Next next) override {
        events << QStringLiteral("names");
        if (answerNames)
            names = namesToGive;
        close(std::move(next));
    }
    void showResults(const game::Ranking &ranking, Next next) override {
        results = ranking;
        events << QStringLiteral("results");
        close(std::move(next));
    }

private:
    void close(Next next) {
        if (late)
            waiting << std::move(next);
        else
            next();
    }
    bool secondPresent() const { return game->present(game::Game::index(game->secondCell())); }
};

// Hands out a scripted sequence and remembers the bounds it was asked for; once the script is used
// up it counts upwards, so a deal always finishes.
class ScriptedRandom : public game::RandomSource {
public:
    std::deque<int> script;
    QList<int> bounds;
    int fallback = 0;
    int random(int bound) override {
        bounds << bound;
        if (script.empty())
            return fallback++ % bound;
        const int v = script.front();
        script.pop_front();
        return v;
    }
};

// A game dealt so that cell i holds face (i % 25) + 1: cells i and i + 25 make a pair.
struct GameFixture {
    RecordingHost host;
    ScriptedRandom random;
    game::Game game{host, random};

    explicit GameFixture(int players = 1) {
        host.game = &game;
        game.setPlayerCount(players);
        newGame();
    }
    void newGame() {
        for (int f = 0; f < 25; ++f)
            random.script.push_back(f);
        for (int n = 0; n < 50; ++n)
            random.script.push_back(0); // draw out in list order
        game.newGame();
    }
    static game::Cell cellAt(int cell) { return game::Game::cellAt(cell); }
    void left(int cell) { game.open(cellAt(cell)); }
    // A right release turns back wherever it is; the cell only tells where the player released it.
    void right(int) { game.turnBack(); }
    // Finds pairs 0..count-1 in one move each, each closed by a right release unless it ended the game.
    void findPairs(int from, int count) {
        for (int p = from; p < from + count; ++p) {
            left(p);
            left(p + 25);
            if (!game.canOpen())
                right(p);
        }
    }
    int presentCount() const {
        int n = 0;
        for (int i = 0; i < game::Game::CellCount; ++i)
            n += game.present(i);
        return n;
    }
    QList<int> revealedPresent() const {
        QList<int> r;
        for (int i = 0; i < 50; ++i)
            if (game.revealed(i) && game.present(i))
                r << i;
        return r;
    }
};
