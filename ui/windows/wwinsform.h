// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/entrywindow.h"

class QLineEdit;

namespace ui {

// "Счет": asks a new champion's name and wise words.
class TWWInsForm : public EntryWindow {
    Q_OBJECT
public:
    TWWInsForm(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent = nullptr,
               Contents contents = Contents::Now);
    // The controls (and, for the entry windows, the creation handler); the constructor makes them unless
    // told to leave them to the window's owner, which then calls this once.
    void buildContents();

public slots:
    void FormCreate();
    void BitBtn1Click();

private:
    QLineEdit *edit1_ = nullptr, *edit2_ = nullptr;
};

} // namespace ui
