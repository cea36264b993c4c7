#include "ui/entrywindow.h"

#include "ui/bpform.h"
#include "ui/widgets/style.h"

#include <QKeyEvent>

namespace ui {

EntryWindow::EntryWindow(records::Settings &settings, TBPForm *bestPlayers,
                         std::function<void(game::Sound)> play, QWidget *parent)
    : QDialog(parent), settings_(settings), bestPlayers_(bestPlayers), play_(std::move(play)) {}

void EntryWindow::setGame(qint32 score, qint32 shots, qint32 seconds) {
    score_ = score;
    shots_ = shots;
    seconds_ = seconds;
}

void EntryWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormActivate();
}

void EntryWindow::FormActivate() {
    if (play_)
        play_(game::Sound::Crowd);
}

// There is no cancel: Escape does nothing, only the close box leaves without storing.
void EntryWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EntryWindow::showTableAndClose(int place) {
    bestPlayers_->markPlace(place);
    // Shown over this window, which goes away only once the table is closed.
    bestPlayers_->exec();
    accept();
}

} // namespace ui
