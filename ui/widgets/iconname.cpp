// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/iconname.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "ui/platform/windowsystem.h"

namespace ui {

namespace {

class IconName : public QObject {
public:
    explicit IconName(QWidget *window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::IconTextChange))
            setClassicIconName(window_);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
};

} // namespace

void publishIconName(QWidget *window) {
    new IconName(window);
    setClassicIconName(window);
}

} // namespace ui
