// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/types.h"
#include "ui/widgets/deferredcontents.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

// The results of a multi-player game: the players' names and pairs, from the most pairs to the fewest.
class TMultiEndForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultiEndForm(QWidget *parent = nullptr, Contents contents = Contents::Now);
    // The controls; the constructor makes them unless told to leave them to the window's owner, which then
    // calls this once. Setting or reading the results builds them first.
    void buildContents();

    // Replaces the lines of NameList and ScoreList with the ranking's entries, in the ranking's order.
    void setResults(const game::Ranking &ranking);
    // What a screen reader says as the window opens: the ranking, the winner first.
    QString rankingText() const;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *nameList_ = nullptr;
    QListWidget *scoreList_ = nullptr;
    QPushButton *ok_ = nullptr;
    QLabel *ranking_ = nullptr;
};

} // namespace ui
