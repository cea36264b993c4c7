#pragma once

#include "game/game.h"
#include "game/gamehost.h"
#include "game/randomsource.h"
#include "records/settings.h"
#include "ui/soundplayer.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QProgressBar;
class QFrame;

namespace ui {

class DrawGrid;
class TNamesForm;
class TMultiEndForm;
class TQHelpForm;
class TForm1;
class RecordsUi;
class SoundEvents;

// The main window: the board, the status line, the player panel, the menu and the game's handlers.
class TMainForm : public QMainWindow, public game::GameHost {
    Q_OBJECT
public:
    // The windows created after this one; start-up hands them over once they exist.
    struct Windows {
        TQHelpForm *qHelpForm = nullptr;
        RecordsUi *records = nullptr;
        TNamesForm *namesForm = nullptr;
        TMultiEndForm *multiEndForm = nullptr;
        TForm1 *form1 = nullptr;
    };

    // `sound` plays the sound files; tests pass a recording player.
    explicit TMainForm(SoundPlayer *sound = nullptr, QWidget *parent = nullptr);
    ~TMainForm() override;

    void attachWindows(const Windows &windows) { windows_ = windows; }

    game::Game &game() { return game_; }
    const game::Game &game() const { return game_; }
    DrawGrid *board() const { return DrawGrid1; }
    QTimer &clock() { return Timer1; }
    bool soundOn() const;
    records::Settings &settings() { return settings_; }
    // The pause between two steps of the closing fade-out; tests shorten it.
    void setFadeStepMs(int ms) { fadeStepMs_ = ms; }
    // Whether windows on the named platform can change their opacity, so that the fade-out shows.
    static bool canFade(const QString &platformName);

    // GameHost
    void statusChanged() override;
    void repaintBoard() override;
    void play(game::Sound sound) override;
    void showGameOver(const QString &message) override;
    void countStatistics() override;
    void qualify() override;
    void askPlayerNames(game::PlayerNames &names) override;
    void showResults(const QList<game::RankEntry> &playersInOrder) override;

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
    void DrawGrid1MouseUp(game::MouseButton button, int x, int y);
    void playerCountChosen(QAction *item);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildMenu();
    void FormCreate();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

    records::Settings settings_;
    game::ClockSeededRandom random_;
    game::Game game_;
    Windows windows_;
    SoundPlayer ownSound_;
    SoundPlayer *soundPlayer_;
    std::unique_ptr<SoundEvents> soundEvents_;

    QTimer Timer1;
    DrawGrid *DrawGrid1 = nullptr;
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

    int fadeStepMs_ = 2; // 256 steps: about half a second
    bool closing_ = false;
    bool closed_ = false;
};

} // namespace ui
