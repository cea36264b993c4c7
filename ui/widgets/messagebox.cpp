// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/messagebox.h"

#include "ui/widgets/openmodal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <utility>

namespace ui {

namespace {

struct Queued {
    MessageBoxes::Answer answer;
    MessageBoxes::Asked asked;
};

QList<Queued> &queue() {
    static QList<Queued> q;
    return q;
}

std::function<MessageBoxes::Answer(const BoxQuestion &)> &unqueued() {
    static std::function<MessageBoxes::Answer(const BoxQuestion &)> handler;
    return handler;
}

struct Waiting {
    QPointer<QMessageBox> box;
    MessageBoxes::Done done;
};

QList<Waiting> &waiting() {
    static QList<Waiting> list;
    return list;
}

QPointer<QMessageBox> &shown() {
    static QPointer<QMessageBox> box;
    return box;
}

struct WhenNone {
    QPointer<QObject> context;
    std::function<void()> then;
};

QList<WhenNone> &whenNone() {
    static QList<WhenNone> list;
    return list;
}

// The answer a test gave for `box` through the seam, if any.
std::optional<MessageBoxes::Answer> seamAnswer(const QMessageBox &box) {
    if (!queue().isEmpty()) {
        const Queued next = queue().takeFirst();
        if (next.asked)
            next.asked(MessageBoxes::questionOf(box));
        if (next.answer != QMessageBox::NoButton)
            return next.answer;
    } else if (unqueued()) {
        const MessageBoxes::Answer answer = unqueued()(MessageBoxes::questionOf(box));
        if (answer != QMessageBox::NoButton)
            return answer;
    }
    return std::nullopt;
}

void showNext();

void showBox(QMessageBox *box, MessageBoxes::Done done) {
    shown() = box;
    // A box that goes with its window, unanswered, lets the next one come.
    QObject::connect(box, &QObject::destroyed, qApp,
                     [] { QMetaObject::invokeMethod(qApp, showNext, Qt::QueuedConnection); });
    // Modal to the whole program, as every window of the program is: the box's own setWindowModality()
    // would reset its window flags.
    openModal(box, [box, done = std::move(done)](int result) {
        // With standard buttons only, the result is the button that closed the box; the close box
        // rejects first and counts as the escape button.
        MessageBoxes::Answer answer = MessageBoxes::Answer(result);
        if (result == QDialog::Rejected)
            answer = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
        shown() = nullptr;
        box->deleteLater();
        if (done)
            done(answer);
        showNext();
    });
}

void showNext() {
    while (!shown() && !waiting().isEmpty()) {
        Waiting next = waiting().takeFirst();
        if (!next.box)
            continue; // its window went first
        if (const auto answer = seamAnswer(*next.box)) {
            delete next.box.data();
            if (next.done)
                next.done(*answer);
            continue;
        }
        showBox(next.box, std::move(next.done));
    }
    while (!shown() && waiting().isEmpty() && !whenNone().isEmpty()) {
        const WhenNone next = whenNone().takeFirst();
        if (next.context)
            next.then();
    }
}

} // namespace

BoxQuestion MessageBoxes::questionOf(const QMessageBox &box) {
    BoxQuestion q;
    q.icon = box.icon();
    q.title = box.windowTitle();
    q.text = box.text();
    q.buttons = box.standardButtons();
    if (box.defaultButton())
        q.defaultButton = box.standardButton(box.defaultButton());
    if (box.escapeButton())
        q.escapeButton = box.standardButton(box.escapeButton());
    return q;
}

void MessageBoxes::open(QMessageBox *box, Done done) {
    waiting().append({box, std::move(done)});
    showNext();
}

void MessageBoxes::whenClosed(QObject *context, std::function<void()> then) {
    whenNone().append({context, std::move(then)});
    showNext();
}

bool MessageBoxes::anyUp() {
    return shown() || !waiting().isEmpty();
}

void MessageBoxes::setNextAnswer(Answer answer, Asked asked) {
    queue().append({answer, std::move(asked)});
}

int MessageBoxes::queuedAnswers() {
    return int(queue().size());
}

void MessageBoxes::clearNextAnswers() {
    queue().clear();
}

void MessageBoxes::setUnqueued(std::function<Answer(const BoxQuestion &)> handler) {
    unqueued() = std::move(handler);
}

} // namespace ui
