// SPDX-License-Identifier: GPL-3.0-or-later
// The menus' items as assistive technology finds them: each shortcut among the item's key bindings, where
// readers look for it, and everything else as the toolkit's own description of an item tells it. The bus
// itself is checked by tests/a11y.
#include "ui/accessibility/menuaccessible.h"
#include "ui/app/startup.h"
#include "ui/support/modal.h"
#include "ui/windows/mainform.h"

#include <QAccessible>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cstring>

using ui::Program;

namespace {

// An item as readers reach it: through its menu (or the bar), as the bridges and the menus' events do.
QAccessibleInterface *itemOf(QWidget *holder, QAction *action) {
    QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(holder);
    return parent ? parent->child(int(holder->actions().indexOf(action))) : nullptr;
}

// What the AT-SPI bridge answers to GetKeyBinding for the item's first action: its bindings joined by ';',
// or its accelerator text when it has none.
QString keyBindingOnTheBus(QAccessibleInterface *item) {
    QAccessibleActionInterface *actions = item->actionInterface();
    if (!actions || actions->actionNames().isEmpty())
        return QString();
    const QStringList bindings = actions->keyBindingsForAction(actions->actionNames().constFirst());
    return bindings.isEmpty() ? item->text(QAccessible::Accelerator) : bindings.join(QLatin1Char(';'));
}

// The shortcut a reader over AT-SPI says after an item's name: the third of "mnemonic;path;shortcut", the
// second of two fields, nothing of one.
QString shortcutReadersSay(const QString &binding) {
    const QStringList fields = binding.split(QLatin1Char(';'));
    if (fields.size() == 3)
        return fields.at(2);
    return fields.size() == 2 ? fields.at(1) : QString();
}

QString nameOf(QAccessibleInterface *iface) {
    if (!iface)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2").arg(iface->object() ? iface->object()->objectName() : QStringLiteral("?"),
                                       iface->text(QAccessible::Name));
}

// Everything an item tells, but its key bindings.
QStringList described(QAccessibleInterface *item) {
    quint64 state = 0;
    const QAccessible::State s = item->state();
    static_assert(sizeof(s) == sizeof(state));
    std::memcpy(&state, &s, sizeof(state));
    QStringList d;
    d << QStringLiteral("valid %1").arg(item->isValid()) << QStringLiteral("role %1").arg(item->role())
      << QStringLiteral("state %1").arg(state, 0, 16);
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                QAccessible::Help, QAccessible::Accelerator})
        d << QStringLiteral("text %1: %2").arg(int(t)).arg(item->text(t));
    const QRect r = item->rect();
    d << QStringLiteral("rect %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    d << QStringLiteral("window %1")
             .arg(item->window() ? item->window()->objectName() + QLatin1Char(' ') +
                                       QString::number(quintptr(item->window()), 16)
                                 : QStringLiteral("none"));
    d << QStringLiteral("parent %1").arg(nameOf(item->parent()));
    d << QStringLiteral("index in parent %1").arg(item->parent() ? item->parent()->indexOfChild(item) : -2);
    d << QStringLiteral("children %1, first %2").arg(item->childCount()).arg(nameOf(item->child(0)));
    if (QAccessibleInterface *sub = item->child(0))
        d << QStringLiteral("index of the submenu %1").arg(item->indexOfChild(sub));
    d << QStringLiteral("at its centre %1").arg(nameOf(item->childAt(r.center().x(), r.center().y())));
    QAccessibleActionInterface *actions = item->actionInterface();
    d << QStringLiteral("actions %1")
             .arg(actions ? actions->actionNames().join(QLatin1Char(',')) : QStringLiteral("none"));
    return d;
}

} // namespace

class MenuAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::initApplication(*qApp); }
    void init() { program = std::make_unique<Program>(); }
    void cleanup() {
        testsupport::verifyModals();
        program.reset();
    }

    void shortcutIsReadAfterTheName_data();
    void shortcutIsReadAfterTheName();
    void itemTellsAllElseAsTheToolkitsOwn_data();
    void itemTellsAllElseAsTheToolkitsOwn();
    void pressingAndOpeningByReader();
    void barItemsStayInTheBar();

private:
    std::unique_ptr<Program> program;
};

