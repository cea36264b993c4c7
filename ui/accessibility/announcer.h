// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWidget>
#include <array>

namespace ui {

// One notice: an empty widget that is never painted, seen by assistive technology as a notification.
class Notice : public QWidget {
    Q_OBJECT
public:
    explicit Notice(QWidget *parent);
};

// Where the notices lie: seen by assistive technology as a status bar, whose notices readers say without
// calling each one a notification.
class NoticeArea : public QWidget {
    Q_OBJECT
public:
    explicit NoticeArea(QWidget *parent);
};

// Says short texts to a screen reader. Readers speak a notification as it appears, which is the one
// way to tell them of a change away from the focused item. A reader may fall behind and look at a
// notice only after the next one went out, so the texts take turns over a few notices and each keeps
// its own.
class Announcer : public QObject {
    Q_OBJECT
public:
    // The notices are placed in `parent`, whose look they do not change.
    explicit Announcer(QWidget *parent);

    void say(const QString &text);
    // Says `text` through the announcer of `window`, which is made at the first use.
    static void sayIn(QWidget *window, const QString &text);

private:
    std::array<Notice *, 8> notices_{};
    size_t next_ = 0;
    QString last_;
    QElapsedTimer sinceLast_;
};

} // namespace ui
