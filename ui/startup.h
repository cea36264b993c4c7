#pragma once

#include <memory>

class QApplication;

namespace ui {

class TMainForm;
class TNamesForm;
class TMultiEndForm;

// The one object tree of the program: the main window and every window it opens, created once
// in a fixed order and alive until the program ends.
class Program {
public:
    Program();
    ~Program();

    TMainForm *MainForm = nullptr;
    TNamesForm *NamesForm = nullptr;
    TMultiEndForm *MultiEndForm = nullptr;

private:
    std::unique_ptr<TMainForm> main_;
};

// Start-up: the splash, the windows, the pause with the splash on screen, then the message loop.
int runProgram(QApplication &app, int splashMs);

// Sets up the application object: its title, style and resources.
void initApplication(QApplication &app);

} // namespace ui
