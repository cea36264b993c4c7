// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace ui {

// What a message box puts before the player.
struct BoxQuestion {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, escapeButton = QMessageBox::NoButton;
};

// Every message box of the program is shown through here (not called MessageBox, which the Windows
// headers define as a macro). Nothing but the showing changes: a test may queue the next answers, and
// each queued answer makes the next box answer at once without showing; `asked` sees the box at the
// moment it would have shown. A queued NoButton shows that box for real.
class MessageBoxes {
public:
    using Answer = QMessageBox::StandardButton;
    using Asked = std::function<void(const BoxQuestion &)>;
    using Done = std::function<void(Answer)>;

    // Takes `box` over and shows it modal to the whole program, without waiting; `done` gets the standard
    // button that closed it (the escape button for the close box), and the box is deleted. A box that
    // comes while another is up waits for its turn, so that they come one by one, in order.
    static void open(QMessageBox *box, Done done = {});
    // Runs `then` once no box is up or waiting: at once when none is; not at all once `context` is gone.
    static void whenClosed(QObject *context, std::function<void()> then);
    // Whether a box is up or waiting for its turn.
    static bool anyUp();

    static void setNextAnswer(Answer answer, Asked asked = {});
    static int queuedAnswers();
    static void clearNextAnswers();
    // Takes the boxes that come while no answer is queued, instead of showing them; NoButton shows.
    static void setUnqueued(std::function<Answer(const BoxQuestion &)> handler);

    // What `box` puts before the player, read from the box itself.
    static BoxQuestion questionOf(const QMessageBox &box);
};

} // namespace ui
