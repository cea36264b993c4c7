// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QImage>

class QByteArray;
class QWidget;

namespace ui {

// The program's own pointer: the 32 x 32 blue arrow with its hot spot at the tip (12, 4).
QCursor programPointer();

// Decodes the 32-bit image of a Windows cursor or icon file (one 32 x 32 BGRA image, bottom-up, with
// its AND mask after it). Returns a null image for anything else, so a damaged file cannot be misread.
QImage decodeCursorFile(const QByteArray &bytes);

// The windows whose pointer the main window's first activation sets; any of them may be null.
struct PointerTargets {
    QWidget *mainForm = nullptr;
    QWidget *bpForm = nullptr;
    QWidget *bpInsForm = nullptr;
    QWidget *multiEndForm = nullptr;
    QWidget *namesForm = nullptr;
    QWidget *qHelpForm = nullptr;
    QWidget *statForm = nullptr;
    QWidget *wwInsForm = nullptr;
    QWidget *form1 = nullptr;
};

// Gives the program's pointer to each window and to the named controls of each that the pointer belongs
// on (found by objectName). A missing window or control is skipped; running it again changes nothing.
void applyProgramPointer(const PointerTargets &targets);

} // namespace ui
