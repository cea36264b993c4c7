#pragma once

#include <QLabel>

namespace ui {

// A one-line text in yellow on black with no margins, which reports mouse moves and clicks.
class StaticText : public QLabel {
    Q_OBJECT
public:
    StaticText(const QString &text, const QFont &font, QWidget *parent = nullptr);

signals:
    void mouseMoved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool pressed_ = false;
};

} // namespace ui
