// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/mainform.h"

#include "ui/accessibility/boardnarrator.h"
#include "ui/accessibility/menuaccessible.h"
#include "ui/platform/terminationwatcher.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/boxerrorsink.h"
#include "ui/widgets/confirm.h"
#include "ui/widgets/drawgrid.h"
#include "ui/widgets/gradient.h"
#include "ui/widgets/headerpanel.h"
#include "ui/widgets/iconname.h"
#include "ui/widgets/magnet.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/style.h"
#include "ui/widgets/titleanimator.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

#include <memory>

namespace ui {

namespace {

QLabel *statusLabel(QWidget *parent, const char *name, int x, int y, const QString &caption) {
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(baseFont(true));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, buttonFace());
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QProgressBar *progressBar(QWidget *parent, const char *name, QRect geometry) {
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setGeometry(geometry);
    // The toolkit's bar repaints only a change of at least one of its chunks; one pair (4 %) of a
    // bar this short is less, so every change is painted here. No upstream report was found; with
    // Qt 6.4.2 a 172-pixel bar without text paints only every other one of four 4 % steps.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, qOverload<>(&QWidget::update));
    return bar;
}

// Whether texts that differ only in their digits are exactly as wide in this font: every digit has one
// advance, and none is kerned against a digit or the other characters of the status texts.
bool digitsShareOneWidth(const QFont &font) {
    const QFontMetricsF m(font);
    const QString digits = QStringLiteral("0123456789");
    const qreal width = m.horizontalAdvance(QLatin1Char('0'));
    for (const QChar d : digits) {
        if (m.horizontalAdvance(d) != width)
            return false;
        for (const QChar c : digits + QStringLiteral(" /:")) {
            const qreal pair = m.horizontalAdvance(c) + width;
            if (m.horizontalAdvance(QString(c) + d) != pair || m.horizontalAdvance(QString(d) + c) != pair)
                return false;
        }
    }
    return true;
}

// What a status text's size depends on where digitsShareOneWidth() holds: its characters, with every
// digit but the last one as a zero. The last keeps its own shape, which may reach past its advance.
QString sizeKey(QString text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isDigit())
            text[i] = QLatin1Char('0');
    return text;
}

} // namespace

// A label keeps the size of its text. The clock and the score change every second, mostly in their
// digits only: where the font gives every digit one width, each label remembers the size of each shape
// of text it has shown, so a new second is not measured again.
void TMainForm::setStatusText(QLabel *label, const QString &text) {
    if (label->text() == text)
        return;
    label->setText(text);
    if (label->font() != digitFont_) { // sizes found in another font are no use
        digitFont_ = label->font();
        digitsShareWidth_.reset();
        statusSizes_.clear();
    }
    // The font is looked at only once a shape comes again, never at start-up.
    QSize &size = statusSizes_[label][sizeKey(text)];
    if (!size.isEmpty()) {
        if (!digitsShareWidth_)
            digitsShareWidth_ = digitsShareOneWidth(digitFont_);
        if (*digitsShareWidth_) {
            label->resize(size);
            return;
        }
    }
    label->adjustSize();
    size = label->size();
}

namespace {

void setBackground(QLabel *label, const QColor &colour) {
    if (label->palette().color(QPalette::Window) == colour)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, colour);
    label->setPalette(pal);
}

// The yellow of the player on turn, in words for screen readers; the others read as their text.
void markTurn(QLabel *label, bool onTurn) {
    const QString name = onTurn ? label->text() + QStringLiteral(", ходит") : QString();
    if (label->accessibleName() != name)
        label->setAccessibleName(name);
}

QAction *separator(QMenu *menu, const char *name) {
    QAction *s = menu->addSeparator();
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

} // namespace

