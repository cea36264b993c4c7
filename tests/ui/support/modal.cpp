// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace testsupport {

namespace {

QStringList &failures() {
    static QStringList list;
    return list;
}

// The texts of the boxes expected and not yet come, in order.
QStringList &expectedBoxes() {
    static QStringList list;
    return list;
}

QString describe(const ui::BoxQuestion &q) {
    return QStringLiteral("«%1» titled «%2»").arg(q.text, q.title);
}

// The answer that a box gets when it is not the one expected: its escape button, else its only one.
QMessageBox::StandardButton wayOut(const ui::BoxQuestion &q) {
    if (q.escapeButton != QMessageBox::NoButton)
        return q.escapeButton;
    if (q.buttons & QMessageBox::No)
        return QMessageBox::No;
    if (q.buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    return QMessageBox::Ok;
}

// Takes the first expected box off the list, and whether `q` is it.
bool cameAsExpected(const QString &text, const ui::BoxQuestion &q) {
    if (!expectedBoxes().isEmpty())
        expectedBoxes().removeFirst();
    if (q.text == text)
        return true;
    failures() << QStringLiteral("expected the box «%1», came %2").arg(text, describe(q));
    return false;
}

// How many boxes a test has let through the seam to show for real.
int &realBoxesLetThrough() {
    static int count = 0;
    return count;
}

// Catches, as it shows, a message box that came past the seam, and takes it away so that the test
// goes on to report it.
class BoxesPastTheSeam : public QObject {
protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Show)
            return false;
        auto *box = qobject_cast<QMessageBox *>(o);
        if (!box)
            return false;
        if (realBoxesLetThrough() > 0) {
            --realBoxesLetThrough();
            return false;
        }
        failures() << QStringLiteral("a box came past the seam: %1")
                          .arg(describe(ui::MessageBoxes::questionOf(*box)));
        QPointer<QMessageBox> shown(box);
        QTimer::singleShot(0, box, [shown] {
            QMessageBox *still = shown.data();
            if (!still)
                return;
            if (QAbstractButton *out = still->escapeButton())
                out->click();
            else
                still->done(QMessageBox::Cancel);
        });
        return false;
    }
};

// From the start of the application: a box that no test expected is not shown but taken the way out
// (it cannot hang the test), and one that is shown without the seam is closed; both fail the test.
void catchStrayBoxes() {
    ui::MessageBoxes::setUnqueued([](const ui::BoxQuestion &q) {
        failures() << QStringLiteral("a box no test expected came: %1").arg(describe(q));
        return wayOut(q);
    });
    auto *guard = new BoxesPastTheSeam;
    guard->setParent(qApp);
    qApp->installEventFilter(guard);
}
Q_COREAPP_STARTUP_FUNCTION(catchStrayBoxes)

struct Watch {
    QString what;
    std::function<bool(QWidget *)> wanted;
    std::function<void(QWidget *)> action;
    bool done = false;      // its window came
    bool acted = false;     // and its action has run
    bool cancelled = false; // its test is over
};

QList<std::shared_ptr<Watch>> &watches() {
    static QList<std::shared_ptr<Watch>> list;
    return list;
}

std::function<void(QWidget *)> &unwatched() {
    static std::function<void(QWidget *)> handler;
    return handler;
}

void closeModalWindow(QWidget *modal);

// Hands each modal window, as it shows, to the oldest watch still waiting. The program opens its
// windows without waiting for them, so the window is there once the call that opened it returns; the
// action runs from the event loop just after the showing, as a player's would.
class ModalWindowsShowing : public QObject {
protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow() || w->windowModality() == Qt::NonModal)
            return false;
        std::shared_ptr<Watch> watch;
        for (const auto &each : watches())
            if (!each->done && !each->cancelled) {
                watch = each;
                break;
            }
        if (!watch) {
            if (unwatched()) {
                QPointer<QWidget> modal(w);
                QTimer::singleShot(0, qApp, [modal] {
                    QWidget *still = modal.data();
                    if (still && still->isVisible() && unwatched())
                        unwatched()(still);
                });
            }
            return false;
        }
        watch->done = true;
        QPointer<QWidget> modal(w);
        QTimer::singleShot(0, qApp, [watch, modal] {
            watch->acted = true;
            if (!modal || watch->cancelled)
                return;
            if (watch->wanted(modal)) {
                watch->action(modal);
            } else {
                QString came =
                    modal->objectName() + QStringLiteral(" «") + modal->windowTitle() + QStringLiteral("»");
                if (auto *box = qobject_cast<QMessageBox *>(modal.data()))
                    came += QStringLiteral(" reading «") + box->text() + QStringLiteral("»");
                failures() << QStringLiteral("expected %1, came %2").arg(watch->what, came);
                closeModalWindow(modal);
            }
        });
        return false;
    }
};

