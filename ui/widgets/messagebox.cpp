// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/messagebox.h"

#include <QPushButton>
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

MessageBoxes::Answer MessageBoxes::exec(QMessageBox &box) {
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
