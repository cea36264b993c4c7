// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/windowframe.h"

#include "ui/platform/windowsystem.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {

// The frame of the window framed last: the best guess for a window the manager says nothing about.
std::optional<QMargins> lastFrame;

// How long after a placement the real frame is awaited; a manager frames a window within milliseconds.
constexpr int FrameWaitMs = 2000;

} // namespace

FramePlacement::FramePlacement(QWidget *window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("FramePlacement"));
    window_->installEventFilter(this);
    if (recentreOnScreenChange())
        if (QScreen *screen = window_->screen())
            connect(screen, &QScreen::availableGeometryChanged, this, [this] {
                if (window_->isVisible())
                    centre();
            });
}

FramePlacement *FramePlacement::of(QWidget *window) {
    if (auto *p = window->findChild<FramePlacement *>(QString(), Qt::FindDirectChildrenOnly))
        return p;
    return new FramePlacement(window);
}

bool FramePlacement::frameless() const {
    const Qt::WindowFlags flags = window_->windowFlags();
    const Qt::WindowType type = window_->windowType();
    return flags.testFlag(Qt::FramelessWindowHint) || type == Qt::SplashScreen || type == Qt::Popup ||
           type == Qt::ToolTip;
}

std::optional<QMargins> FramePlacement::framedMargins() const {
    const QWindow *handle = window_->windowHandle();
    // Before the window is mapped the toolkit can only guess at a frame from the bare window.
    if (!handle || !handle->isExposed())
        return std::nullopt;
    const QMargins m = handle->frameMargins();
    if (m.isNull())
        return std::nullopt; // not framed yet
    return m;
}

void FramePlacement::centre() {
    if (frameless()) {
        place(QMargins());
        return;
    }
    // The manager is asked once per showing, as the window is being shown: the frame depends on the
    // size hints, which are final only then, and once it is framing the window it may not answer.
    if (!remembered_ && !announced_ && window_->isVisible())
        announced_ = announcedFrameMargins(window_);
    QMargins m;
    if (remembered_)
        m = *remembered_;
    else if (announced_)
        m = *announced_;
    else if (std::optional<QMargins> framed = framedMargins())
        m = *framed;
    else if (lastFrame)
        m = *lastFrame;
    assumed_ = m;
    place(m);
    placed_.start();
}

bool FramePlacement::withinLimits() const {
    const QSize size = window_->size();
    return size == size.expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize());
}

void FramePlacement::place(const QMargins &margins) {
    QScreen *screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize client = window_->size().expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize());
    const QSize frame = client.grownBy(margins);
    // A frame larger than the work area keeps its title bar on it.
    const int left = std::max(area.left() + (area.width() - frame.width()) / 2, area.left());
    const int top = std::max(area.top() + (area.height() - frame.height()) / 2, area.top());
    placedSize_ = client;
    window_->setGeometry(QRect(QPoint(left + margins.left(), top + margins.top()), client));
}

namespace {

// Attaches a placement to every dialog at its first showing, the toolkit's message boxes among them;
// the placement then centres it at every showing.
class DialogCentring : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
                if (!dialog->findChild<FramePlacement *>(QString(), Qt::FindDirectChildrenOnly))
                    FramePlacement::of(dialog)->centre();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void centreEveryDialog(QApplication &app) {
    static QPointer<DialogCentring> installed;
    if (!installed) {
        installed = new DialogCentring(&app);
        app.installEventFilter(installed);
    }
}

// Called as the window manager reports the framed window, up to its first activation: the user has
// not had the window in hand yet, so a wrong guess is put right.
void FramePlacement::checkFrame(bool activated) {
    if (!placed_.isValid())
        return;
    const std::optional<QMargins> framed = framedMargins();
    if (framed) {
        remembered_ = lastFrame = *framed;
        if (*framed != assumed_) {
            assumed_ = *framed;
            place(*framed);
        }
    }
    if (activated || placed_.elapsed() > FrameWaitMs)
        placed_.invalidate();
}

bool FramePlacement::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // Before the window is mapped, so it appears in its place; a window restored from the
            // taskbar (a show the window system reports) stays where the user left it.
            if (!event->spontaneous())
                centre();
            break;
        case QEvent::Resize:
            // A window that settles its size as it is shown (a message box does) is placed again
            // before it appears. One the window system stretched past the size it can have (a page
            // shows a main window over the whole canvas) gets that size back, in the middle, whenever
            // the news comes.
            if (window_->size() != placedSize_ && (placed_.isValid() || !withinLimits()))
                place(assumed_);
            break;
        case QEvent::Move:
            if (event->spontaneous())
                checkFrame(false);
            break;
        case QEvent::WindowActivate:
            checkFrame(true);
            break;
        case QEvent::Hide:
            announced_.reset();
            if (const QWindow *handle = window_->windowHandle(); handle && !handle->frameMargins().isNull())
                remembered_ = lastFrame = handle->frameMargins();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
