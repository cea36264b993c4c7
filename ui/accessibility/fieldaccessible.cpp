// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility/fieldaccessible.h"

#include "ui/platform/accessiblegeometry.h"
#include "ui/widgets/statictext.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Where the pieces of `text` begin, 0 and the length included, in order. Every loop over the finder
// is bounded by the text's length, whatever the finder answers.
std::vector<int> pieceStarts(const QString &text, QAccessible::TextBoundaryType boundary) {
    const int length = int(text.size());
    std::vector<int> starts{0};
    auto byFinder = [&](QTextBoundaryFinder::BoundaryType type, bool wordStartsOnly) {
        QTextBoundaryFinder finder(type, text);
        for (int i = 0; i <= length; ++i) {
            const qsizetype p = finder.toNextBoundary();
            if (p <= starts.back() || p >= length)
                break;
            if (!wordStartsOnly || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                starts.push_back(int(p));
        }
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
        byFinder(QTextBoundaryFinder::Grapheme, false);
        break;
    case QAccessible::WordBoundary:
        // A word with the spaces and marks after it, as readers expect when moving word by word.
        byFinder(QTextBoundaryFinder::Word, true);
        break;
    case QAccessible::SentenceBoundary:
        byFinder(QTextBoundaryFinder::Sentence, false);
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (int i = int(text.indexOf(QLatin1Char('\n'))); i >= 0 && i + 1 < length;
             i = int(text.indexOf(QLatin1Char('\n'), i + 1)))
            starts.push_back(i + 1);
        break;
    case QAccessible::NoBoundary:
        break;
    }
    if (length > 0)
        starts.push_back(length);
    return starts;
}

} // namespace

QString readerText(const QString &shown) {
    QString text = shown;
    auto isBlank = [](QStringView line) { return line.trimmed().isEmpty(); };
    for (qsizetype i = text.indexOf(QLatin1Char('\n')); i >= 0; i = text.indexOf(QLatin1Char('\n'), i + 1)) {
        const qsizetype from = text.lastIndexOf(QLatin1Char('\n'), i - 1) + 1;
        qsizetype to = text.indexOf(QLatin1Char('\n'), i + 1);
        if (to < 0)
            to = text.size();
        const QStringView before = QStringView(text).mid(from, i - from).trimmed();
        const QStringView after = QStringView(text).mid(i + 1, to - i - 1);
        static const QString sentenceEnds = QStringLiteral(".!?:;\u2026");
        if (!isBlank(before) && !isBlank(after) && !sentenceEnds.contains(before.back()))
            text[i] = QLatin1Char(' ');
    }
    return text;
}

TextPiece textPiece(const QString &text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                    PieceAt where) {
    const int length = int(text.size());
    if (offset == -2)
        offset = caret;
    if (offset < 0 || offset > length)
        return {};
    const std::vector<int> starts = pieceStarts(text, boundary);
    auto make = [&](int a, int b) { return TextPiece{text.mid(a, b - a), a, b}; };
    if (length == 0)
        return make(0, 0);
    // The piece at the offset: at the very end, the last piece, but no character.
    int at = int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    if (offset == length) {
        if (boundary == QAccessible::CharBoundary)
            return where == PieceAt::Before ? make(starts[starts.size() - 2], length) : make(length, length);
        at = int(starts.size()) - 2;
    }
    switch (where) {
    case PieceAt::At:
        return make(starts[at], starts[at + 1]);
    case PieceAt::Before:
        return at > 0 ? make(starts[at - 1], starts[at]) : make(0, 0);
    case PieceAt::After:
        return at + 2 < int(starts.size()) ? make(starts[at + 1], starts[at + 2]) : make(length, length);
    }
    return {};
}

TextAccessible::TextAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

void *TextAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString TextAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return shownText();
    return QAccessibleWidget::text(t);
}

void TextAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

QString TextAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
    // One run of the same look over the whole text.
    *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
    *endOffset = *startOffset < 0 ? -1 : characterCount();
    return {};
}

QString TextAccessible::text(int startOffset, int endOffset) const {
    const QString s = shownText();
    if (endOffset < 0 || endOffset > s.size())
        endOffset = int(s.size());
    startOffset = std::max(0, startOffset);
    if (startOffset >= endOffset)
        return {};
    return s.mid(startOffset, endOffset - startOffset);
}

QString TextAccessible::piece(int offset, QAccessible::TextBoundaryType boundary, PieceAt where,
                              int *startOffset, int *endOffset) const {
    const TextPiece p = textPiece(shownText(), offset, cursorPosition(), boundary, where);
    *startOffset = p.start;
    *endOffset = p.end;
    return p.text;
}

QString TextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const {
    return piece(offset, boundaryType, PieceAt::Before, startOffset, endOffset);
}