TMainForm::TMainForm(MainWindowHost &host, QWidget *parent)
    : QMainWindow(parent), host_(host), settings_(host.settings()), random_(host.random()),
      game_(host.game()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(baseFont());
    // The taskbar and the window list show the program's name, not the animated caption.
    setWindowIconText(QStringLiteral("Zapomnik"));
    publishIconName(this);
    buildLayout();
    buildMenu();
    // The window cannot be resized: its size is the client area plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    fadeTimer_.setSingleShot(true);
    fadeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&fadeTimer_, &QTimer::timeout, this, &TMainForm::fadeTimerTimeout);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1.start();

    JvAnimTitle1 = new TitleAnimator(this, QStringLiteral("Zapomnik"));
    new WindowMagnet(this, 15);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildLayout() {
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(551, 339);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, buttonFace());
    client->setPalette(pal);
    setCentralWidget(client);

    auto *gradient = new Gradient(client, Gradient::Style::RoundedRects, SkyBlue, PureBlue);
    gradient->setObjectName(QStringLiteral("JvGradient1"));
    gradient->setGeometry(0, 2, 551, 337);

    auto *bevel1 = new Bevel(Bevel::Shape::TopLine, client);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setGeometry(0, 0, 551, 2);
    auto *bevel3 = new Bevel(Bevel::Shape::LeftLine, client);
    bevel3->setObjectName(QStringLiteral("Bevel3"));
    bevel3->setGeometry(190, 285, 6, 45);
    auto *bevel2 = new Bevel(Bevel::Shape::Box, client);
    bevel2->setObjectName(QStringLiteral("Bevel2"));
    bevel2->setGeometry(5, 285, 541, 46);

    // The captions of a status the game has not written yet.
    const game::Status layout;
    TimeLabel = statusLabel(client, "TimeLabel", 10, 292, statustext::seconds(layout));
    ImaginesLabel = statusLabel(client, "ImaginesLabel", 200, 312, statustext::imagines(layout));
    ShotsLabel = statusLabel(client, "ShotsLabel", 10, 312, statustext::shots(layout));
    ScoreLabel = statusLabel(client, "ScoreLabel", 200, 292, statustext::score(layout));

    BoardNarrator::installAccessibility();
    DrawGrid1 = new DrawGrid(game_, client);
    narrator_ = new BoardNarrator(*DrawGrid1);
    DrawGrid1->move(5, 12);
    connect(DrawGrid1, &DrawGrid::mouseUp, this, &TMainForm::DrawGrid1MouseUp);
    connect(DrawGrid1, &DrawGrid::keyUp, this, &TMainForm::boardReleased);

    PausePanel = new QFrame(client);
    PausePanel->setObjectName(QStringLiteral("PausePanel"));
    PausePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PausePanel->setGeometry(183, 121, 185, 41);
    PausePanel->setAutoFillBackground(true);
    PausePanel->setPalette(pal);
    auto *header = new GradientHeaderPanel(PausePanel, QStringLiteral("     ") + statustext::pauseNotice());
    header->setObjectName(QStringLiteral("JvGradientHeaderPanel1"));
    header->setGeometry(2, 2, 181, 37);

    ProgBar = progressBar(client, "ProgBar", QRect(338, 310, 203, 16));
    ProgBar->setAccessibleName(QStringLiteral("Найдено пар"));

    MultiPanel = new QFrame(client);
    MultiPanel->setObjectName(QStringLiteral("MultiPanel"));
    // A lowered outer and a raised inner bevel, shaded like the other bevels.
    MultiPanel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    MultiPanel->setLineWidth(1);
    MultiPanel->setGeometry(7, 287, 541, 46);
    MultiPanel->setAutoFillBackground(true);
    QPalette bevelled = pal;
    bevelled.setColor(QPalette::Dark, Grey);
    bevelled.setColor(QPalette::Light, Qt::white);
    MultiPanel->setPalette(bevelled);
    const std::array<QPoint, 4> labelAt = {QPoint(5, 7), QPoint(5, 27), QPoint(275, 7), QPoint(275, 27)};
    const std::array<QPoint, 4> barAt = {QPoint(93, 5), QPoint(93, 25), QPoint(363, 5), QPoint(363, 25)};
    const char *labelNames[] = {"lbPlayer1", "lbPlayer2", "lbPlayer3", "lbPlayer4"};
    const char *barNames[] = {"ProgBar1", "ProgBar2", "ProgBar3", "ProgBar4"};
    for (int p = 0; p < 4; ++p) {
        lbPlayer[p] = statusLabel(MultiPanel, labelNames[p], labelAt[p].x(), labelAt[p].y(),
                                  statustext::player(layout, p + 1));
        ProgBarN[p] = progressBar(MultiPanel, barNames[p], QRect(barAt[p], QSize(172, 16)));
    }
}

