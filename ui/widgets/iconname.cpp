// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/iconname.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "ui/widgets/x11.h"

namespace ui {

namespace {

void setClassicName(QWidget *window) {
#ifdef ZAPOMNIK_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // The classic property holds Latin-1 text; a name it cannot hold is left to the standard one.
    const QString name = window->windowIconText();
    if (name.isEmpty() || QString::fromLatin1(name.toLatin1()) != name)
        return;
    const QByteArray latin1 = name.toLatin1();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, uint32_t(latin1.size()), latin1.constData());
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}

class IconName : public QObject {
public:
    explicit IconName(QWidget *window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::IconTextChange))
            setClassicName(window_);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *window_;
};

} // namespace

void publishIconName(QWidget *window) {
    new IconName(window);
    setClassicName(window);
}

} // namespace ui