void watchModalWindows() {
    auto *watcher = new ModalWindowsShowing;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}
Q_COREAPP_STARTUP_FUNCTION(watchModalWindows)

void closeModalWindow(QWidget *modal) {
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

void closeModal(QWidget *modal) {
    closeModalWindow(modal);
}

void onUnwatchedModal(std::function<void(QWidget *)> stray) {
    unwatched() = std::move(stray);
}

void answerNextBox(QMessageBox::StandardButton answer, const QString &text, ui::MessageBoxes::Asked asked) {
    expectedBoxes() << text;
    ui::MessageBoxes::setNextAnswer(answer, [text, answer, asked](const ui::BoxQuestion &q) {
        if (!cameAsExpected(text, q))
            return;
        if (!(q.buttons & answer))
            failures() << QStringLiteral("the box %1 has no button 0x%2 to answer with")
                              .arg(describe(q))
                              .arg(int(answer), 0, 16);
        if (asked)
            asked(q);
    });
}

namespace {

// Runs `action` on the next modal window that shows, if `wanted` takes it.
void watchModal(const QString &what, std::function<bool(QWidget *)> wanted,
                std::function<void(QWidget *)> action) {
    auto watch = std::make_shared<Watch>();
    watch->what = what;
    watch->wanted = std::move(wanted);
    watch->action = std::move(action);
    watches() << watch;
}

} // namespace

void showNextBoxForReal(const QString &text, std::function<void(QMessageBox *)> drive) {
    expectedBoxes() << text;
    ui::MessageBoxes::setNextAnswer(QMessageBox::NoButton, [text, drive](const ui::BoxQuestion &q) {
        if (!cameAsExpected(text, q))
            return;
        ++realBoxesLetThrough();
        // Called just before the box shows: it is driven once it is up.
        watchModal(
            QStringLiteral("the box «%1» on the screen").arg(text),
            [text](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                return box && box->text() == text;
            },
            [drive](QWidget *w) { drive(static_cast<QMessageBox *>(w)); });
    });
}

void onNextModal(const QString &objectName, std::function<void(QWidget *)> action) {
    watchModal(
        QStringLiteral("the window %1").arg(objectName),
        [objectName](QWidget *w) { return w->objectName() == objectName && !qobject_cast<QMessageBox *>(w); },
        std::move(action));
}

bool waitForModals() {
    const auto settled = [] {
        if (QApplication::activeModalWidget())
            return false;
        for (const auto &watch : watches())
            if (watch->done && !watch->acted && !watch->cancelled)
                return false;
        return true;
    };
    if (QTest::qWaitFor(settled, 30000))
        return true;
    QWidget *modal = QApplication::activeModalWidget();
    failures() << QStringLiteral("the modal windows did not close; still up: %1")
                      .arg(modal ? modal->objectName() + QStringLiteral(" «") + modal->windowTitle() +
                                       QStringLiteral("»")
                                 : QStringLiteral("none"));
    if (modal)
        closeModalWindow(modal);
    return false;
}

void verifyModals() {
    QStringList all = failures();
    for (const QString &text : expectedBoxes())
        all << QStringLiteral("expected the box «%1», none came").arg(text);
    for (const auto &watch : watches()) {
        if (!watch->done)
            all << QStringLiteral("expected %1, none came").arg(watch->what);
        watch->cancelled = true;
    }
    failures().clear();
    expectedBoxes().clear();
    realBoxesLetThrough() = 0;
    watches().clear();
    ui::MessageBoxes::clearNextAnswers();
    if (!all.isEmpty())
        QFAIL(qPrintable(all.join(QStringLiteral("; "))));
}

void pressButton(QWidget *modal, const QString &text) {
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
        QString t = b->text();
        t.remove('&');
        if (t == text) {
            b->click();
            return;
        }
    }
    failures() << QStringLiteral("no button «%1» on %2").arg(text, modal->objectName());
}

} // namespace testsupport
