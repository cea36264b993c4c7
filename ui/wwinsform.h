#pragma once

#include "game/types.h"
#include "records/settings.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace ui {

class TBPForm;

// "Счет": asks a new champion's name and wise words.
class TWWInsForm : public QDialog {
    Q_OBJECT
public:
    TWWInsForm(records::Settings &settings, TBPForm *bestPlayers, std::function<void(game::Sound)> play,
               QWidget *parent = nullptr);

    // The finished game that OK stores.
    void setGame(qint32 score, qint32 shots, qint32 seconds);

public slots:
    void FormCreate();
    void FormActivate();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    records::Settings &settings_;
    TBPForm *bestPlayers_;
    std::function<void(game::Sound)> play_;
    QLineEdit *edit1_, *edit2_;
    qint32 score_ = 0, shots_ = 0, seconds_ = 0;
};

} // namespace ui
