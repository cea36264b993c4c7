// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

class QLineEdit;
class QSpinBox;
class QTextEdit;

namespace ui {

// Where a text's pieces begin and end for a reader asking for the character, word, sentence or line
// at, before or after an offset. Every offset gets an answer at once: one outside the text gets an
// empty piece at -1, -2 stands for the caret as everywhere in the accessibility interfaces.
struct TextPiece {
    QString text;
    int start = -1;
    int end = -1;
};
enum class PieceAt { Before, At, After };
TextPiece textPiece(const QString &text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                    PieceAt where);

// What readers get of a text laid out in hard rows: a row break inside a sentence becomes a space, so
// that a reader reading line by line or sentence by sentence hears whole sentences; breaks after a
// sentence's end and around blank rows stay. One character for one, so offsets stay those of the text.
QString readerText(const QString &shown);

// A text as assistive technology reads it: the pieces, the attributes, the selection's offsets kept in
// the text, answered the same way for every kind of text; each kind gives what it shows and how its
// caret and selection move.
class TextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;

protected:
    TextAccessible(QWidget *w, QAccessible::Role role);
    // What a reader may see of the text.
    virtual QString shownText() const = 0;
    // Selects from `anchor` to `caret`, both within the text, the caret at `caret`.
    virtual void select(int anchor, int caret) = 0;

private:
    QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceAt where, int *startOffset,
                  int *endOffset) const;
};

// Our entry fields as assistive technology sees them: the toolkit's own description of a line edit
// answers a reader's request for the word at the end of the text with an endless loop, so every field
// (a spin box's too) gets this one instead. No upstream report was found; with Qt 6.4.2 a bare
// QLineEdit's textAtOffset(length, WordBoundary or SentenceBoundary) never returns (offset -1 alike).
class FieldAccessible : public TextAccessible, public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit *field);

    // For QAccessible::installFactory: answers for every QLineEdit.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    using TextAccessible::text;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    // A widget whose text is a line edit of its own: a number field.
    FieldAccessible(QWidget *w, QAccessible::Role role);
    // The line edit that holds the text.
    virtual QLineEdit *field() const;
    // Nothing of a password.
    QString shownText() const override;
    void select(int anchor, int caret) override;
};

// A number field: its number for readers, and its text as its line edit's, which the toolkit's own
// description of a spin box would bypass.
class NumberFieldAccessible : public FieldAccessible, public QAccessibleValueInterface {
public:
    explicit NumberFieldAccessible(QSpinBox *spin);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    using FieldAccessible::text;
    // A reader changes the number through the value, not by setting the text.
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

protected:
    QLineEdit *field() const override;

private:
    QSpinBox *spin() const;
};

// A read-only text of many lines (the help's rules): the caret that the keys move, and the pieces of
// the text answered like a field's.
class MemoAccessible : public TextAccessible {
public:
    explicit MemoAccessible(QTextEdit *memo);

    // Answers for every read-only QTextEdit.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void scrollToSubstring(int startIndex, int endIndex) override;

protected:
    QString shownText() const override;
    void select(int anchor, int caret) override;

private:
    QTextEdit *memo() const;
};

// Puts the descriptions of our own in place; called once, before the first window is made.
void installAccessibleDescriptions();

} // namespace ui
