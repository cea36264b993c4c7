// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/startup.h"

#include "ui/accessibility/boardnarrator.h"
#include "ui/accessibility/fieldaccessible.h"
#include "ui/app/recordsui.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/widgets/confirm.h"
#include "ui/widgets/deferredcontents.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/focusstyle.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/openmodal.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/style.h"
#include "ui/widgets/windowframe.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/bpform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/mainform.h"
#include "ui/windows/multiendform.h"
#include "ui/windows/namesform.h"
#include "ui/windows/qhelpform.h"
#include "ui/windows/splashscreen.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

#include <QApplication>
#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QStyleFactory>
#include <QTimer>

namespace ui {

namespace {

// While the start-up picture shows, the main window is made whole and drawn once off the screen: its
// polish and layout, its background's bands, its fonts' glyphs and the board's pictures are then ready,
// and its first showing only draws from what is cached. The other windows are left to their first
// showing: building them all ahead kept a few megabytes more at the board's first paint for windows most
// games never open. One step a turn of the message loop, so that the picture's window still answers the
// window system in between; what the picture's time leaves undone is done when first needed.
class AheadOfShowing : public QObject {
public:
    AheadOfShowing(QObject *parent, QWidget *mainWindow) : QObject(parent), main_(mainWindow) {
        timer_.start(0, this);
    }
    void stop() { timer_.stop(); }

protected:
    void timerEvent(QTimerEvent *) override {
        QWidget *w = main_;
        if (!w || step_ > 1) {
            timer_.stop();
            return;
        }
        if (step_++ == 0) {
            DrawGrid::loadPictures(w->devicePixelRatioF());
            return;
        }
        buildContentsNow(w);
        // Drawn in strips into one small scratch image: a whole window's image would be one more
        // window's worth of memory at the peak, with the picture's own still up.
        constexpr int Strip = 64;
        const qreal ratio = w->devicePixelRatioF();
        QImage scratch(QSize(w->width(), Strip) * ratio, QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(ratio);
        for (int y = 0; y < w->height(); y += Strip)
            w->render(&scratch, QPoint(), QRegion(0, y, w->width(), Strip));
        timer_.stop();
    }

private:
    QPointer<QWidget> main_;
    int step_ = 0;
    QBasicTimer timer_;
};

} // namespace

Program::Program(SoundSink *output)
    : soundEvents_(output ? *output : ownSound_, settings_), game_(*this, random_) {
    // The windows are created in this fixed order, the main window first; each lives until the end.
    // The main window's creation steps read the settings and deal the first board before the rest exist.
    main_ = std::make_unique<TMainForm>(*this);
    MainForm = main_.get();
    MainForm->FormCreate();
    // The other windows are made now, empty, and fill in their controls just before they first show: their
    // texts cost a good part of the start-up and memory, and most games never open them. The entry windows'
    // creation handlers run as their controls are made, so each shows its starting texts at its first
    // showing, as when it ran at start-up.
    const auto buildLater = [this](auto *window) {
        buildAtFirstShowing(window, [this, window] {
            window->buildContents();
            pointerToNewControls(window);
        });
    };
    QHelpForm = new TQHelpForm(MainForm, Contents::AtFirstShowing);
    buildLater(QHelpForm);
    // The record entry windows' cheer obeys the sound option like every other sound.
    records_ = std::make_unique<RecordsUi>(settings_, soundEvents_, *MainForm, Contents::AtFirstShowing);
    Records = records_.get();
    buildLater(Records->statForm());
    buildLater(Records->bpForm());
    buildLater(Records->bpInsForm());
    buildLater(Records->wwInsForm());
    NamesForm = new TNamesForm(MainForm, Contents::AtFirstShowing);
    buildLater(NamesForm);
    MultiEndForm = new TMultiEndForm(MainForm, Contents::AtFirstShowing);
    buildLater(MultiEndForm);
    Form1 = new TForm1(MainForm, Contents::AtFirstShowing);
    buildLater(Form1);
}

void Program::pointerToNewControls(QWidget *window) {
    // The main window's first activation gave the program's pointer to every window that existed then.
    if (!MainForm->testAttribute(Qt::WA_SetCursor))
        return;
    PointerTargets only = pointerTargets();
    for (QWidget **w : {&only.mainForm, &only.bpForm, &only.bpInsForm, &only.multiEndForm, &only.namesForm,
                        &only.qHelpForm, &only.statForm, &only.wwInsForm, &only.form1})
        if (*w != window)
            *w = nullptr;
    applyProgramPointer(only);
}

Program::~Program() {
    ownSound_.waitBrieflyAtEnd();
}

PointerTargets Program::pointerTargets() const {
    PointerTargets targets;
    targets.mainForm = MainForm;
    targets.qHelpForm = QHelpForm;
    targets.namesForm = NamesForm;
    targets.multiEndForm = MultiEndForm;
    targets.form1 = Form1;
    targets.bpForm = Records->bpForm();
    targets.bpInsForm = Records->bpInsForm();
    targets.statForm = Records->statForm();
    targets.wwInsForm = Records->wwInsForm();
    return targets;
}

void Program::showBestPlayers() {
    Records->showBestPlayers();
}

void Program::showStatistics() {
    Records->showStatistics();
}

void Program::showQuickHelp() {
    openModal(QHelpForm);
}

void Program::showAbout() {
    openModal(Form1);
}

void Program::mainWindowActivated() {
    applyProgramPointer(pointerTargets());
    // Qt activates the main window again whenever a modal window closes; the opening sound
    // belongs to its first showing only.
    soundEvents_.opening();
}

void Program::statusChanged() {
    MainForm->statusChanged();
}

void Program::repaintBoard() {
    MainForm->board()->refresh();
}

void Program::play(game::Sound sound) {
    soundEvents_.play(sound);
}

void Program::showGameOver(qint32 score, Next next) {
    const QString message = QStringLiteral("Конец игры!\nОчки: ") + QString::number(score);
    // The last card turned is told before the box takes the reader's attention.
    MainForm->narrator()->reportChanges(BoardNarrator::Focus::Leaves);
    inform(MainForm, message, std::move(next));
}

void Program::countStatistics(const game::FinishedGame &game) {
    Records->countFinishedGame(game.seconds, game.shots, game.score);
}

void Program::qualify(const game::FinishedGame &game, Next next) {
    Records->qualify(game.score, game.shots, game.seconds, std::move(next));
}

void Program::askPlayerNames(game::PlayerNames &names, Next next) {
    buildContentsNow(NamesForm); // its fields are set before it shows
    NamesForm->askNames(game_.playerCount(), names, std::move(next));
}

void Program::showResults(const game::Ranking &ranking, Next next) {
    MainForm->narrator()->reportChanges(BoardNarrator::Focus::Leaves);
    MultiEndForm->setResults(ranking);
    openModal(MultiEndForm, [next = std::move(next)](int) { next(); });
}

void initApplication(QApplication &app) {
    initResources();
    installAccessibleDescriptions(); // before any window asks for one
    // The application's title names the taskbar button and plain message boxes. It is the
    // application name rather than the display name, which some platforms append to every caption.
    QApplication::setApplicationName(QStringLiteral("Zapomnik"));
    // Fusion, with a focus on buttons that shows on the blue dialogs.
    QApplication::setStyle(new FocusStyle);
    app.setFont(baseFont());
    app.setWindowIcon(programIcon());
    centreEveryDialog(app); // message boxes too, as every window of the program
}

int runProgram(QApplication &app, int splashMs) {
    // Lets the desktop match every window, the start-up picture's too, to the menu entry and its icon;
    // a Wayland window keeps the name it was created with.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zapomnik.Zapomnik"));
    // Everything after the picture runs from the message loop, which paints it: on every platform the
    // picture reaches the screen first, and the waiting is a timer's, never the thread's.
    auto splash = std::make_unique<TSplashScreen>();
    std::unique_ptr<Program> program;
    std::unique_ptr<TerminationWatcher> watcher;
    // A box closed while only the picture is up (a settings file it could not read) is not the end.
    const bool quitOnLastClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    splash->showThen([&] {
        initApplication(app);
        program = std::make_unique<Program>();
        // The picture stays for its time from here, the windows made; the game waits for the board.
        program->MainForm->holdTimersUntilShown();
        auto *ahead = new AheadOfShowing(program->MainForm, program->MainForm);
        QTimer::singleShot(qMax(splashMs, 0), program->MainForm, [&, ahead] {
            ahead->stop();
            splash.reset();
            watcher = std::make_unique<TerminationWatcher>(program->MainForm);
            // The main window comes once the load's reports, if any, have been read. Placed before it is
            // mapped; from then on its placement centres it at every showing.
            MessageBoxes::whenClosed(program->MainForm, [&, main = program->MainForm] {
                centreOnScreen(main);
                main->show();
                QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClosed);
            });
        });
    });
    const int result = app.exec();
    watcher.reset();
    program.reset();
    return result;
}

} // namespace ui
