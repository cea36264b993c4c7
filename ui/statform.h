// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"

#include <QDialog>

class QSpinBox;

namespace ui {

// "Статистика": the number of finished games and the averages per game, with a reset.
class TStatForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatForm(records::Settings &settings, QWidget *parent = nullptr);

public slots:
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    records::Settings &settings_;
    QSpinBox *neGames_, *neSeconds_, *neShots_, *neScore_;
};

} // namespace ui
