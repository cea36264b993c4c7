#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace ui {

// The results of a multi-player game: the players' names and pairs, from the most pairs to the fewest.
class TMultiEndForm : public QDialog {
    Q_OBJECT
public:
    explicit TMultiEndForm(QWidget *parent = nullptr);

    // Empties NameList and ScoreList.
    void clearLists();
    // Enters a player behind everyone with as many pairs or more; both lists always stay the same length.
    void InsertResult(const QString &name, int pairs);

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QListWidget *nameList_ = nullptr;
    QListWidget *scoreList_ = nullptr;
    QPushButton *ok_ = nullptr;
};

} // namespace ui
