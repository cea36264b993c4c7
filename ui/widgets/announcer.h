#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace ui {

// Says a short text to a screen reader: an empty, never painted notification that is shown with the
// text as its name and hidden again. Readers speak a notification as it appears, which is the one
// way to tell them of a change away from the focused item.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void say(const QString &text);
    // The last text said; kept so that a reader asking after the event still finds it.
    QString lastText() const { return accessibleName(); }

private:
    QElapsedTimer sinceLast_;
};

} // namespace ui
