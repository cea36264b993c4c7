// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/deferredcontents.h"

#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

const char *const PendingName = "zapomnik-pending-contents";

class PendingContents : public QObject {
public:
    PendingContents(QWidget *window, std::function<void()> build)
        : QObject(window), build_(std::move(build)) {
        setObjectName(QString::fromLatin1(PendingName));
        window->installEventFilter(this);
    }

    void run() {
        if (!build_)
            return;
        parent()->removeEventFilter(this);
        const std::function<void()> build = std::move(build_);
        build_ = nullptr;
        deleteLater();
        build();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Showing a window makes its native window first, then polishes it and its children: the
        // children made here are polished, laid out and shown with it. A window made before it shows
        // (its id asked for) is built then.
        const auto *window = static_cast<QWidget *>(watched);
        if (watched == parent() &&
            (event->type() == QEvent::WinIdChange ||
             (event->type() == QEvent::Polish && window->testAttribute(Qt::WA_WState_Created))))
            run();
        return false;
    }

private:
    std::function<void()> build_;
};

} // namespace

void buildAtFirstShowing(QWidget *window, std::function<void()> build) {
    new PendingContents(window, std::move(build));
}

void buildContentsNow(QWidget *window) {
    // Found by name: the filter has no meta-object of its own.
    if (QObject *pending =
            window->findChild<QObject *>(QString::fromLatin1(PendingName), Qt::FindDirectChildrenOnly))
        static_cast<PendingContents *>(pending)->run();
}

} // namespace ui
