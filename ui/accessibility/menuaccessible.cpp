// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility/menuaccessible.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// Where the letter marked by '&' lies in a caption ("&&" is a drawn '&'), or -1.
qsizetype mnemonicAt(const QString &caption) {
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        if (caption.at(i + 1) != QLatin1Char('&'))
            return i + 1;
    }
    return -1;
}

// The caption as drawn: without the mark of its mnemonic, "&&" as one '&'.
QString drawnCaption(const QString &caption) {
    QString drawn = caption;
    if (const qsizetype at = mnemonicAt(caption); at > 0)
        drawn.remove(at - 1, 1);
    return drawn.replace(QLatin1String("&&"), QLatin1String("&"));
}

// Alt and the marked letter, as the toolkit's descriptions write a mnemonic; empty without one.
QString mnemonicKeys(const QString &caption) {
    const qsizetype at = mnemonicAt(caption);
    return at < 0 ? QString() : QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption.at(at);
}

} // namespace

MenuItemAccessible::MenuItemAccessible(QMenu *owner, QAction *action) : action_(action), owner_(owner) {}

QAccessibleInterface *MenuItemAccessible::factory(const QString &, QObject *object) {
    auto *action = qobject_cast<QAction *>(object);
    if (!action)
        return nullptr;
    // A menu of the bar's may also lie in the menu of those the bar once had no room for, which keeps
    // them after they fit again: it is still the bar's item.
    const auto holders = action->associatedObjects();
    if (std::any_of(holders.begin(), holders.end(), [](QObject *o) { return qobject_cast<QMenuBar *>(o); }))
        return nullptr;
    for (QObject *holder : holders) {
        if (auto *menu = qobject_cast<QMenu *>(holder); menu && menu->actions().contains(action))
            return new MenuItemAccessible(menu, action);
    }
    return nullptr;
}

void MenuItemAccessible::install() {
    static const bool installed = (QAccessible::installFactory(&MenuItemAccessible::factory), true);
    Q_UNUSED(installed);
}

bool MenuItemAccessible::isValid() const {
    return action_ && owner_;
}

QObject *MenuItemAccessible::object() const {
    return action_;
}

QWindow *MenuItemAccessible::window() const {
    if (!owner_)
        return nullptr;
    // The menu's own window, else the nearest one it is drawn in.
    if (QWindow *w = owner_->windowHandle())
        return w;
    if (QWidget *native = owner_->nativeParentWidget(); native && native->windowHandle())
        return native->windowHandle();
    return owner_->window()->windowHandle();
}

QAccessibleInterface *MenuItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(owner_.data());
}

QAccessibleInterface *MenuItemAccessible::child(int index) const {
    if (index == 0 && action_->menu())
        return QAccessible::queryAccessibleInterface(action_->menu());
    return nullptr;
}

int MenuItemAccessible::childCount() const {
    return action_->menu() ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface *child) const {
    if (child && child->role() == QAccessible::PopupMenu && child->object() == action_->menu())
        return 0;
    return -1;
}

QAccessibleInterface *MenuItemAccessible::childAt(int x, int y) const {
    for (int i = childCount() - 1; i >= 0; --i) {
        if (QAccessibleInterface *c = child(i); c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QString MenuItemAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return drawnCaption(action_->text());
    case QAccessible::Accelerator:
        return action_->shortcut().isEmpty() ? mnemonicKeys(action_->text()) : action_->shortcut().toString();
    default:
        return QString();
    }
}

void MenuItemAccessible::setText(QAccessible::Text, const QString &) {}

QRect MenuItemAccessible::rect() const {
    if (!owner_)
        return QRect();
    return owner_->actionGeometry(action_).translated(owner_->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuItemAccessible::role() const {
    return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State s;
    if (const QMenu *owner = owner_.data()) {
        if (!owner->testAttribute(Qt::WA_WState_Visible) || !action_->isVisible())
            s.invisible = true;
        if (owner->activeAction() == action_)
            s.focused = true;
        if (owner->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            s.hotTracked = true;
    }
    if (action_->isSeparator() || !action_->isEnabled())
        s.disabled = true;
    if (action_->isChecked())
        s.checked = true;
    if (action_->isCheckable())
        s.checkable = true;
    return s;
}

void *MenuItemAccessible::interface_cast(QAccessible::InterfaceType t) {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
    if (!action_ || action_->isSeparator())
        return {};
    return {action_->menu() ? showMenuAction() : pressAction()};
}

void MenuItemAccessible::doAction(const QString &actionName) {
    if (!action_->isEnabled())
        return;
    if (actionName == pressAction()) {
        action_->trigger();
    } else if (actionName == showMenuAction() && owner_) {
        if (action_->menu() && action_->menu()->isVisible())
            action_->menu()->hide();
        else
            owner_->setActiveAction(action_);
    }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString &actionName) const {
    // Without a shortcut nothing: the bridge then gives the accelerator text, the mnemonic, as before.
    if (!action_ || action_->shortcut().isEmpty() || actionName != pressAction())
        return {};
    return {mnemonicKeys(action_->text()), QString(), action_->shortcut().toString()};
}

} // namespace ui
