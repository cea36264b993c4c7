// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QPointer>

class QAction;
class QMenu;

namespace ui {

// An item of a drop-down menu as assistive technology sees it: everything the toolkit's own description
// tells (name, role, states, place, window, its submenu, its press), and besides the item's shortcut
// among its key bindings, where readers look for it. The toolkit's own item has no key bindings: its
// AT-SPI bridge then passes the shortcut on as the only binding, which readers take for the keys that
// lead to the item through the menus, not for its shortcut, and do not say. Readers over AT-SPI read
// the bindings as "mnemonic;keys through the menus;shortcut"; the Windows bridge reads the shortcut from
// the accelerator text, which stays as it was.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu *owner, QAction *action);

    // For QAccessible::installFactory: answers for every action placed in a QMenu (its items and its
    // submenus' items); the menu bar's own items stay the toolkit's.
    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // Installs the factory once. An item's description, once made, is kept for the action's whole
    // life: this goes in before the first menu is filled.
    static void install();

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QAction> action_;
    QPointer<QMenu> owner_;
};

} // namespace ui
