// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/drawgrid.h"

#include "resources/facelist.h"
#include "ui/widgets/focusstyle.h"
#include "ui/widgets/resources.h"
#include "ui/widgets/style.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <optional>

namespace ui {

namespace {

// Said once, with the first card the board's focus lands on: the help names only the mouse.
const QString KeyHint =
    QStringLiteral("Стрелки - выбор карты, Пробел - открыть, Backspace - закрыть, F4 - счёт");

static_assert(facelist::Count == game::Game::FaceCount, "one name per card face");

} // namespace

DrawGrid::DrawGrid(const game::Game &game, QWidget *parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("DrawGrid1"));
    setFixedSize(541, 270);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The only control of the main window that takes keys; the menu shortcuts still reach the window.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Игровое поле"));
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
    emit refreshed();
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
        emit keyRefused(KeyRefusal::GivenUp);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_F4:
        emit statusAsked();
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
    std::optional<KeyRefusal> why;
    if (game_.paused())
        why = KeyRefusal::Paused;
    else if (button == game::MouseButton::Right && game_.canOpen())
        why = game_.awaitingFirst() ? KeyRefusal::NoCardOpen : KeyRefusal::OneCardOpen;
    emit keyUp(button, frame_);
    if (why)
        emit keyRefused(*why);
}

void DrawGrid::notifyFramedCell(QAccessible::Event type) {
    if (!frameShown())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(accessibleIndex(frame_.col, frame_.row));
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