QString TextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const {
    return piece(offset, boundaryType, PieceAt::After, startOffset, endOffset);
}

QString TextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                     int *endOffset) const {
    return piece(offset, boundaryType, PieceAt::At, startOffset, endOffset);
}

void TextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    // The caret goes to the end that was given last, as a selection made by keys leaves it.
    select(std::clamp(startOffset, 0, length), std::clamp(endOffset < 0 ? length : endOffset, 0, length));
}

int TextAccessible::characterCount() const {
    return int(shownText().size());
}

FieldAccessible::FieldAccessible(QLineEdit *field) : TextAccessible(field, QAccessible::EditableText) {}

FieldAccessible::FieldAccessible(QWidget *w, QAccessible::Role role) : TextAccessible(w, role) {}

QAccessibleInterface *FieldAccessible::factory(const QString &, QObject *object) {
    if (auto *field = qobject_cast<QLineEdit *>(object))
        return new FieldAccessible(field);
    return nullptr;
}

QLineEdit *FieldAccessible::field() const {
    return static_cast<QLineEdit *>(widget());
}

QString FieldAccessible::shownText() const {
    return field()->echoMode() == QLineEdit::Normal ? field()->text() : QString();
}

void *FieldAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return TextAccessible::interface_cast(t);
}

QString FieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && field()->accessibleName().isEmpty() && field()->parentWidget() &&
        field()->parentWidget()->inherits("QAbstractSpinBox"))
        return field()->parentWidget()->accessibleName();
    return TextAccessible::text(t);
}

void FieldAccessible::setText(QAccessible::Text t, const QString &text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (field()->isReadOnly())
        return;
    QString s = text;
    int pos = 0;
    if (!field()->validator() || field()->validator()->validate(s, pos) != QValidator::Invalid)
        field()->setText(s);
}

QAccessible::State FieldAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !field()->isReadOnly();
    s.readOnly = field()->isReadOnly();
    s.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    s.focusable = field()->focusPolicy() != Qt::NoFocus;
    return s;
}

int FieldAccessible::cursorPosition() const {
    return field()->cursorPosition();
}

QRect FieldAccessible::characterRect(int offset) const {
    const QString s = shownText();
    if (offset < 0 || offset >= s.size())
        return {};
    // Measured from the caret, whose place on the screen the field knows, scrolled text included.
    const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics fm(field()->font());
    const int caretX = fm.horizontalAdvance(s.left(field()->cursorPosition()));
    const int x = caret.x() + fm.horizontalAdvance(s.left(offset)) - caretX;
    const QRect local(x, caret.y(), std::max(1, fm.horizontalAdvance(s.mid(offset, 1))), caret.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int FieldAccessible::selectionCount() const {
    return field()->hasSelectedText() ? 1 : 0;
}

int FieldAccessible::offsetAtPoint(const QPoint &point) const {
    const QPoint local = field()->mapFromGlobal(point);
    if (!field()->rect().contains(local))
        return -1;
    return field()->inputMethodQuery(Qt::ImCursorPosition, QPointF(local)).toInt();
}

void FieldAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = int(field()->selectionStart());
    *endOffset = *startOffset + int(field()->selectedText().size());
}

void FieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        field()->deselect();
}

void FieldAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(position);
}

void FieldAccessible::select(int anchor, int caret) {
    // The line edit puts the caret at the far end of the length it is given.
    field()->setSelection(anchor, caret - anchor);
}

void FieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(endIndex);
    field()->setCursorPosition(startIndex);
}

void FieldAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void FieldAccessible::insertText(int offset, const QString &text) {
    replaceText(offset, offset, text);
}

// Through the field's validator and length limit, as if typed.
void FieldAccessible::replaceText(int startOffset, int endOffset, const QString &text) {
    if (field()->isReadOnly())
        return;
    const QString old = field()->text();
    startOffset = std::clamp(startOffset, 0, int(old.size()));
    endOffset = std::clamp(endOffset, startOffset, int(old.size()));
    QString s = old;
    s.replace(startOffset, endOffset - startOffset, text);
    if (s.size() > field()->maxLength())
        return;
    int pos = startOffset + int(text.size());
    if (field()->validator() && field()->validator()->validate(s, pos) == QValidator::Invalid)
        return;
    field()->setText(s);
    field()->setCursorPosition(pos);
}

NumberFieldAccessible::NumberFieldAccessible(QSpinBox *spin) : FieldAccessible(spin, QAccessible::SpinBox) {}

QAccessibleInterface *NumberFieldAccessible::factory(const QString &, QObject *object) {
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        return new NumberFieldAccessible(spin);
    return nullptr;
}

