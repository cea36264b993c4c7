// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a player meets them under a real window manager (run by tests/wm/run.sh under
// openbox on Xvfb): where they open, and the magnet under the user's drag.
#include "ui/app/recordsui.h"
#include "ui/app/startup.h"
#include "ui/support/e2e.h"
#include "ui/widgets/style.h"
#include "ui/windows/aboutform.h"
#include "ui/windows/bpform.h"
#include "ui/windows/bpinsform.h"
#include "ui/windows/mainform.h"
#include "ui/windows/multiendform.h"
#include "ui/windows/namesform.h"
#include "ui/windows/qhelpform.h"
#include "ui/windows/statform.h"
#include "ui/windows/wwinsform.h"

#include "ui/support/modal.h"

#include <QAbstractNativeEventFilter>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The frame of a client window as the X server and the window manager report it: the client's place
// from xwininfo, grown by the _NET_FRAME_EXTENTS the manager set.
struct Frame {
    QRect client, frame;
    bool framed = false;
};

Frame frameOf(const QString &id) {
    Frame f;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    auto field = [&info](const char *name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    f.client = QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                     field("Height"));
    const QString ext =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(ext);
    f.framed = m.hasMatch();
    // left, right, top, bottom
    f.frame = f.client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                                m.captured(4).toInt());
    return f;
}

QString xprop(const QString &id, const char *name) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QLatin1String(name)}).trimmed();
}

// The work area the window manager publishes (the first desktop's).
QRect workArea() {
    const QString s =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(s);
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// How far the middle of `frame` lies from the middle of `area`, per axis, in whole pixels.
QPoint offCentre(const QRect &frame, const QRect &area) {
    return {(2 * frame.x() + frame.width()) / 2 - (2 * area.x() + area.width()) / 2,
            (2 * frame.y() + frame.height()) / 2 - (2 * area.y() + area.height()) / 2};
}

bool centred(const QRect &frame, const QRect &area) {
    const QPoint d = offCentre(frame, area);
    return std::abs(d.x()) <= 3 && std::abs(d.y()) <= 3;
}

QString describe(const QList<QRect> &frames) {
    QStringList out;
    for (const QRect &r : frames)
        out << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(QStringLiteral("; "));
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A round trip through the window manager and back into this program's event loop, to show that a
// moment has passed rather than to sleep through it. The window manager is asked for the frame of a
// probe window that is never shown, and answers by setting a property on it. It handles its events in
// the order the X server sent them, so by the time the answer's notice comes in on the toolkit's own
// connection, the manager has acted on everything asked of it before the question (this program's
// requests, and the pointer of a finished xdotool), and every notice of that has come in ahead of it.
class WindowManagerRoundTrip : public QAbstractNativeEventFilter {
public:
    WindowManagerRoundTrip() {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 ? x11->connection() : nullptr;
        if (!connection_)
            return;
        probe_.create();
        request_ = atom(connection_, "_NET_REQUEST_FRAME_EXTENTS");
        extents_ = atom(connection_, "_NET_FRAME_EXTENTS");
        qApp->installNativeEventFilter(this);
    }
    ~WindowManagerRoundTrip() override { qApp->removeNativeEventFilter(this); }

    // One round trip: false when the manager did not answer within five seconds.
    bool once() {
        if (!connection_)
            return false;
        const int before = answers_;
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(probe_.winId());
        message.type = request_;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_send_event(connection_, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection_);
        if (!QTest::qWaitFor([&] { return answers_ > before; }, 5000))
            return false;
        // The window system's news that came in ahead of the answer reaches the widgets now.
        QCoreApplication::processEvents();
        return true;
    }

    // Until everything in flight has landed: the manager's news reaches the program, the program's
    // answer to it (a placement corrects itself once, a magnet snaps once) reaches the manager, and
    // the manager's to that comes back.
    bool settled() { return once() && once(); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *p = static_cast<const xcb_property_notify_event_t *>(message);
            if (p->window == xcb_window_t(probe_.winId()) && p->atom == extents_ &&
                p->state == XCB_PROPERTY_NEW_VALUE)
                ++answers_;
        }
        return false;
    }

private:
    xcb_connection_t *connection_ = nullptr;
    QWindow probe_;
    xcb_atom_t request_ = XCB_ATOM_NONE, extents_ = XCB_ATOM_NONE;
    int answers_ = 0;
};

} // namespace

class WmWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startupCentred_data();
    void startupCentred();
    void dialogsCentredAtEveryShowing_data();
    void dialogsCentredAtEveryShowing();
    void magnetUnderTheUsersDrag_data();
    void magnetUnderTheUsersDrag();
    void messageBoxCentred();
    void restoredWhereTheUserLeftIt();
    void closeFadesThroughEveryStep();
    void cleanup();

private:
    QWidget *dialog(const QString &name);
    void startProgram();

    QTemporaryDir config_;
    std::unique_ptr<testsupport::RecordingSound> sound_;
    std::unique_ptr<ui::Program> program_;
    std::unique_ptr<WindowManagerRoundTrip> roundTrip_;
};

void WmWindowsTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const char *tool : {"xwininfo", "xprop", "xdotool", "wmctrl"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    QVERIFY2(
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id")),
        "no window manager runs on this display");
    QVERIFY2(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")})
                 .contains(QStringLiteral("_NET_REQUEST_FRAME_EXTENTS")),
             "the window manager does not answer frame questions, which the tests wait on");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    ui::initApplication(*qApp);
    roundTrip_ = std::make_unique<WindowManagerRoundTrip>();
    QVERIFY(roundTrip_->once());
}

void WmWindowsTest::cleanup() {
    testsupport::verifyModals();
    program_.reset();
    sound_.reset();
}

void WmWindowsTest::startProgram() {
    sound_ = std::make_unique<testsupport::RecordingSound>();
    program_ = std::make_unique<ui::Program>(sound_.get());
    program_->MainForm->setFadeStepMs(0);
    ui::centreOnScreen(program_->MainForm);
    program_->MainForm->show();
    QVERIFY(QTest::qWaitForWindowActive(program_->MainForm));
}

void WmWindowsTest::startupCentred_data() {
    QTest::addColumn<int>("launch");
    for (int i = 1; i <= 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("launch %1").arg(i))) << i;
}

// Launched as a player launches it, the main window comes up with its whole frame in the middle of
// the screen, title bar on it, and stays there: every position read back from the first moment the
// window is on the screen is centred.
void WmWindowsTest::startupCentred() {
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    // Where the window lands is what these launches test; the leak check of the same start and close is
    // scripts/startup-on-x.sh's. Here it only added the sanitizer runtime's own tracer crash at exit,
    // which a loaded machine meets now and then, to the exit status.
    const QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(QStringLiteral(ZAPOMNIK_LAUNCHER), {});
    QVERIFY(game.waitForStarted());
    const QString pid = QString::number(game.processId());

    QString id;
    QElapsedTimer clock;
    clock.start();
    while (id.isEmpty() && clock.elapsed() < 20000) {
        const QStringList ids =
            run(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &w : ids)
            if (frameOf(w).client.width() == 551)
                id = w;
    }
    QVERIFY2(!id.isEmpty(), "the main window did not come up");

    const QRect area = workArea();
    QList<QRect> seen;
    clock.restart();
    while (clock.elapsed() < 800) {
        const Frame f = frameOf(id);
        if (f.framed && (seen.isEmpty() || seen.last() != f.frame))
            seen << f.frame;
    }
    QVERIFY2(!seen.isEmpty(), "the window manager never framed the main window");
    for (const QRect &frame : seen) {
        QVERIFY2(centred(frame, area), qPrintable(QStringLiteral("frames seen: ") + describe(seen)));
        QVERIFY2(frame.top() >= area.top(), qPrintable(describe(seen)));
    }
    QCOMPARE(seen.size(), 1); // it never moved once on the screen

    // The taskbar names the window by its icon name, not by the animated caption: the standard
    // property and the classic one.
    QVERIFY2(xprop(id, "WM_ICON_NAME").endsWith(QStringLiteral("\"Zapomnik\"")),
             qPrintable(xprop(id, "WM_ICON_NAME")));
    QVERIFY2(xprop(id, "_NET_WM_ICON_NAME").endsWith(QStringLiteral("\"Zapomnik\"")),
             qPrintable(xprop(id, "_NET_WM_ICON_NAME")));

    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
    QVERIFY2(game.waitForFinished(15000), "the game did not close");
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
}