void TMainForm::buildMenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setFont(baseFont());
    // Readers are told each item's shortcut too.
    MenuItemAccessible::install();

    // Alt and the first letter open each menu; the style underlines the letter only while Alt is held.
    QMenu *game1 = bar->addMenu(QStringLiteral("&Игра"));
    game1->setObjectName(QStringLiteral("Game1"));
    New1 = game1->addAction(QStringLiteral("Новая"), this, &TMainForm::New1Click);
    New1->setObjectName(QStringLiteral("New1"));
    New1->setShortcut(Qt::Key_F2);
    Pause1 = game1->addAction(QStringLiteral("Пауза"), this, &TMainForm::Pause1Click);
    Pause1->setObjectName(QStringLiteral("Pause1"));
    Pause1->setShortcut(Qt::Key_F3);
    Pause1->setCheckable(true);
    separator(game1, "N1");
    BestPlayers1 = game1->addAction(QStringLiteral("Лучшие игроки"), this, &TMainForm::BestPlayers1Click);
    BestPlayers1->setObjectName(QStringLiteral("BestPlayers1"));
    separator(game1, "N5");
    ShowAllCards1 =
        game1->addAction(QStringLiteral("Показать все карты"), this, &TMainForm::ShowAllCards1Click);
    ShowAllCards1->setObjectName(QStringLiteral("ShowAllCards1"));
    Statistics1 = game1->addAction(QStringLiteral("Статистика"), this, &TMainForm::Statistics1Click);
    Statistics1->setObjectName(QStringLiteral("Statistics1"));
    separator(game1, "N2");
    Exit1 = game1->addAction(QStringLiteral("Выход"), this, &TMainForm::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));

    QMenu *options1 = bar->addMenu(QStringLiteral("&Опции"));
    options1->setObjectName(QStringLiteral("Options1"));
    Sound1 = options1->addAction(QStringLiteral("Звук"), this, &TMainForm::Sound1Click);
    Sound1->setObjectName(QStringLiteral("Sound1"));
    Sound1->setCheckable(true);
    Sound1->setChecked(true);
    separator(options1, "N3");
    QMenu *players1 = options1->addMenu(QStringLiteral("Игроки"));
    players1->setObjectName(QStringLiteral("Players1"));
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    const char *names[] = {"One1", "Two1", "Three1", "Four1"};
    const QString captions[] = {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три"),
                                QStringLiteral("Четыре")};
    for (int i = 0; i < 4; ++i) {
        playerItems[i] = players1->addAction(captions[i]);
        playerItems[i]->setObjectName(QString::fromLatin1(names[i]));
        playerItems[i]->setCheckable(true);
        group->addAction(playerItems[i]);
    }
    playerItems[0]->setChecked(true);
    connect(group, &QActionGroup::triggered, this, &TMainForm::playerCountChosen);

    QMenu *help1 = bar->addMenu(QStringLiteral("&Помощь"));
    help1->setObjectName(QStringLiteral("Help1"));
    QuickHelp1 = help1->addAction(QStringLiteral("Помощь"), this, &TMainForm::QuickHelp1Click);
    QuickHelp1->setObjectName(QStringLiteral("QuickHelp1"));
    QuickHelp1->setShortcut(Qt::Key_F1);
    separator(help1, "N4");
    About1 = help1->addAction(QStringLiteral("О программе..."), this, &TMainForm::About1Click);
    About1->setObjectName(QStringLiteral("About1"));

    // Each popup is named by its menu. Moving with Left or Right from one open menu to the next, a reader
    // hears of the new menu's first item only, the menu bar's item passing too quickly: the menu's name
    // is said first.
    for (QMenu *menu : {game1, options1, players1, help1})
        menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
    auto justClosed = std::make_shared<bool>(false);
    for (QMenu *menu : {game1, options1, help1}) {
        connect(menu, &QMenu::aboutToHide, this, [justClosed] {
            *justClosed = true;
            QTimer::singleShot(0, [justClosed] { *justClosed = false; });
        });
        connect(menu, &QMenu::aboutToShow, this, [this, justClosed, menu] {
            if (*justClosed)
                narrator_->say(menu->accessibleName());
        });
    }
    // F10 opens the menu bar on its first menu, as on the common Linux desktops.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, bar, [bar, game1] { bar->setActiveAction(game1->menuAction()); });
}

