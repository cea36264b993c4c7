// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/settings.h"
#include "ui/widgets/deferredcontents.h"

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace ui {

// "Лучшие игроки": the five best games under the champion's wise words, with a reset.
class TBPForm : public QDialog {
    Q_OBJECT
public:
    explicit TBPForm(records::Settings &settings, QWidget *parent = nullptr,
                     Contents contents = Contents::Now);
    // The controls; the constructor makes them unless told to leave them to the window's owner, which then
    // calls this once. What reads or marks the places builds them first.
    void buildContents();

    // Every place label back to the button-text colour, then place 1..5 red; 0 marks none.
    void markPlace(int place);
    QColor placeColour(int place) const;

public slots:
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setPlaceColour(int index, const QColor &colour);

    records::Settings &settings_;
    QFrame *panel_ = nullptr;
    QLabel *wowUpper_ = nullptr, *wowLower_ = nullptr;
    std::array<QLabel *, 5> places_{}, names_{}, shots_{}, times_{}, scores_{};
    int marked_ = 0; // the place in red, 0 for none
    QLabel *newPlace_ = nullptr;
    QPushButton *ok_ = nullptr;
};

} // namespace ui