QWidget *WmWindowsTest::dialog(const QString &name) {
    ui::Program &p = *program_;
    const QList<QWidget *> all = {static_cast<QWidget *>(p.QHelpForm),
                                  p.Records->statForm(),
                                  p.Records->bpForm(),
                                  p.Records->bpInsForm(),
                                  p.Records->wwInsForm(),
                                  p.NamesForm,
                                  p.MultiEndForm,
                                  p.Form1};
    for (QWidget *w : all)
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

void WmWindowsTest::dialogsCentredAtEveryShowing_data() {
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"QHelpForm", "StatForm", "BPForm", "BPInsForm", "WWInsForm", "NamesForm", "MultiEndForm", "Form1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Each window opens centred, frame and all, at its first and at its second showing, and does not move
// while it is open.
void WmWindowsTest::dialogsCentredAtEveryShowing() {
    QFETCH(QString, name);
    startProgram();
    QWidget *w = dialog(name);
    QVERIFY2(w, qPrintable(name));
    const QRect area = workArea();
    for (int showing = 1; showing <= 2; ++showing) {
        w->show();
        const QRect placed = w->geometry();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->windowHandle()->frameMargins().isNull() || frameOf(QString::number(w->winId())).framed, 3000);
        QVERIFY(roundTrip_->settled()); // a late correction would show here
        const Frame f = frameOf(QString::number(w->winId()));
        QVERIFY2(centred(f.frame, area), qPrintable(QStringLiteral("showing %1: frame %2 in %3")
                                                        .arg(showing)
                                                        .arg(describe({f.frame}), describe({area}))));
        QCOMPARE(w->geometry(), placed);
        w->hide();
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(roundTrip_->settled()); // the manager has let go of the window before it shows again
    }
}

void WmWindowsTest::magnetUnderTheUsersDrag_data() {
    QTest::addColumn<QString>("edge"); // the edge that ends near the work area's
    QTest::addColumn<int>("gap");      // how far from it
    QTest::addColumn<bool>("snaps");
    QTest::newRow("left, 10 px short") << QStringLiteral("left") << 10 << true;
    QTest::newRow("left, 15 px short") << QStringLiteral("left") << 15 << true;
    QTest::newRow("left, 25 px short") << QStringLiteral("left") << 25 << false;
    QTest::newRow("top, 6 px short") << QStringLiteral("top") << 6 << true;
    QTest::newRow("right, 12 px short") << QStringLiteral("right") << 12 << true;
    QTest::newRow("bottom, 9 px short") << QStringLiteral("bottom") << 9 << true;
    QTest::newRow("bottom, 30 px short") << QStringLiteral("bottom") << 30 << false;
}

// The user drags the main window by its title bar to near an edge of the screen: within 15 px the
// edge snaps onto the screen's edge, further away the window stays where it was dropped.
void WmWindowsTest::magnetUnderTheUsersDrag() {
    QFETCH(QString, edge);
    QFETCH(int, gap);
    QFETCH(bool, snaps);
    startProgram();
    ui::TMainForm *w = program_->MainForm;
    QTRY_VERIFY(!w->windowHandle()->frameMargins().isNull());
    QVERIFY(roundTrip_->settled()); // the drag starts from where the window has come to rest
    const QRect area = workArea();
    const QRect start = w->frameGeometry();
    QPoint to = start.topLeft(); // where the frame is dropped
    QPoint expected = to;
    if (edge == QLatin1String("left")) {
        to.setX(area.left() + gap);
        expected = {snaps ? area.left() : to.x(), to.y()};
    } else if (edge == QLatin1String("top")) {
        to.setY(area.top() + gap);
        expected = {to.x(), snaps ? area.top() : to.y()};
    } else if (edge == QLatin1String("right")) {
        to.setX(area.right() + 1 - gap - start.width());
        expected = {snaps ? area.right() + 1 - start.width() : to.x(), to.y()};
    } else {
        to.setY(area.bottom() + 1 - gap - start.height());
        expected = {to.x(), snaps ? area.bottom() + 1 - start.height() : to.y()};
    }
    // Grab the title bar a little right of the frame's left edge, move in steps, drop.
    const QPoint grab = start.topLeft() + QPoint(60, 8);
    const QPoint drop = grab + (to - start.topLeft());
    QStringList args = {QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                        QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = grab + (drop - grab) * step / 8;
        args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
             << QString::number(p.x()) << QString::number(p.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    run(QStringLiteral("xdotool"), args);
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry().topLeft(), expected, 3000);
    QVERIFY(roundTrip_->settled()); // and it stays there
    QCOMPARE(w->frameGeometry().topLeft(), expected);
    QCOMPARE(frameOf(QString::number(w->winId())).frame.topLeft(), expected);
}

// The toolkit's message boxes open centred like the program's own windows: here the question of a
// player-count command.
void WmWindowsTest::messageBoxCentred() {
    startProgram();
    QRect frame;
    testsupport::showNextBoxForReal(QStringLiteral("Начать новую игру?"), [&](QMessageBox *box) {
        const QString id = QString::number(box->winId());
        QTRY_VERIFY(frameOf(id).framed);
        QVERIFY(roundTrip_->settled());
        frame = frameOf(id).frame;
        testsupport::pressButton(box, QStringLiteral("No"));
    });
    program_->MainForm->findChild<QAction *>(QStringLiteral("Two1"))->trigger();
    QVERIFY(testsupport::waitForModals());
    QVERIFY2(centred(frame, workArea()), qPrintable(describe({frame})));
}

// Centring belongs to the program's showing of a window: minimised and restored, the main window comes
// back where the user had moved it.
void WmWindowsTest::restoredWhereTheUserLeftIt() {
    startProgram();
    ui::TMainForm *w = program_->MainForm;
    QTRY_VERIFY(!w->windowHandle()->frameMargins().isNull());
    const QString id = QString::number(w->winId());
    const QPoint centredAt = w->geometry().topLeft();
    run(QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), id, QStringLiteral("200"), QStringLiteral("150")});
    QTRY_VERIFY(w->geometry().topLeft() != centredAt &&
                w->geometry().topLeft() == frameOf(id).client.topLeft());
    const QPoint moved = w->geometry().topLeft();
    QVERIFY(!centred(w->frameGeometry(), workArea()));
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id});
    QTRY_VERIFY(w->isMinimized());
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    QTRY_VERIFY(!w->isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(roundTrip_->settled());
    QCOMPARE(w->geometry().topLeft(), moved);
    // Whatever the program asked at the showing has landed by now; openbox may still be drawing its
    // restore animation, which moves the frame through the screen towards where the window rests.
    QTRY_COMPARE_WITH_TIMEOUT(frameOf(id).client.topLeft(), moved, 5000);
}

