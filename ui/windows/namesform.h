// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "ui/widgets/deferredcontents.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The window in which the players of a multi-player game type their names. It is created once, so
// whatever was typed is offered again at the next game.
class TNamesForm : public QDialog {
    Q_OBJECT
public:
    explicit TNamesForm(QWidget *parent = nullptr, Contents contents = Contents::Now);
    // The controls; the constructor makes them unless told to leave them to the window's owner, which
    // then calls this once.
    void buildContents();

    // Opens the window modally for `playerCount` players and returns; `then` runs once it has closed.
    // OK copies all four fields into `names`, which must last until then; any other way of closing
    // leaves `names` as they were.
    void askNames(int playerCount, game::PlayerNames &names, std::function<void()> then = {});

public slots:
    void FormActivate();
    void BitBtn1Click();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int playerCount_ = 1;
    game::PlayerNames *names_ = nullptr; // only set while askNames waits in the window
    std::array<QLabel *, 4> labels_{};
    std::array<QLineEdit *, 4> edits_{};
    QPushButton *okButton_ = nullptr;
};

} // namespace ui
