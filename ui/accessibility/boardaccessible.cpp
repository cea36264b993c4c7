// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility/boardaccessible.h"

#include "ui/accessibility/boardnarrator.h"
#include "ui/accessibility/fieldaccessible.h"
#include "ui/widgets/drawgrid.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace ui {

namespace {

// One cell of the board: it has no widget of its own, so it asks the board for everything. Its name is
// also its text: readers refresh a braille line from a text change of the focused item, where they pass
// over a list item's change of name.
class CellAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    CellAccessible(DrawGrid *board, int index) : board_(board), index_(index) {}

    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    }

    // QAccessibleTextInterface: the name, read only, with the caret at its start.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString name = text(QAccessible::Name);
        startOffset = qBound(0, startOffset, int(name.size()));
        endOffset = endOffset < 0 ? int(name.size()) : qBound(startOffset, endOffset, int(name.size()));
        return name.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Name).size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return piece(offset, b, PieceAt::Before, s, e);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return piece(offset, b, PieceAt::After, s, e);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return piece(offset, b, PieceAt::At, s, e);
    }

    bool isValid() const override { return !board_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        return board_ && board_->window() ? board_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(board_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const DrawGrid *board = board_.data();
        if (!board)
            return {};
        const game::Cell c = DrawGrid::accessibleCell(index_);
        if (t == QAccessible::Name)
            return BoardNarrator::cellDescription(board->game(), c.col, c.row);
        if (t == QAccessible::Description && board->frameCell() == c)
            return board->keyHint();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!board_)
            return {};
        const game::Cell c = DrawGrid::accessibleCell(index_);
        const QPoint topLeft =
            board_->mapToGlobal(QPoint(c.col * DrawGrid::CellSize, c.row * DrawGrid::CellSize));
        return {topLeft, QSize(DrawGrid::CellSize, DrawGrid::CellSize)};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const DrawGrid *board = board_.data();
        if (!board)
            return s;
        s.focusable = true;
        const game::Cell frame = board->frameCell();
        s.focused = board->frameShown() && board->hasFocus() &&
                    DrawGrid::accessibleIndex(frame.col, frame.row) == index_;
        s.invisible = !board->isVisible();
        return s;
    }

private:
    QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceAt where, int *startOffset,
                  int *endOffset) const {
        const TextPiece p = textPiece(text(QAccessible::Name), offset, 0, boundary, where);
        *startOffset = p.start;
        *endOffset = p.end;
        return p.text;
    }

    QPointer<DrawGrid> board_;
    int index_;
};

QAccessible::UpdateHandler previousUpdateHandler = nullptr;

// Whether a menu of the board's window is open, or the bar is being walked between its menus.
bool menuActive(const QWidget *board) {
    if (QApplication::activePopupWidget())
        return true;
    const auto bars = board->window()->findChildren<QMenuBar *>();
    return std::any_of(bars.begin(), bars.end(), [](const QMenuBar *bar) { return bar->activeAction(); });
}

// The object readers were last told has the focus.
QPointer<QObject> toldFocused;

// The entry field an object is or belongs to: a number field tells of its line edit as of itself.
QObject *fieldOf(QObject *o) {
    if (qobject_cast<QAbstractSpinBox *>(o))
        return o;
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit)
        return nullptr;
    auto *spin = qobject_cast<QAbstractSpinBox *>(edit->parentWidget());
    return spin ? static_cast<QObject *>(spin) : edit;
}

// A field's text is selected whole as Tab brings the focus to it, and unselected as the focus leaves; a
// window's number fields move their carets as they are filled before the window gets the focus. Readers
// say a field's text with its focus and each of these once more, so that a field was said three times,
// a number field twice. Only the focused field's own caret and selection are told.
bool caretOfAnUnfocusedField(const QAccessibleEvent *event) {
    if (event->type() != QAccessible::TextSelectionChanged && event->type() != QAccessible::TextCaretMoved)
        return false;
    QObject *field = fieldOf(event->object());
    return field && (field != fieldOf(toldFocused) || field != fieldOf(QApplication::focusWidget()));
}

