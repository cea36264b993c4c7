// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/entrywindow.h"

#include "ui/sound/soundsink.h"
#include "ui/widgets/cp1251validator.h"
#include "ui/widgets/openmodal.h"
#include "ui/widgets/style.h"
#include "ui/windows/bpform.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

EntryWindow::EntryWindow(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent)
    : QDialog(parent), settings_(settings), bestPlayers_(bestPlayers), sound_(sound) {}

void EntryWindow::setGame(qint32 score, qint32 shots, qint32 seconds) {
    score_ = score;
    shots_ = shots;
    seconds_ = seconds;
}

void EntryWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormActivate();
}

void EntryWindow::FormActivate() {
    sound_.play(game::Sound::Crowd);
}

// There is no cancel: Escape does nothing, only the close box leaves without storing.
void EntryWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLineEdit *EntryWindow::addField(const char *name, int top, int maxLength, const QColor &colour) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(15, top, 231, 21);
    e->setMaxLength(maxLength);
    e->setFont(baseFont(true));
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, colour);
    e->setPalette(pal);
    e->setValidator(new Cp1251Validator(e));
    e->installEventFilter(this);
    return e;
}

// A field that gets the focus other than by a click selects its whole text, so that typing replaces it.
bool EntryWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            // After the field's own handling of the focus, which may place the caret.
            QMetaObject::invokeMethod(field, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void EntryWindow::showTableAndClose(int place) {
    bestPlayers_->markPlace(place);
    // Shown over this window, which goes away only once the table is closed.
    openModal(bestPlayers_, [this](int) { accept(); });
}

} // namespace ui
