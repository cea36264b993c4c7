#include "ui/startup.h"

#include "ui/aboutform.h"
#include "ui/mainform.h"
#include "ui/multiendform.h"
#include "ui/namesform.h"
#include "ui/qhelpform.h"
#include "ui/recordsui.h"
#include "ui/resources.h"
#include "ui/splashscreen.h"
#include "ui/terminationwatcher.h"
#include "ui/widgets/style.h"
#include "ui/widgets/windowframe.h"

#include <QApplication>
#include <QStyleFactory>
#include <QThread>

namespace ui {

Program::Program(SoundPlayer *sound) {
    // The windows are created in this fixed order, the main window first; each lives until the end.
    main_ = std::make_unique<TMainForm>(sound);
    MainForm = main_.get();
    QHelpForm = new TQHelpForm(MainForm);
    // The record entry windows' cheer obeys the sound option like every other sound.
    TMainForm *mainForm = MainForm;
    records_ = std::make_unique<RecordsUi>(
        MainForm->settings(), [mainForm](game::Sound s) { mainForm->play(s); }, MainForm);
    Records = records_.get();
    NamesForm = new TNamesForm(MainForm);
    MultiEndForm = new TMultiEndForm(MainForm);
    Form1 = new TForm1(MainForm);
    TMainForm::Windows windows;
    windows.qHelpForm = QHelpForm;
    windows.records = Records;
    windows.namesForm = NamesForm;
    windows.multiEndForm = MultiEndForm;
    windows.form1 = Form1;
    MainForm->attachWindows(windows);
}

Program::~Program() {
    records_.reset();
    main_.reset();
}

void initApplication(QApplication &app) {
    initResources();
    // The application's title names the taskbar button and plain message boxes. It is the
    // application name rather than the display name, which some platforms append to every caption.
    QApplication::setApplicationName(QStringLiteral("Zapomnik"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zapomnik.Zapomnik"));
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    app.setFont(baseFont());
    app.setWindowIcon(QIcon(QStringLiteral(":/icon")));
    centreEveryDialog(app); // message boxes too, as every window of the program
}

int runProgram(QApplication &app, int splashMs) {
    auto splash = std::make_unique<TSplashScreen>();
    splash->showAndPaint();
    initApplication(app);
    Program program;
    // The splash stays on the screen as painted; nothing is handled meanwhile.
    if (splashMs > 0)
        QThread::msleep(static_cast<unsigned long>(splashMs));
    splash->hide();
    splash.reset();
    TerminationWatcher watcher(program.MainForm);
    centreOnScreen(program.MainForm);
    program.MainForm->show();
    centreOnScreen(program.MainForm);
    return app.exec();
}

} // namespace ui