// Moving from one menu to the next closes the first before the second opens, and the toolkit gives the
// focus back to the board in between; a reader would say the board, as if the menus had closed.
void updateWithoutBoardFocusInMenus(QAccessibleEvent *event) {
    if (event->type() == QAccessible::Focus) {
        if (auto *board = qobject_cast<DrawGrid *>(event->object()); board && menuActive(board))
            return;
        toldFocused = event->object();
    }
    if (caretOfAnUnfocusedField(event))
        return;
    if (previousUpdateHandler) {
        previousUpdateHandler(event);
        return;
    }
    // No handler before ours: the toolkit's own way on, with ours out of it meanwhile. A table's change
    // was already applied to its description on the way here and must not be applied twice.
    QAccessible::installUpdateHandler(nullptr);
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        QAccessibleTableModelChangeEvent same(event->accessibleInterface(),
                                              QAccessibleTableModelChangeEvent::DataChanged);
        same.setFirstRow(change->firstRow());
        same.setLastRow(change->lastRow());
        same.setFirstColumn(change->firstColumn());
        same.setLastColumn(change->lastColumn());
        QAccessible::updateAccessibility(&same);
    } else {
        QAccessible::updateAccessibility(event);
    }
    QAccessible::installUpdateHandler(&updateWithoutBoardFocusInMenus);
}

} // namespace

void BoardAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&BoardAccessible::factory);
        previousUpdateHandler = QAccessible::installUpdateHandler(&updateWithoutBoardFocusInMenus);
        return true;
    }();
    Q_UNUSED(installed);
}

BoardAccessible::BoardAccessible(DrawGrid *board) : QAccessibleWidget(board, QAccessible::List) {}

BoardAccessible::~BoardAccessible() {
    for (QAccessible::Id id : cells_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *BoardAccessible::factory(const QString &, QObject *object) {
    if (auto *board = qobject_cast<DrawGrid *>(object))
        return new BoardAccessible(board);
    return nullptr;
}

DrawGrid *BoardAccessible::board() const {
    return static_cast<DrawGrid *>(widget());
}

int BoardAccessible::childCount() const {
    return int(cells_.size());
}

QAccessibleInterface *BoardAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (!cells_[index])
        cells_[index] = QAccessible::registerAccessibleInterface(new CellAccessible(board(), index));
    return QAccessible::accessibleInterface(cells_[index]);
}

int BoardAccessible::indexOfChild(const QAccessibleInterface *child) const {
    for (int i = 0; i < childCount(); ++i)
        if (cells_[i] && QAccessible::accessibleInterface(cells_[i]) == child)
            return i;
    return -1;
}

QAccessibleInterface *BoardAccessible::childAt(int x, int y) const {
    const QPoint p = board()->mapFromGlobal(QPoint(x, y));
    const game::Cell c = DrawGrid::MouseToCell(p.x(), p.y());
    return c.valid() ? child(DrawGrid::accessibleIndex(c.col, c.row)) : nullptr;
}

QAccessibleInterface *BoardAccessible::focusChild() const {
    if (!board()->frameShown())
        return nullptr;
    const game::Cell c = board()->frameCell();
    return child(DrawGrid::accessibleIndex(c.col, c.row));
}

QString BoardAccessible::text(QAccessible::Text t) const {
    // The board's own description is the framed cell, so a reader that only follows the widget hears it.
    if (t == QAccessible::Description && board()->frameShown()) {
        const game::Cell c = board()->frameCell();
        const QString hint = board()->keyHint();
        return BoardNarrator::cellDescription(board()->game(), c.col, c.row) +
               (hint.isEmpty() ? QString() : QLatin1String(". ") + hint);
    }
    return QAccessibleWidget::text(t);
}

} // namespace ui
