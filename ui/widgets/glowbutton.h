// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace ui {

// A glossy push button with three looks: at rest a white face with a grey border, under the mouse a
// light-blue gradient face with a blue border, pressed a deeper blue face with a navy border.
class GlowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Normal, Hot, Down };

    explicit GlowButton(const QString &text, QWidget *parent = nullptr);

    Look look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    bool hot_ = false;
};

} // namespace ui
