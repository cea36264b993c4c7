// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/entrywindow.h"

class QLineEdit;

namespace ui {

// "Очки": asks the name of a game that earned a place from 2 to 5.
class TBPInsForm : public EntryWindow {
    Q_OBJECT
public:
    TBPInsForm(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent = nullptr,
               Contents contents = Contents::Now);
    // The controls (and, for the entry windows, the creation handler); the constructor makes them unless
    // told to leave them to the window's owner, which then calls this once.
    void buildContents();

public slots:
    void FormCreate();
    void BitBtn1Click();

private:
    QLineEdit *edit1_ = nullptr;
};

} // namespace ui