void MenuAccessibleTest::shortcutIsReadAfterTheName_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QString>("said");
    QTest::newRow("new game") << "Game1"
                              << "New1"
                              << ";;F2"
                              << "F2";
    QTest::newRow("pause") << "Game1"
                           << "Pause1"
                           << ";;F3"
                           << "F3";
    QTest::newRow("help") << "Help1"
                          << "QuickHelp1"
                          << ";;F1"
                          << "F1";
    // Without a shortcut nothing is said after the name, as before.
    QTest::newRow("best players") << "Game1"
                                  << "BestPlayers1"
                                  << ""
                                  << "";
    QTest::newRow("sound") << "Options1"
                           << "Sound1"
                           << ""
                           << "";
    QTest::newRow("one player") << "Players1"
                                << "One1"
                                << ""
                                << "";
    QTest::newRow("about") << "Help1"
                           << "About1"
                           << ""
                           << "";
    // The bar's menus keep their mnemonics as the toolkit gives them.
    QTest::newRow("game menu") << "MainMenu1"
                               << "Game1"
                               << "Alt+И"
                               << "";
    QTest::newRow("options menu") << "MainMenu1"
                                  << "Options1"
                                  << "Alt+О"
                                  << "";
    QTest::newRow("help menu") << "MainMenu1"
                               << "Help1"
                               << "Alt+П"
                               << "";
}

void MenuAccessibleTest::shortcutIsReadAfterTheName() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, binding);
    QFETCH(QString, said);
    ui::TMainForm *main = program->MainForm;
    auto *holder = main->findChild<QWidget *>(menu);
    QVERIFY(holder);
    QAction *action = main->findChild<QAction *>(item);
    if (auto *sub = main->findChild<QMenu *>(item))
        action = sub->menuAction();
    QVERIFY(action);
    QAccessibleInterface *iface = itemOf(holder, action);
    QVERIFY(iface);
    QCOMPARE(keyBindingOnTheBus(iface), binding);
    QCOMPARE(shortcutReadersSay(keyBindingOnTheBus(iface)), said);
    // The name is the drawn caption, without the shortcut.
    QCOMPARE(iface->text(QAccessible::Name), QString(action->text()).remove(QLatin1Char('&')));
    // Windows readers read the shortcut from the accelerator text, which stays the toolkit's.
    QCOMPARE(iface->text(QAccessible::Accelerator),
             action->shortcut().isEmpty() ? binding : action->shortcut().toString());
}

void MenuAccessibleTest::itemTellsAllElseAsTheToolkitsOwn_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("active");
    QTest::newRow("game") << "Game1" << 0;
    QTest::newRow("game, on the pause") << "Game1" << 1;
    QTest::newRow("options") << "Options1" << 2;
    QTest::newRow("players") << "Players1" << 1;
    QTest::newRow("help") << "Help1" << 2;
    QTest::newRow("hidden") << "Game1" << -1;
    // Captions and states the game's menus do not have, each as the toolkit tells it.
    QTest::newRow("captions") << "" << 0;
}

