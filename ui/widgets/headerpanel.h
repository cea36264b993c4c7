// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// A panel with a left-to-right gradient from blue to sky blue, a soft bevel and a white bold caption
// near its top-left corner, as used for the pause notice.
class GradientHeaderPanel : public QWidget {
    Q_OBJECT
public:
    GradientHeaderPanel(QWidget *parent, QString caption);

    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString caption_;
};

} // namespace ui
