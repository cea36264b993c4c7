// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace testsupport {

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, clock, poll, timeoutMs]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            action(modal);
            *poll = nullptr; // break the cycle once done
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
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
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (text == "Yes" && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
        else if (text == "No" && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
        else if (box->button(QMessageBox::Ok))
            box->button(QMessageBox::Ok)->click();
    }
}

void answerNextMessageBox(bool yes, QString *textOut) {
    onNextModal([yes, textOut](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        if (textOut)
            *textOut = box->text();
        QAbstractButton *b = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        if (!b)
            b = box->button(QMessageBox::Ok);
        if (b)
            b->click();
    });
}

} // namespace testsupport
