// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/game.h"
#include "game/randomsource.h"
#include "records/errorsink.h"
#include "records/settings.h"

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QSize>
#include <QTimer>
#include <array>
#include <map>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QProgressBar;
class QFrame;

namespace ui {

class BoardNarrator;
class DrawGrid;
class TitleAnimator;

// What the main window asks of the program that holds it: the game and the settings it shows, and
// the windows that the program, not the main window, opens.
class MainWindowHost {
public:
    virtual records::Settings &settings() = 0;
    // The records are read at the creation and saved at the close (each change is saved as it is made).
    virtual void loadRecords(records::ErrorSink &errors) = 0;
    virtual void closeRecords(records::ErrorSink &errors) = 0;
    virtual game::ClockSeededRandom &random() = 0;
    virtual game::Game &game() = 0;
    virtual void showBestPlayers() = 0;
    virtual void showStatistics() = 0;
    virtual void showQuickHelp() = 0;
    virtual void showAbout() = 0;
    // Every activation of the main window, the first one included.
    virtual void mainWindowActivated() = 0;

protected:
    ~MainWindowHost() = default;
};

// The main window: the board, the status line, the player panel and the menu. The game and the settings
// belong to the program; the other windows are this window's children and go with it. The window shows
// the game and passes its commands on.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(MainWindowHost &host, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The creation steps; start-up runs them once the window exists, before the other windows are made.
    void FormCreate();

    game::Game &game() { return game_; }
    const game::Game &game() const { return game_; }
    DrawGrid *board() const { return DrawGrid1; }
    BoardNarrator *narrator() const { return narrator_; }
    QTimer &clock() { return Timer1; }
    records::Settings &settings() { return settings_; }
    // The pause between two steps of the closing fade-out; tests shorten it.
    void setFadeStepMs(int ms) { fadeStepMs_ = ms; }
    // Whether windows on the named platform can change their opacity, so that the fade-out shows.
    static bool canFade(const QString &platformName);

    // Keeps the clock and the title animation still until the window first shows: during start-up's
    // picture nothing of the game is on the screen, so none of its seconds count.
    void holdTimersUntilShown();

    // Copies the game's status onto the labels, bars, panels, the Pause command and the clock.
    void statusChanged();

signals:
    void fadeStep(int alpha); // each step of the closing fade-out

public slots:
    void New1Click();
    void Pause1Click();
    void ShowAllCards1Click();
    void BestPlayers1Click();
    void Statistics1Click();
    void Exit1Click();
    void Sound1Click();
    void QuickHelp1Click();
    void About1Click();
    void Timer1Timer();
    // A release of the board's mouse, in board pixels, and of a key or the mouse over a cell.
    void DrawGrid1MouseUp(game::MouseButton button, int x, int y);
    void boardReleased(game::MouseButton button, game::Cell cell);
    void playerCountChosen(QAction *item);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildMenu();
    void setStatusText(QLabel *label, const QString &text);
    void FormActivate();
    // Starts the fade-out, which closes the window at its end; false where the window cannot fade.
    bool FormCloseQuery();
    void fadeOneStep();
    void fadeTimerTimeout();
    // Saves; true when the window may go now, false when it goes once the save's reports are read.
    bool saveAndWaitForReports();
    // Saves the records; true when that was reported as a failure.
    bool FormClose();

    MainWindowHost &host_;
    records::Settings &settings_;
    game::ClockSeededRandom &random_;
    game::Game &game_;

    QTimer Timer1;
    TitleAnimator *JvAnimTitle1 = nullptr;
    bool timersHeld_ = false;
    DrawGrid *DrawGrid1 = nullptr;
    BoardNarrator *narrator_ = nullptr;
    QLabel *TimeLabel = nullptr, *ShotsLabel = nullptr, *ScoreLabel = nullptr, *ImaginesLabel = nullptr;
    QProgressBar *ProgBar = nullptr;
    QFrame *PausePanel = nullptr;
    QFrame *MultiPanel = nullptr;
    std::array<QLabel *, 4> lbPlayer{};
    std::array<QProgressBar *, 4> ProgBarN{};

    QAction *New1 = nullptr, *Pause1 = nullptr, *BestPlayers1 = nullptr, *ShowAllCards1 = nullptr,
            *Statistics1 = nullptr, *Exit1 = nullptr, *Sound1 = nullptr, *QuickHelp1 = nullptr,
            *About1 = nullptr;
    std::array<QAction *, 4> playerItems{};

    QFont digitFont_; // the status labels' font, for which the two below hold
    std::optional<bool> digitsShareWidth_;
    std::map<const QLabel *, QHash<QString, QSize>> statusSizes_;
    int fadeStepMs_ = 2; // 256 steps: about half a second
    QTimer fadeTimer_;
    QElapsedTimer fadeClock_;
    int fadeAlpha_ = 255;
    int fadeSteps_ = 0;
    bool closing_ = false;
    bool closed_ = false;
};

} // namespace ui
