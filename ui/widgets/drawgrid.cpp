// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/drawgrid.h"

#include "resources/facelist.h"
#include "ui/accessibility/announcer.h"
#include "ui/accessibility/boardaccessible.h"
#include "ui/widgets/focusstyle.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/statustext.h"
#include "ui/widgets/style.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

namespace ui {

namespace {

const QString GivenUp = QStringLiteral("Все карты открыты, игра остановлена. Новая игра - F2");
// The pause says how to go on, as its panel does.
const QString PausedText = QStringLiteral("Пауза - Нажмите F3");
// Nothing to turn back yet: the cards go back only in pairs.
const QString OneCardOpen = QStringLiteral("Открыта одна карта, откройте вторую");
const QString NoCardOpen = QStringLiteral("Нет открытых карт");
const QString GameOver = QStringLiteral("Игра окончена");
const QString LeftTheBoard = QStringLiteral("убрана");
const QString LastPairGone = QStringLiteral("Последняя пара убрана с доски");
// Said once, with the first card the board's focus lands on: the help names only the mouse.
const QString KeyHint =
    QStringLiteral("Стрелки - выбор карты, Пробел - открыть, Backspace - закрыть, F4 - счёт");

static_assert(facelist::Count == game::Game::FaceCount, "one name per card face");

void installAccessibility() {
    // Installed once for the whole program; every board is then described by the same factory.
    BoardAccessible::install();
}

} // namespace

// The factory goes in before the widget exists: with a screen reader running, the first accessibility event
// caches whatever interface answers then, for the widget's whole life.
DrawGrid::DrawGrid(const game::Game &game, QWidget *parent)
    : QWidget((installAccessibility(), parent)), game_(game) {
    setObjectName(QStringLiteral("DrawGrid1"));
    setFixedSize(541, 270);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The only control of the main window that takes keys; the menu shortcuts still reach the window.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Игровое поле"));
    // Beside the board rather than inside it: the board's children are its 50 cells.
    announcer_ = new Announcer(parent ? parent : this);
}

game::Cell DrawGrid::MouseToCell(int x, int y) {
    if (x < 0 || y < 0 || x >= game::Game::Columns * CellSize || y >= game::Game::Rows * CellSize)
        return {};
    return {x / CellSize, y / CellSize};
}

QString DrawGrid::pictureName(const game::CellView &view) {
    switch (view.shows) {
    case game::CellShows::Back:
        break;
    case game::CellShows::Empty:
        return QStringLiteral("EMPTY");
    case game::CellShows::Face:
        return QStringLiteral("BMP") + QString::number(view.face);
    }
    return CardBack;
}

QString DrawGrid::cardPicturePath(const QString &name, qreal devicePixelRatio) {
    if (wantsDoublePictures(devicePixelRatio))
        return QStringLiteral(":/cards2x/") + name;
    return cardResourcePath(name);
}

namespace {

// A card picture through the pixmap cache, decoded only when the cache does not hold it. Kept under its
// resource path: the cache's own key for a file (QPixmap::load) asks the file for its size and time of
// change each time, which for the 50 cells of a paint costs more than drawing them.
bool cachedPicture(const QString &path, QPixmap &picture) {
    if (QPixmapCache::find(path, &picture))
        return true;
    picture = QPixmap::fromImage(QImage(path));
    if (picture.isNull())
        return false;
    QPixmapCache::insert(path, picture);
    return true;
}

} // namespace

void DrawGrid::loadPictures(qreal devicePixelRatio) {
    QStringList names = {CardBack, QStringLiteral("EMPTY")};
    for (int face = 1; face <= game::Game::FaceCount; ++face)
        names << QStringLiteral("BMP") + QString::number(face);
    QPixmap picture;
    for (const QString &name : names)
        cachedPicture(cardPicturePath(name, devicePixelRatio), picture);
}

QString DrawGrid::faceName(int face) {
    if (face < 1 || face > game::Game::FaceCount)
        return {};
    return QString::fromUtf8(facelist::Faces[face - 1].russian);
}

QString DrawGrid::keyHint() const {
    return hintShown_ && hasFocus() ? KeyHint : QString();
}

QString DrawGrid::placeText(int col, int row) {
    return QStringLiteral("Карта %1, ряд %2: ").arg(col + 1).arg(row + 1);
}

QString DrawGrid::cellDescription(int col, int row) const {
    const QString where = placeText(col, row);
    // Asked through what the cell shows, so a paused board gives nothing away.
    const game::CellView shown = game_.cellView(col, row);
    switch (shown.shows) {
    case game::CellShows::Empty:
        return where + LeftTheBoard;
    case game::CellShows::Face:
        return where + QStringLiteral("открыта: ") + faceName(shown.face);
    case game::CellShows::Back:
        break;
    }
    return where + QStringLiteral("рубашкой вверх");
}

void DrawGrid::DrawGrid1DrawCell(QPainter &painter, int col, int row) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Through the pixmap cache, so a repeated picture is not decoded again.
    if (!cachedPicture(cardPicturePath(cellPictureName(col, row), ratio), CardBitmap))
        return; // a missing picture leaves the cell undrawn
    // The double-size picture fills the same 54 logical pixels at full device resolution.
    if (wantsDoublePictures(ratio))
        CardBitmap.setDevicePixelRatio(2.0);
    painter.drawPixmap(col * CellSize, row * CellSize, CardBitmap);
}

