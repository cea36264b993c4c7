#include "ui/widgets/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

QAccessibleInterface *announcerFactory(const QString &, QObject *object) {
    if (auto *w = qobject_cast<Announcer *>(object))
        return new QAccessibleWidget(w, QAccessible::Notification);
    return nullptr;
}

// The factory goes in before the first announcer exists, as the first interface asked for a widget
// is kept for its whole life.
QWidget *installingFactory(QWidget *parent) {
    static const bool installed = (QAccessible::installFactory(&announcerFactory), true);
    Q_UNUSED(installed);
    return parent;
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(installingFactory(parent)) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::say(const QString &text) {
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    // The same news twice in a row within a moment is one event reported twice, not two.
    if (text == accessibleName() && sinceLast_.isValid() && sinceLast_.elapsed() < 500)
        return;
    sinceLast_.start();
    // Hidden first, so that the same text said twice still appears anew.
    hide();
    setAccessibleName(text);
    show();
    hide();
}

} // namespace ui
