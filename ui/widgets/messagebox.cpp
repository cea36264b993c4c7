// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/messagebox.h"

#include <QPushButton>
#include <utility>

namespace ui {

namespace {

struct Queued {
    MessageBox::Answer answer;
    MessageBox::Asked asked;
};

QList<Queued> &queue() {
    static QList<Queued> q;
    return q;
}

std::function<MessageBox::Answer(const BoxQuestion &)> &unqueued() {
    static std::function<MessageBox::Answer(const BoxQuestion &)> handler;
    return handler;
}

} // namespace

BoxQuestion MessageBox::questionOf(const QMessageBox &box) {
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

MessageBox::Answer MessageBox::exec(QMessageBox &box) {
    if (!queue().isEmpty()) {
        const Queued next = queue().takeFirst();
        if (next.asked)
            next.asked(questionOf(box));
        if (next.answer != QMessageBox::NoButton)
            return next.answer;
    } else if (unqueued()) {
        const Answer answer = unqueued()(questionOf(box));
        if (answer != QMessageBox::NoButton)
            return answer;
    }
    // With standard buttons only, the toolkit returns the button that closed the box.
    return Answer(box.exec());
}

void MessageBox::setNextAnswer(Answer answer, Asked asked) {
    queue().append({answer, std::move(asked)});
}

int MessageBox::queuedAnswers() {
    return int(queue().size());
}

void MessageBox::clearNextAnswers() {
    queue().clear();
}

void MessageBox::setUnqueued(std::function<Answer(const BoxQuestion &)> handler) {
    unqueued() = std::move(handler);
}

} // namespace ui