// Closing fades the window out through all 256 steps, from opaque to transparent, and what arrives
// meanwhile is handled: here a clock ticking every millisecond. The fade's length is printed; the
// benchmark is where it is judged.
void WmWindowsTest::closeFadesThroughEveryStep() {
    startProgram();
    ui::TMainForm *w = program_->MainForm;
    w->setFadeStepMs(2); // as the program runs
    QList<int> alphas;
    QElapsedTimer timer;
    qint64 took = 0;
    int ticks = 0, ticksDuringFade = 0;
    connect(w, &ui::TMainForm::fadeStep, this, [&](int alpha) {
        alphas << alpha;
        took = timer.elapsed();
        ticksDuringFade = ticks;
    });
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    connect(&clock, &QTimer::timeout, this, [&] { ++ticks; });
    clock.start(1);
    timer.start();
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 30000); // the fade's end closes it
    QCOMPARE(alphas.size(), 256);
    for (int i = 0; i < alphas.size(); ++i)
        QCOMPARE(alphas[i], 255 - i);
    QVERIFY(ticksDuringFade > 0);
    qInfo("fade-out: %lld ms for %lld steps, %d clock ticks handled meanwhile", took, qint64(alphas.size()),
          ticksDuringFade);
}

QTEST_MAIN(WmWindowsTest)
#include "tst_wm_windows.moc"
