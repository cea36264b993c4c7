// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/entrywindow.h"

class QLineEdit;

namespace ui {

// "Счет": asks a new champion's name and wise words.
class TWWInsForm : public EntryWindow {
    Q_OBJECT
public:
    TWWInsForm(records::Settings &settings, TBPForm *bestPlayers, std::function<void(game::Sound)> play,
               QWidget *parent = nullptr);

public slots:
    void FormCreate();
    void BitBtn1Click();

private:
    QLineEdit *edit1_, *edit2_;
};

} // namespace ui