void TMainForm::FormCreate() {
    {
        BoxErrorSink errors(this);
        host_.loadRecords(errors);
    }
    Sound1->setChecked(settings_.sound);
    random_.seedFromClock();
    // One player, the card back and both panels hidden are where the game and the layout start;
    // New game writes the labels, shows what its player count needs and paints the board.
    game_.newGame();
}

void TMainForm::statusChanged() {
    const game::Status &s = game_.status();
    setStatusText(TimeLabel, statustext::seconds(s));
    setStatusText(ShotsLabel, statustext::shots(s));
    setStatusText(ScoreLabel, statustext::score(s));
    setStatusText(ImaginesLabel, statustext::imagines(s));
    ProgBar->setValue(s.progress);
    for (int p = 0; p < 4; ++p) {
        setStatusText(lbPlayer[p], statustext::player(s, p + 1));
        setBackground(lbPlayer[p], s.highlightedPlayer == p + 1 ? Yellow : buttonFace());
        markTurn(lbPlayer[p], s.highlightedPlayer == p + 1);
        ProgBarN[p]->setValue(s.playerProgress[p]);
        // Whose bar it is, in words; the label before it names the player.
        const QString barName =
            game_.names()[p].isEmpty() ? QStringLiteral("Игрок %1").arg(p + 1) : game_.names()[p];
        if (ProgBarN[p]->accessibleName() != barName + QStringLiteral(", найдено пар"))
            ProgBarN[p]->setAccessibleName(barName + QStringLiteral(", найдено пар"));
    }
    MultiPanel->setVisible(game_.playerCount() > 1);
    // The player panel covers the single-player status; hidden, it is not read out as if shown.
    for (QWidget *w :
         std::initializer_list<QWidget *>{TimeLabel, ShotsLabel, ScoreLabel, ImaginesLabel, ProgBar})
        w->setVisible(game_.playerCount() == 1);
    PausePanel->setVisible(s.pausePanelVisible);
    Pause1->setEnabled(s.pauseEnabled);
    Pause1->setChecked(s.pauseChecked);
    // Switching the clock on while it runs keeps its period.
    if (s.clockOn && !Timer1.isActive())
        Timer1.start();
    else if (!s.clockOn && Timer1.isActive())
        Timer1.stop();
}

void TMainForm::New1Click() {
    narrator_->newGameComing();
    game_.newGame();
}

void TMainForm::Pause1Click() {
    game_.pause();
}

void TMainForm::ShowAllCards1Click() {
    game_.showAll();
}

void TMainForm::BestPlayers1Click() {
    host_.showBestPlayers();
}

void TMainForm::Statistics1Click() {
    host_.showStatistics();
}

void TMainForm::Exit1Click() {
    close();
}

void TMainForm::Sound1Click() {
    // The settings hold the option; the check mark only shows it.
    records::setSound(settings_, !settings_.sound);
    Sound1->setChecked(settings_.sound);
}

void TMainForm::QuickHelp1Click() {
    host_.showQuickHelp();
}

void TMainForm::About1Click() {
    host_.showAbout();
}

void TMainForm::Timer1Timer() {
    game_.tick();
}

