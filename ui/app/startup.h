// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"
#include "game/gamehost.h"
#include "game/randomsource.h"
#include "records/settings.h"
#include "ui/app/recordskeeper.h"
#include "ui/sound/soundevents.h"
#include "ui/sound/soundplayer.h"
#include "ui/widgets/pointer.h"
#include "ui/windows/mainform.h"

#include <memory>

class QApplication;

namespace ui {

class TQHelpForm;
class RecordsUi;
class TNamesForm;
class TMultiEndForm;
class TForm1;

// The one object tree of the program: the settings, the random source, the game and its sounds, the
// main window and every window it opens, created once in a fixed order and alive until the program
// ends. It is what the rules talk to: it shows their results in the windows.
class Program : public game::GameHost, public MainWindowHost {
public:
    // `output` takes the sounds in place of the sound player, behind the sound option as the player is;
    // for tests.
    explicit Program(SoundSink *output = nullptr);
    ~Program() override;

    records::Settings &settings() override { return settings_; }
    void loadRecords(records::ErrorSink &errors) override { keeper_.load(errors); }
    void closeRecords(records::ErrorSink &errors) override { keeper_.close(errors); }
    game::ClockSeededRandom &random() override { return random_; }
    game::Game &game() override { return game_; }
    // Every window, for the program's pointer.
    PointerTargets pointerTargets() const;

    // Set by the constructor, in the order of creation; each window lives as long as the program.
    TMainForm *MainForm = nullptr;
    TQHelpForm *QHelpForm = nullptr;
    RecordsUi *Records = nullptr; // the statistics, best players and the two record entry windows
    TNamesForm *NamesForm = nullptr;
    TMultiEndForm *MultiEndForm = nullptr;
    TForm1 *Form1 = nullptr;

    // MainWindowHost
    void showBestPlayers() override;
    void showStatistics() override;
    void showQuickHelp() override;
    void showAbout() override;
    void mainWindowActivated() override;

    // GameHost
    void statusChanged() override;
    void repaintBoard() override;
    void play(game::Sound sound) override;
    void showGameOver(qint32 score, Next next) override;
    void countStatistics(const game::FinishedGame &game) override;
    void qualify(const game::FinishedGame &game, Next next) override;
    void askPlayerNames(game::PlayerNames &names, Next next) override;
    void showResults(const game::Ranking &ranking, Next next) override;

private:
    // Controls made after the main window's first activation get the pointer that it gave the others.
    void pointerToNewControls(QWidget *window);

    // What the records file holds as this run sees it, kept in the file by the keeper.
    records::Settings settings_;
    RecordsKeeper keeper_{settings_};
    game::ClockSeededRandom random_;
    SoundPlayer ownSound_;
    SoundEvents soundEvents_;
    game::Game game_;
    // The main window owns every other window as its children; the records only open theirs.
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<RecordsUi> records_;
};

// Start-up: the splash; then, from the message loop, the windows, the splash's time on a timer and the
// main window. Returns when the message loop ends.
int runProgram(QApplication &app, int splashMs);

// Sets up the application object: its title, style and resources.
void initApplication(QApplication &app);

} // namespace ui
