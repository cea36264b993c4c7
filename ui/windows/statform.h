// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"

#include "ui/widgets/deferredcontents.h"

#include <QDialog>

class QSpinBox;

namespace ui {

// "Статистика": the number of finished games and the averages per game, with a reset.
class TStatForm : public QDialog {
    Q_OBJECT
public:
    explicit TStatForm(records::Settings &settings, QWidget *parent = nullptr,
                       Contents contents = Contents::Now);
    // The controls (and, for the entry windows, the creation handler); the constructor makes them unless
    // told to leave them to the window's owner, which then calls this once.
    void buildContents();

public slots:
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    records::Settings &settings_;
    QSpinBox *neGames_ = nullptr, *neSeconds_ = nullptr, *neShots_ = nullptr, *neScore_ = nullptr;
};

} // namespace ui
