// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;

namespace ui {

class Gradient;

// The quick help: three pages of rules and hints. It is created once, so the page last shown is the
// one it opens on next time; the very first time it opens on the multi-player page.
class TQHelpForm : public QDialog {
    Q_OBJECT
public:
    explicit TQHelpForm(QWidget *parent = nullptr);

    // The lines of each page's text, in the order of the tabs.
    static QStringList generalLines();
    static QStringList onePlayerLines();
    static QStringList manyPlayersLines();

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *) override;

private:
    QTabWidget *PageControl1;
    Gradient *JvGradient1;
    QPushButton *BitBtn1;
    bool opened_ = false;
};

} // namespace ui