void TMainForm::DrawGrid1MouseUp(game::MouseButton button, int x, int y) {
    boardReleased(button, DrawGrid::MouseToCell(x, y));
}

void TMainForm::boardReleased(game::MouseButton button, game::Cell cell) {
    switch (button) {
    case game::MouseButton::Left:
        game_.open(cell);
        break;
    case game::MouseButton::Right:
        game_.turnBack(); // wherever it is released
        break;
    case game::MouseButton::Other:
        game_.open(game::Cell{}); // opens nothing: as a release outside every cell, it only repaints
        break;
    }
}

void TMainForm::playerCountChosen(QAction *item) {
    const int chosen = int(std::find(playerItems.begin(), playerItems.end(), item) - playerItems.begin()) + 1;
    if (chosen == game_.playerCount())
        return;
    // The group has already moved the mark; it goes back unless the player confirms.
    playerItems[game_.playerCount() - 1]->setChecked(true);
    confirm(this, QStringLiteral("Начать новую игру?"), [this, chosen] {
        playerItems[chosen - 1]->setChecked(true);
        game_.setPlayerCount(chosen); // the player panel follows the count on the next status change
        New1Click();
    });
}

void TMainForm::holdTimersUntilShown() {
    if (timersHeld_)
        return;
    timersHeld_ = true;
    JvAnimTitle1->setRunning(false);
    Timer1.stop();
}

bool TMainForm::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == QEvent::Show && std::exchange(timersHeld_, false)) {
        JvAnimTitle1->setRunning(true);
        if (game_.status().clockOn)
            Timer1.start();
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate() {
    host_.mainWindowActivated();
}

void TMainForm::closeEvent(QCloseEvent *event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (closing_) {
        event->ignore(); // a second close request during the fade-out; the first one finishes
        return;
    }
    closing_ = true;
    // After a termination signal no one watches and the event loop is ending: the close saves at once.
    if (!terminationRequested() && FormCloseQuery()) {
        event->ignore(); // the fade's end closes the window
        return;
    }
    if (saveAndWaitForReports())
        event->accept();
    else
        event->ignore();
}

bool TMainForm::canFade(const QString &platformName) {
    return !platformName.startsWith(QLatin1String("wayland"));
}

bool TMainForm::FormCloseQuery() {
    // Where the window's opacity cannot change, a fade would only keep the player waiting.
    if (!canFade(QGuiApplication::platformName()))
        return false;
    // Fade out through 256 alpha steps, paced so that the fade can be seen; each step is a timer's, so
    // what is waiting is handled between the steps.
    fadeClock_.start();
    fadeAlpha_ = qRound(windowOpacity() * 255);
    fadeSteps_ = 0;
    fadeOneStep();
    return true;
}

void TMainForm::fadeOneStep() {
    setWindowOpacity(fadeAlpha_ / 255.0);
    emit fadeStep(fadeAlpha_);
    ++fadeSteps_;
    // Each step is due at its own time from the start, so slow steps do not add up.
    const qint64 wait = qint64(fadeSteps_) * fadeStepMs_ - fadeClock_.elapsed();
    fadeTimer_.start(int(qMax<qint64>(0, wait)));
}

void TMainForm::fadeTimerTimeout() {
    if (fadeAlpha_ > 0) {
        --fadeAlpha_;
        fadeOneStep();
        return;
    }
    if (saveAndWaitForReports()) {
        closed_ = true;
        close();
    }
}

bool TMainForm::saveAndWaitForReports() {
    const bool reported = FormClose();
    if (terminationRequested() || !reported || !MessageBoxes::anyUp()) {
        closed_ = true;
        return true;
    }
    // A failed save is reported before the window goes.
    MessageBoxes::whenClosed(this, [this] {
        closed_ = true;
        close();
    });
    return false;
}

bool TMainForm::FormClose() {
    game_.countFinishedGame(); // a close during the game-over box, as at a logout
    BoxErrorSink errors(this);
    host_.closeRecords(errors);
    return errors.reported();
}

} // namespace ui
