// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/deferredcontents.h"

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
    explicit TQHelpForm(QWidget *parent = nullptr, Contents contents = Contents::Now);
    // The pages, the gradient and the OK button; the constructor makes them unless told to leave them to
    // the window's owner, which then calls this once.
    void buildContents();

    // The lines of each page's text, in the order of the tabs.
    static QStringList generalLines();
    static QStringList onePlayerLines();
    static QStringList manyPlayersLines();

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *) override;

private:
    QTabWidget *PageControl1 = nullptr;
    Gradient *JvGradient1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    bool opened_ = false;
};

} // namespace ui
