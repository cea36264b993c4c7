#pragma once

#include <memory>

class QApplication;

namespace ui {

class TMainForm;
class TQHelpForm;
class RecordsUi;
class TNamesForm;
class TMultiEndForm;
class TForm1;
class SoundPlayer;

// The one object tree of the program: the main window and every window it opens, created once
// in a fixed order and alive until the program ends.
class Program {
public:
    // `sound` replaces the sound player, for tests.
    explicit Program(SoundPlayer *sound = nullptr);
    ~Program();

    TMainForm *MainForm = nullptr;
    TQHelpForm *QHelpForm = nullptr;
    RecordsUi *Records = nullptr; // the statistics, best players and the two record entry windows
    TNamesForm *NamesForm = nullptr;
    TMultiEndForm *MultiEndForm = nullptr;
    TForm1 *Form1 = nullptr;

private:
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<RecordsUi> records_;
};

// Start-up: the splash, the windows, the pause with the splash on screen, then the message loop.
int runProgram(QApplication &app, int splashMs);

// Sets up the application object: its title, style and resources.
void initApplication(QApplication &app);

} // namespace ui
