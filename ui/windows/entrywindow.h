// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "records/settings.h"

#include "ui/widgets/deferredcontents.h"

#include <QColor>
#include <QDialog>

class QLineEdit;

namespace ui {

class SoundSink;
class TBPForm;

// What the two record entry windows share: the finished game they store, the crowd's cheer each
// time one opens (through the sound option), and no way out but OK or the close box.
class EntryWindow : public QDialog {
    Q_OBJECT
public:
    EntryWindow(records::Settings &settings, TBPForm *bestPlayers, SoundSink &sound, QWidget *parent);

    // The finished game that OK stores.
    void setGame(qint32 score, qint32 shots, qint32 seconds);

public slots:
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A bold one-line field at left 15 of the given length, keeping only what the settings file can store.
    QLineEdit *addField(const char *name, int top, int maxLength, const QColor &colour);
    // Marks `place` and shows the best players table over this window, then closes this one.
    void showTableAndClose(int place);

    records::Settings &settings_;
    qint32 score_ = 0, shots_ = 0, seconds_ = 0;

private:
    TBPForm *bestPlayers_;
    SoundSink &sound_;
};

} // namespace ui
