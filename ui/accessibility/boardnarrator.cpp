// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility/boardnarrator.h"

#include "ui/accessibility/announcer.h"
#include "ui/accessibility/boardaccessible.h"
#include "ui/widgets/statustext.h"

#include <QAccessible>
#include <QApplication>

namespace ui {

namespace {

const QString GivenUp = QStringLiteral("Все карты открыты, игра остановлена. Новая игра - F2");
// The pause says how to go on, as its panel does.
const QString PausedText = statustext::pauseNotice();
// Nothing to turn back yet: the cards go back only in pairs.
const QString OneCardOpen = QStringLiteral("Открыта одна карта, откройте вторую");
const QString NoCardOpen = QStringLiteral("Нет открытых карт");
const QString GameOver = QStringLiteral("Игра окончена");
const QString LeftTheBoard = QStringLiteral("убрана");
const QString LastPairGone = QStringLiteral("Последняя пара убрана с доски");

} // namespace

void BoardNarrator::installAccessibility() {
    // Installed once for the whole program; every board is then described by the same factory.
    BoardAccessible::install();
}

BoardNarrator::BoardNarrator(DrawGrid &board) : QObject(&board), board_(board), game_(board.game()) {
    // Beside the board rather than inside it: the board's children are its 50 cells.
    announcer_ = new Announcer(board.parentWidget() ? board.parentWidget() : &board);
    connect(&board, &DrawGrid::refreshed, this, [this] { reportChanges(); });
    connect(&board, &DrawGrid::statusAsked, this, &BoardNarrator::sayStatus);
    connect(&board, &DrawGrid::keyRefused, this, &BoardNarrator::keyRefused);
}

void BoardNarrator::keyRefused(DrawGrid::KeyRefusal why) {
    switch (why) {
    case DrawGrid::KeyRefusal::GivenUp:
        say(GivenUp);
        break;
    case DrawGrid::KeyRefusal::Paused:
        say(PausedText);
        break;
    case DrawGrid::KeyRefusal::NoCardOpen:
        say(NoCardOpen);
        break;
    case DrawGrid::KeyRefusal::OneCardOpen:
        say(OneCardOpen);
        break;
    }
}

QString BoardNarrator::placeText(int col, int row) {
    return QStringLiteral("Карта %1, ряд %2: ").arg(col + 1).arg(row + 1);
}

QString BoardNarrator::cellDescription(const game::Game &game, int col, int row) {
    const QString where = placeText(col, row);
    // Asked through what the cell shows, so a paused board gives nothing away.
    const game::CellView shown = game.cellView(col, row);
    switch (shown.shows) {
    case game::CellShows::Empty:
        return where + LeftTheBoard;
    case game::CellShows::Face:
        return where + QStringLiteral("открыта: ") + DrawGrid::faceName(shown.face);
    case game::CellShows::Back:
        break;
    }
    return where + QStringLiteral("рубашкой вверх");
}

void BoardNarrator::reportChanges(Focus focus) {
    if (!QAccessible::isActive()) {
        lastToldCells_.fill(QString()); // nobody listens; start afresh when someone does
        return;
    }
    // Paints behind a modal window (the names window opening) come before the move is done; the
    // board tells its news once that window has gone.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != board_.window())
        return;
    const bool first = lastToldCells_[0].isEmpty();
    QList<int> changed;
    for (int i = 0; i < game::Game::CellCount; ++i) {
        const game::Cell c = DrawGrid::accessibleCell(i);
        QString now = cellDescription(game_, c.col, c.row);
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
                lastToldCells_[DrawGrid::accessibleIndex(c.col, c.row)] =
                    placeText(c.col, c.row) + LeftTheBoard;
        summary += QStringLiteral(". ") + LastPairGone;
    }
    // Readers that keep names hear of every cell that changed, not only the framed one.
    for (int i : changed) {
        QAccessibleEvent event(&board_, QAccessible::NameChanged);
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
    }
    // The framed cell's new text as well: a reader passes over the name change of a list item, but
    // refreshes its braille line from the focused item's text.
    // Not when a window takes the focus: a reader would refresh the board behind it.
    const int framed =
        board_.frameShown() ? DrawGrid::accessibleIndex(board_.frameCell().col, board_.frameCell().row) : -1;
    if (focus == Focus::Stays && changed.contains(framed))
        if (QAccessibleInterface *board = QAccessible::queryAccessibleInterface(&board_))
            if (QAccessibleInterface *cell = board->child(framed)) {
                QAccessibleTextInsertEvent event(cell, 0, lastToldCells_[framed]);
                QAccessible::updateAccessibility(&event);
            }
    // Screen readers pass over name changes of list items, so what the change did is said aloud.
    announcer_->say(summary);
}

QString BoardNarrator::turnText(int player) const {
    const QString &name = game_.names()[player - 1];
    return QStringLiteral("Ходит ") + (name.isEmpty() ? QStringLiteral("игрок %1").arg(player) : name);
}

QString BoardNarrator::changeSummary(const QList<int> &changedCells) {
    QStringList parts;
    const int framed =
        board_.frameShown() ? DrawGrid::accessibleIndex(board_.frameCell().col, board_.frameCell().row) : -1;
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

QString BoardNarrator::statusSummary() const {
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

void BoardNarrator::sayStatus() {
    say(statusSummary());
}

void BoardNarrator::say(const QString &text) {
    announcer_->say(text);
}

} // namespace ui
