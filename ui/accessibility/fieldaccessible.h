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

// Our entry fields as assistive technology sees them: the toolkit's own description of a line edit
// answers a reader's request for the word at the end of the text with an endless loop, so every field
// (a spin box's too) gets this one instead. No upstream report was found; with Qt 6.4.2 a bare
// QLineEdit's textAtOffset(length, WordBoundary or SentenceBoundary) never returns (offset -1 alike).
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QLineEdit *field);

    // For QAccessible::installFactory: answers for every QLineEdit.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *field() const;
    // What a reader may see: nothing of a password.
    QString shownText() const;
    QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceAt where, int *startOffset,
                  int *endOffset) const;
};

// A number field: its number for readers and its text through its line edit's description, which the
// toolkit's own description of a spin box would bypass.
class NumberFieldAccessible : public QAccessibleWidget,
                              public QAccessibleValueInterface,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit NumberFieldAccessible(QSpinBox *spin);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    // QAccessibleValueInterface
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // QAccessibleTextInterface, passed on to the line edit
    void addSelection(int s, int e) override { edit()->addSelection(s, e); }
    QString attributes(int o, int *s, int *e) const override { return edit()->attributes(o, s, e); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int o) const override { return edit()->characterRect(o); }
    int selectionCount() const override { return edit()->selectionCount(); }
    int offsetAtPoint(const QPoint &p) const override { return edit()->offsetAtPoint(p); }
    void selection(int i, int *s, int *e) const override { edit()->selection(i, s, e); }
    QString text(int s, int e) const override { return edit()->text(s, e); }
    QString textBeforeOffset(int o, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return edit()->textBeforeOffset(o, b, s, e);
    }
    QString textAfterOffset(int o, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return edit()->textAfterOffset(o, b, s, e);
    }
    QString textAtOffset(int o, QAccessible::TextBoundaryType b, int *s, int *e) const override {
        return edit()->textAtOffset(o, b, s, e);
    }
    void removeSelection(int i) override { edit()->removeSelection(i); }
    void setCursorPosition(int p) override { edit()->setCursorPosition(p); }
    void setSelection(int i, int s, int e) override { edit()->setSelection(i, s, e); }
    int characterCount() const override { return edit()->characterCount(); }
    void scrollToSubstring(int s, int e) override { edit()->scrollToSubstring(s, e); }
    void deleteText(int s, int e) override { edit()->deleteText(s, e); }
    void insertText(int o, const QString &t) override { edit()->insertText(o, t); }
    void replaceText(int s, int e, const QString &t) override { edit()->replaceText(s, e, t); }

private:
    QSpinBox *spin() const;
    FieldAccessible *edit() const;
    mutable FieldAccessible *edit_ = nullptr;
};

// A read-only text of many lines (the help's rules): the caret that the keys move, and the pieces of
// the text answered like a field's.
class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MemoAccessible(QTextEdit *memo);

    // Answers for every read-only QTextEdit.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint &point) const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

private:
    QTextEdit *memo() const;
    QString shownText() const;
    QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceAt where, int *startOffset,
                  int *endOffset) const;
};

// Puts the descriptions of our own in place; called once, before the first window is made.
void installAccessibleDescriptions();

} // namespace ui
