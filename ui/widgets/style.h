// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QSize>
#include <QString>

class QWidget;
class QDialog;
class QLabel;
class QPushButton;
class QPoint;

namespace ui {

inline const QColor SkyBlue(166, 202, 240);
inline const QColor PureBlue(0, 0, 255);
inline const QColor Yellow(255, 255, 0);
inline const QColor Grey(128, 128, 128);

// The common font: MS Sans Serif at 11 px, falling back to a sans-serif face with Cyrillic.
QFont baseFont(bool bold = false);

// The classic grey of dialog buttons and panels, fixed so that every desktop theme shows the same.
QColor buttonFace();

// A fixed-size dialog with a title-bar close box only, the common font and the given client size.
void setupFixedDialog(QDialog *dialog, const QString &caption, QSize clientSize);

// A label sized to its text at the given place, named for tests and the pointer list.
QLabel *placedLabel(QWidget *parent, const char *name, const QString &text, int left, int top);

// The green tick of the OK buttons, painted by the program itself.
QIcon okGlyph();

// The window's OK button "BitBtn1": 75 x 25 at `topLeft`, with the OK tick, pressed by Enter.
QPushButton *okButton(QWidget *window, QPoint topLeft);

// Places a top-level window's whole frame in the middle of its screen's work area, now and at every
// later showing.
void centreOnScreen(QWidget *window);

} // namespace ui