QSpinBox *NumberFieldAccessible::spin() const {
    return static_cast<QSpinBox *>(widget());
}

QLineEdit *NumberFieldAccessible::field() const {
    // The box's own line edit, which the toolkit keeps for it as long as the box lives.
    return spin()->findChild<QLineEdit *>();
}

void *NumberFieldAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return FieldAccessible::interface_cast(t);
}

QString NumberFieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return spin()->text();
    return QAccessibleWidget::text(t);
}

void NumberFieldAccessible::setText(QAccessible::Text t, const QString &text) {
    QAccessibleWidget::setText(t, text);
}

QAccessible::State NumberFieldAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !spin()->isReadOnly();
    s.readOnly = spin()->isReadOnly();
    s.selectableText = true;
    return s;
}

QVariant NumberFieldAccessible::currentValue() const {
    return spin()->value();
}

void NumberFieldAccessible::setCurrentValue(const QVariant &value) {
    if (!spin()->isReadOnly())
        spin()->setValue(value.toInt());
}

QVariant NumberFieldAccessible::maximumValue() const {
    return spin()->maximum();
}

QVariant NumberFieldAccessible::minimumValue() const {
    return spin()->minimum();
}

QVariant NumberFieldAccessible::minimumStepSize() const {
    return spin()->singleStep();
}

MemoAccessible::MemoAccessible(QTextEdit *memo) : TextAccessible(memo, QAccessible::EditableText) {}

QAccessibleInterface *MemoAccessible::factory(const QString &, QObject *object) {
    if (auto *memo = qobject_cast<QTextEdit *>(object); memo && memo->isReadOnly())
        return new MemoAccessible(memo);
    return nullptr;
}

QTextEdit *MemoAccessible::memo() const {
    return static_cast<QTextEdit *>(widget());
}

QString MemoAccessible::shownText() const {
    return readerText(memo()->toPlainText());
}

QAccessible::State MemoAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

int MemoAccessible::cursorPosition() const {
    return memo()->textCursor().position();
}

QRect MemoAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor c(memo()->document());
    c.setPosition(offset);
    const QRect at = memo()->cursorRect(c);
    c.setPosition(offset + 1);
    const QRect next = memo()->cursorRect(c);
    const int width = next.y() == at.y() ? std::max(1, next.x() - at.x()) : 1;
    return QRect(memo()->viewport()->mapToGlobal(at.topLeft()), QSize(width, at.height()));
}

int MemoAccessible::selectionCount() const {
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

int MemoAccessible::offsetAtPoint(const QPoint &point) const {
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(local))
        return -1;
    return memo()->cursorForPosition(local).position();
}

void MemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
    const QTextCursor c = memo()->textCursor();
    if (selectionIndex != 0 || !c.hasSelection())
        return;
    *startOffset = c.selectionStart();
    *endOffset = c.selectionEnd();
}

void MemoAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    QTextCursor c = memo()->textCursor();
    c.clearSelection();
    memo()->setTextCursor(c);
}

void MemoAccessible::setCursorPosition(int position) {
    QTextCursor c = memo()->textCursor();
    c.setPosition(std::clamp(position, 0, characterCount()));
    memo()->setTextCursor(c);
}

void MemoAccessible::select(int anchor, int caret) {
    QTextCursor c = memo()->textCursor();
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    memo()->setTextCursor(c);
}

void MemoAccessible::scrollToSubstring(int startIndex, int endIndex) {
    Q_UNUSED(endIndex);
    setCursorPosition(startIndex);
    memo()->ensureCursorVisible();
}

namespace {

// The static texts: one that takes the focus is the about window's address, which opens the mail
// program: a link to readers, not a label.
class StaticTextAccessible : public QAccessibleWidget {
public:
    explicit StaticTextAccessible(StaticText *t) : QAccessibleWidget(t, QAccessible::StaticText) {}
    QAccessible::Role role() const override {
        return widget()->focusPolicy() & Qt::TabFocus ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<StaticText *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = role() == QAccessible::Link;
        return s;
    }
};

QAccessibleInterface *staticTextFactory(const QString &, QObject *object) {
    if (auto *t = qobject_cast<StaticText *>(object))
        return new StaticTextAccessible(t);
    return nullptr;
}

} // namespace

void installAccessibleDescriptions() {
    static const bool installed = (QAccessible::installFactory(&FieldAccessible::factory),
                                   QAccessible::installFactory(&NumberFieldAccessible::factory),
                                   QAccessible::installFactory(&MemoAccessible::factory),
                                   QAccessible::installFactory(&staticTextFactory), true);
    Q_UNUSED(installed);
    // Every object's place, ours and the toolkit's, in the screen's own pixels for readers.
    installAccessibleGeometry();
}

} // namespace ui
