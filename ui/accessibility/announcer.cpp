// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

QAccessibleInterface *noticeFactory(const QString &, QObject *object) {
    if (auto *w = qobject_cast<Notice *>(object))
        return new QAccessibleWidget(w, QAccessible::Notification);
    if (auto *w = qobject_cast<NoticeArea *>(object))
        return new QAccessibleWidget(w, QAccessible::StatusBar);
    return nullptr;
}

// The factory goes in before the first notice exists, as the first interface asked for a widget
// is kept for its whole life.
QWidget *installingFactory(QWidget *parent) {
    static const bool installed = (QAccessible::installFactory(&noticeFactory), true);
    Q_UNUSED(installed);
    return parent;
}

} // namespace

Notice::Notice(QWidget *parent) : QWidget(installingFactory(parent)) {
    setObjectName(QStringLiteral("Notice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

NoticeArea::NoticeArea(QWidget *parent) : QWidget(installingFactory(parent)) {
    setObjectName(QStringLiteral("NoticeArea"));
    setAccessibleName(QStringLiteral("Сообщения"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    show(); // with its window, also one already on the screen
}

Announcer::Announcer(QWidget *parent) : QObject(parent) {
    auto *area = new NoticeArea(parent);
    for (Notice *&n : notices_)
        n = new Notice(area);
}

void Announcer::sayIn(QWidget *window, const QString &text) {
    auto *announcer = window->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(window);
    announcer->say(text);
}

void Announcer::say(const QString &text) {
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    // The same news twice in a row within a moment is one event reported twice, not two.
    if (text == last_ && sinceLast_.isValid() && sinceLast_.elapsed() < 500)
        return;
    last_ = text;
    sinceLast_.start();
    Notice *n = notices_[next_];
    next_ = (next_ + 1) % notices_.size();
    n->hide();
    n->setAccessibleName(text);
    n->show();
    n->hide();
}

} // namespace ui
