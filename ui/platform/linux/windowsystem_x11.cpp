// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/windowsystem.h"

#include "ui/platform/linux/x11.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QWidget>

#ifdef ZAPOMNIK_HAVE_XCB
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace ui {

#ifdef ZAPOMNIK_HAVE_XCB

namespace {

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t *c, const char *name) {
    Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window manager in charge answers _NET_REQUEST_FRAME_EXTENTS; without a window manager
// there is no frame to ask about.
bool managerAnswers(xcb_connection_t *c, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t supported = internAtom(c, "_NET_SUPPORTED");
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, request) != atoms + count;
}

std::optional<QMargins> readExtents(xcb_connection_t *c, xcb_window_t window, xcb_atom_t extents) {
    Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The property lists left, right, top, bottom.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

std::optional<QMargins> announcedFrameMargins(QWidget *window) {
    xcb_connection_t *c = x11Connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = internAtom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !managerAnswers(c, root, request))
        return std::nullopt;

    // An answer to an earlier question may be stale: the frame depends on the window's size hints.
    xcb_delete_property(c, id, extents);
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // The manager answers by setting the property, usually within a millisecond or two; a manager
    // that is busy elsewhere is not waited for long.
    QElapsedTimer clock;
    clock.start();
    do {
        if (std::optional<QMargins> m = readExtents(c, id, extents))
            return m;
        QThread::usleep(500);
    } while (clock.elapsed() < 100);
    return std::nullopt;
}

#else

std::optional<QMargins> announcedFrameMargins(QWidget *) {
    return std::nullopt;
}

#endif

bool recentreOnScreenChange() {
    return false;
}

void setClassicIconName(QWidget *window) {
#ifdef ZAPOMNIK_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // The classic property holds Latin-1 text; a name it cannot hold is left to the standard one.
    const QString name = window->windowIconText();
    if (name.isEmpty() || QString::fromLatin1(name.toLatin1()) != name)
        return;
    const QByteArray latin1 = name.toLatin1();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_ICON_NAME,
                        XCB_ATOM_STRING, 8, uint32_t(latin1.size()), latin1.constData());
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}

} // namespace ui