// Each item's description is ours, and tells everything the toolkit's own tells of the same item:
// the toolkit's is made beside it for the comparison.
void MenuAccessibleTest::itemTellsAllElseAsTheToolkitsOwn() {
    QFETCH(QString, menu);
    QFETCH(int, active);
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QMenu own(main);
    QMenu *shown = menu.isEmpty() ? &own : main->findChild<QMenu *>(menu);
    QVERIFY(shown);
    if (menu.isEmpty()) {
        own.setObjectName(QStringLiteral("Captions"));
        own.addAction(QStringLiteral("&Открыть"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        own.addAction(QStringLiteral("Свет && тень"));
        own.addAction(QStringLiteral("&&&Да, &два"))->setEnabled(false);
        own.addAction(QStringLiteral("Конец &"))->setVisible(false);
        own.addSeparator();
        QAction *check = own.addAction(QStringLiteral("Флажок"));
        check->setCheckable(true);
        check->setChecked(true);
        own.addMenu(QStringLiteral("&Ещё"))->addAction(QStringLiteral("Пусто"));
    }
    if (active >= 0) {
        shown->popup(main->geometry().center());
        QTRY_VERIFY(shown->isVisible());
        shown->setActiveAction(shown->actions().at(active));
    }
    const QList<QAction *> actions = shown->actions();
    for (QAction *action : actions) {
        const QByteArray what = (shown->objectName() + QLatin1Char(' ') + action->text()).toUtf8();
        QAccessibleInterface *ours = itemOf(shown, action);
        QVERIFY2(dynamic_cast<ui::MenuItemAccessible *>(ours), what);
        const QStringList told = described(ours);
        // The toolkit's own, made once ours is gone and while the factory is out.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(ours));
        QAccessible::removeFactory(&ui::MenuItemAccessible::factory);
        QAccessibleInterface *toolkits = itemOf(shown, action);
        QAccessible::installFactory(&ui::MenuItemAccessible::factory);
        QVERIFY2(toolkits && !dynamic_cast<ui::MenuItemAccessible *>(toolkits), what);
        const QStringList toolkitTold = described(toolkits);
        const QString toolkitAccelerator = toolkits->text(QAccessible::Accelerator);
        QAccessibleActionInterface *toolkitActions = toolkits->actionInterface();
        const QStringList toolkitBindings =
            toolkitActions && !toolkitActions->actionNames().isEmpty()
                ? toolkitActions->keyBindingsForAction(toolkitActions->actionNames().constFirst())
                : QStringList();
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(toolkits));
        QCOMPARE(told, toolkitTold);
        // The toolkit's item has no bindings; ours, only for a shortcut.
        QVERIFY2(toolkitBindings.isEmpty(), what);
        QAccessibleInterface *again = itemOf(shown, action);
        QVERIFY2(dynamic_cast<ui::MenuItemAccessible *>(again), what);
        const QString binding = keyBindingOnTheBus(again);
        if (action->shortcut().isEmpty())
            QCOMPARE(binding, toolkitAccelerator);
        else
            QCOMPARE(shortcutReadersSay(binding), action->shortcut().toString());
    }
    if (menu.isEmpty())
        QCOMPARE(keyBindingOnTheBus(itemOf(&own, actions.first())), QStringLiteral("Alt+О;;Ctrl+O"));
    shown->hide();
}

// A reader presses an item and opens a submenu through the item's actions, as through the toolkit's.
void MenuAccessibleTest::pressingAndOpeningByReader() {
    ui::TMainForm *main = program->MainForm;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    auto *options = main->findChild<QMenu *>("Options1");
    auto *players = main->findChild<QMenu *>("Players1");
    auto *sound = main->findChild<QAction *>("Sound1");
    QVERIFY(options && players && sound);
    const bool on = sound->isChecked();
    QAccessibleInterface *item = itemOf(options, sound);
    QCOMPARE(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(sound->isChecked(), !on);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(sound->isChecked(), on);

    options->popup(main->geometry().center());
    QTRY_VERIFY(options->isVisible());
    QAccessibleInterface *sub = itemOf(options, players->menuAction());
    QCOMPARE(sub->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::showMenuAction()});
    sub->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QCOMPARE(options->activeAction(), players->menuAction());
    QTRY_VERIFY(players->isVisible());
    sub->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!players->isVisible());
    options->hide();
}

// A bar too narrow for its menus puts the last ones in a menu of its own, and keeps them there once they
// fit again: their items still lie in the bar, as the toolkit's own items say.
void MenuAccessibleTest::barItemsStayInTheBar() {
    QMainWindow window;
    QMenuBar *bar = window.menuBar();
    for (const char *title : {"&Игра", "&Опции", "&Вид", "&Окно", "&Помощь"})
        bar->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Пункт"));
    window.resize(60, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<QAction *> actions = bar->actions();
    QTRY_VERIFY(!bar->actionGeometry(actions.last()).isValid() ||
                !bar->rect().contains(bar->actionGeometry(actions.last())));
    const auto overflow = bar->findChildren<QMenu *>();
    QVERIFY(std::any_of(overflow.begin(), overflow.end(),
                        [&](QMenu *m) { return m->actions().contains(actions.last()); }));
    window.resize(800, 80);
    QTRY_VERIFY(bar->rect().contains(bar->actionGeometry(actions.last())));
    for (QAction *action : actions) {
        QAccessibleInterface *item = itemOf(bar, action);
        QVERIFY2(item && item->parent() && item->parent()->object() == bar, qPrintable(action->text()));
        QCOMPARE(item->rect(), bar->actionGeometry(action).translated(bar->mapToGlobal(QPoint(0, 0))));
    }
}

QTEST_MAIN(MenuAccessibleTest)
#include "tst_menuaccessible.moc"