void DrawGrid::paintCells(QPainter &painter) {
    for (int c = 0; c < game::Game::Columns; ++c)
        for (int r = 0; r < game::Game::Rows; ++r)
            DrawGrid1DrawCell(painter, c, r);
}

void DrawGrid::refresh() {
    repaint();
    reportChanges();
}

void DrawGrid::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Only the one-pixel column right of the last cell shows the grid's own colour.
    painter.fillRect(game::Game::Columns * CellSize, 0, 1, height(), buttonFace());
    paintCells(painter);
    if (frameDrawn()) {
        // A dark outline around a bright band reads on the blue back, the white faces and the empty place.
        const QRect cell(frame_.col * CellSize, frame_.row * CellSize, CellSize, CellSize);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(FocusStyle::bandColour(), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(cell.adjusted(2, 2, -3, -3));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(4, 4, -5, -5));
    }
}

bool DrawGrid::frameDrawn() const {
    return frameShown() && FocusStyle::cuesShown(this) && !game_.paused();
}

void DrawGrid::mousePressEvent(QMouseEvent *event) {
    FocusStyle::showCues(this, false); // a mouse player does not see the keyboard's frame
    QWidget::mousePressEvent(event);
}

void DrawGrid::mouseReleaseEvent(QMouseEvent *event) {
    game::MouseButton button = game::MouseButton::Other;
    if (event->button() == Qt::LeftButton)
        button = game::MouseButton::Left;
    else if (event->button() == Qt::RightButton)
        button = game::MouseButton::Right;
    const QPoint p = event->position().toPoint();
    emit mouseUp(button, p.x(), p.y());
}

void DrawGrid::keyPressEvent(QKeyEvent *event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A given-up game takes no keys; the player hears why instead of nothing. F3 arrives here because
    // the pause command is off then.
    if (game_.showingAll() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_F3)) {
        say(GivenUp);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_F4:
        sayStatus();
        break;
    case Qt::Key_Left:
        moveFrame(-1, 0);
        break;
    case Qt::Key_Right:
        moveFrame(1, 0);
        break;
    case Qt::Key_Up:
        moveFrame(0, -1);
        break;
    case Qt::Key_Down:
        moveFrame(0, 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        releaseOnFrame(game::MouseButton::Left);
        break;
    case Qt::Key_Backspace:
        releaseOnFrame(game::MouseButton::Right);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() != Qt::Key_F4)
        FocusStyle::showCues(this, true);
    event->accept();
}

void DrawGrid::moveFrame(int dCol, int dRow) {
    // A paused board shows only backs; a frame the player cannot see should not wander either.
    if (game_.paused())
        return;
    frame_.col = (frame_.col + dCol + game::Game::Columns) % game::Game::Columns;
    frame_.row = (frame_.row + dRow + game::Game::Rows) % game::Game::Rows;
    hintShown_ = false; // the player has found the keys
    update();
    notifyFramedCell(QAccessible::Focus);
}

void DrawGrid::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        FocusStyle::showCues(this, true);
    update(); // the frame appears
    if (!hintGiven_) {
        hintGiven_ = true;
        hintShown_ = true;
    }
    // A reader hears the framed card as the board gets the focus, not only at the first arrow.
    notifyFramedCell(QAccessible::Focus);
}

void DrawGrid::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    hintShown_ = false;
    update(); // the frame goes with the focus
}

void DrawGrid::releaseOnFrame(game::MouseButton button) {
    // A key that changes nothing says why, where a click would just do nothing.
    QString why;
    if (game_.paused())
        why = PausedText;
    else if (button == game::MouseButton::Right && game_.canOpen())
        why = game_.awaitingFirst() ? NoCardOpen : OneCardOpen;
    emit keyUp(button, frame_);
    say(why);
}

void DrawGrid::notifyFramedCell(QAccessible::Event type) {
    if (!frameShown())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(accessibleIndex(frame_.col, frame_.row));
    QAccessible::updateAccessibility(&event);
}

void DrawGrid::reportChanges(Focus focus) {
    if (!QAccessible::isActive()) {
        lastToldCells_.fill(QString()); // nobody listens; start afresh when someone does
        return;
    }
    // Paints behind a modal window (the names window opening) come before the move is done; the
    // board tells its news once that window has gone.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window())
        return;
    const bool first = lastToldCells_[0].isEmpty();
    QList<int> changed;
    for (int i = 0; i < game::Game::CellCount; ++i) {
        const game::Cell c = accessibleCell(i);
        QString now = cellDescription(c.col, c.row);
        if (now != lastToldCells_[i]) {
            lastToldCells_[i] = std::move(now);
            changed.append(i);
        }
    }
    QString summary = changeSummary(changed);
    if (first)
        return; // the first paint shows the board as the reader already finds it
    // The last pair goes off the board only once the window that ends the game has closed; the reader
    // hears it now, with the card that found it, and not again afterwards.
    if (focus == Focus::Leaves && game_.over()) {
        for (const game::Cell c : {game_.firstCell(), game_.secondCell()})
            if (c.valid())
                lastToldCells_[accessibleIndex(c.col, c.row)] = placeText(c.col, c.row) + LeftTheBoard;
        summary += QStringLiteral(". ") + LastPairGone;
    }
    // Readers that keep names hear of every cell that changed, not only the framed one.
    for (int i : changed) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
    }
    // The framed cell's new text as well: a reader passes over the name change of a list item, but
    // refreshes its braille line from the focused item's text.
    // Not when a window takes the focus: a reader would refresh the board behind it.
    const int framed = frameShown() ? accessibleIndex(frame_.col, frame_.row) : -1;
    if (focus == Focus::Stays && changed.contains(framed))
        if (QAccessibleInterface *board = QAccessible::queryAccessibleInterface(this))
            if (QAccessibleInterface *cell = board->child(framed)) {
                QAccessibleTextInsertEvent event(cell, 0, lastToldCells_[framed]);
                QAccessible::updateAccessibility(&event);
            }
    // Screen readers pass over name changes of list items, so what the change did is said aloud.
    announcer_->say(summary);
}

QString DrawGrid::turnText(int player) const {
    const QString &name = game_.names()[player - 1];
    return QStringLiteral("Ходит ") + (name.isEmpty() ? QStringLiteral("игрок %1").arg(player) : name);
}

QString DrawGrid::changeSummary(const QList<int> &changedCells) {
    QStringList parts;
    const int framed = frameShown() ? accessibleIndex(frame_.col, frame_.row) : -1;
    // A paused board shows only backs: the pause is said, and on resuming the framed card again.
    if (newGame_) {
        newGame_ = false;
        toldPaused_ = game_.paused();
        toldShowingAll_ = game_.showingAll();
        parts << QStringLiteral("Новая игра");
        if (framed >= 0)
            parts << lastToldCells_[framed];
    } else if (game_.showingAll() && !toldShowingAll_) {
        toldShowingAll_ = true;
        parts << GivenUp;
    } else if (game_.paused() != toldPaused_) {
        toldPaused_ = game_.paused();
        if (game_.paused())
            parts << PausedText;
        else
            parts << QStringLiteral("Игра продолжается")
                  << (framed >= 0 ? lastToldCells_[framed] : QString());
    } else if (changedCells.contains(framed)) {
        parts << lastToldCells_[framed];
    }
    // A move changes one or two cells and both are told; a deal, show all or pause changes many,
    // of which only the framed cell is worth saying.
    toldShowingAll_ = game_.showingAll();
    if (changedCells.size() <= 2 && !game_.paused())
        for (int i : changedCells)
            if (i != framed)
                parts << lastToldCells_[i];
    const game::Status &s = game_.status();
    std::array<QString, 5> counts{};
    if (game_.playerCount() == 1)
        counts[0] = statustext::imagines(s);
    else
        for (int p = 0; p < game_.playerCount() && p < 4; ++p)
            counts[p + 1] = statustext::player(s, p + 1);
    for (size_t k = 0; k < counts.size(); ++k)
        if (!counts[k].isEmpty() && counts[k] != lastToldCounts_[k])
            parts << counts[k];
    lastToldCounts_ = counts;
    const int turn = game_.playerCount() > 1 ? s.highlightedPlayer : 0;
    if (turn >= 1 && turn <= 4 && turn != lastToldTurn_)
        parts << turnText(turn);
    lastToldTurn_ = turn;
    parts.removeAll(QString());
    return parts.join(QStringLiteral(". "));
}

QString DrawGrid::statusSummary() const {
    const game::Status &s = game_.status();
    const bool over = game_.over();
    QStringList parts;
    if (over)
        parts << GameOver;
    if (game_.playerCount() == 1) {
        // The label keeps a finished game's score in its layout's English; the reader hears it in Russian.
        parts << statustext::seconds(s) << statustext::shots(s)
              << (s.finalScore && s.score ? QStringLiteral("Очки: ") + QString::number(*s.score)
                                          : statustext::score(s))
              << statustext::imagines(s);
    } else {
        for (int p = 0; p < game_.playerCount() && p < 4; ++p)
            parts << statustext::player(s, p + 1);
        const int turn = s.highlightedPlayer;
        if (!over && turn >= 1 && turn <= 4)
            parts << turnText(turn);
    }
    if (over)
        parts << QStringLiteral("Новая игра - F2");
    else if (game_.showingAll())
        parts << GivenUp;
    else if (game_.paused())
        parts << PausedText;
    return parts.join(QStringLiteral(". "));
}

void DrawGrid::sayStatus() {
    say(statusSummary());
}

void DrawGrid::say(const QString &text) {
    announcer_->say(text);
}

} // namespace ui
