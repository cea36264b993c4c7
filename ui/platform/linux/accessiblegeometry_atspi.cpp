// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/accessiblegeometry.h"

#include "ui/platform/nativepixels.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

// The toolkit's AT-SPI bridge hands the bus the positions of its scaled, device-independent pixels as
// they are, while readers, magnifiers and the X server count the screen's own pixels. This layer sits
// in front of the bridge on the bus: it answers every call that gives or takes a place on the screen
// from the same accessible objects, converted, and hands every other call to the bridge unchanged.
// Unscaled, the screen's places are the bridge's own; window coordinates, which the bridge counts
// wrongly (a width grown by the window's left edge, a top from the left), are counted here too.
// No upstream report was found for either fault, nor for the search innermostAt replaces; all three
// were confirmed in Qt 6.4.2's source (atspiadaptor.cpp sends rect() with no device-pixel conversion,
// its getRelativeRect moves the left and top edges only; QAccessibleObject::childAt takes the first
// child). The bridge's connection name and object paths used below are its private ones, no API: a
// new Qt is checked against atspiadaptor.cpp and dbusconnection.cpp.

namespace ui {

namespace {

// Where the bridge lives: its named connection to the accessibility bus and the tree of object paths
// under which it answers, one path per accessible object by its id.
const QString BridgeConnection = QStringLiteral("a11y");
const QString TreePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString NullPath = QStringLiteral("/org/a11y/atspi/null");
const QString ComponentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString ImageInterface = QStringLiteral("org.a11y.atspi.Image");

enum CoordType : uint { ScreenCoords = 0, WindowCoords = 1, ParentCoords = 2 };

ScreenScale scaleOf(const QScreen *screen) {
    return {screen->geometry(), screen->devicePixelRatio()};
}

// The window an object is drawn in: its own, or its nearest ancestor's (a table's cell has none).
QWindow *windowOf(QAccessibleInterface *object) {
    int depth = 0;
    for (QAccessibleInterface *i = object; i && depth < 100; i = i->parent(), ++depth)
        if (QWindow *w = i->window())
            return w;
    return nullptr;
}

// The screen whose scaling places the object: its window's, as the toolkit draws it there.
QScreen *screenOf(QAccessibleInterface *object, const QRect &rect) {
    if (QWindow *w = windowOf(object); w && w->screen())
        return w->screen();
    if (QScreen *s = QGuiApplication::screenAt(rect.center()))
        return s;
    return QGuiApplication::primaryScreen();
}

QRect toScreenPixels(QAccessibleInterface *object, const QRect &rect) {
    if (rect.isNull())
        return rect;
    QScreen *screen = screenOf(object, rect);
    return screen ? toNativePixels(rect, scaleOf(screen)) : rect;
}

QPoint fromScreenPixels(const QPoint &point) {
    QList<ScreenScale> scales;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *s : screens)
        scales.append(scaleOf(s));
    int i = screenAtNativePixel(point, scales);
    if (i < 0)
        i = int(screens.indexOf(QGuiApplication::primaryScreen()));
    return i < 0 ? point : fromNativePixels(point, scales[i]);
}

// The top left corner, in the screen's pixels, that window or parent coordinates count from.
bool originFor(QAccessibleInterface *object, uint coordType, QPoint *origin) {
    switch (coordType) {
    case ScreenCoords:
        *origin = {};
        return true;
    case WindowCoords: {
        QWindow *w = windowOf(object);
        *origin = w && w->screen() ? toNativePixels(w->geometry().topLeft(), scaleOf(w->screen())) : QPoint();
        return true;
    }
    case ParentCoords: {
        QAccessibleInterface *parent = object->parent();
        *origin = parent ? toScreenPixels(parent, parent->rect()).topLeft() : QPoint();
        return true;
    }
    default:
        return false;
    }
}

QAccessibleInterface *objectAt(const QString &path) {
    if (path == RootPath)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(TreePath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = path.mid(TreePath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

QString pathOf(QAccessibleInterface *object) {
    if (!object || !object->isValid())
        return NullPath;
    if (object->role() == QAccessible::Application)
        return RootPath;
    return TreePath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(object));
}

QVariant rectStruct(const QRect &r) {
    QDBusArgument a;
    a.beginStructure();
    a << r.x() << r.y() << r.width() << r.height();
    a.endStructure();
    return QVariant::fromValue(a);
}

QVariant objectReference(const QDBusConnection &bus, QAccessibleInterface *object) {
    QDBusArgument a;
    a.beginStructure();
    a << bus.baseService() << QDBusObjectPath(pathOf(object));
    a.endStructure();
    return QVariant::fromValue(a);
}

// The innermost object drawn at a point, in the toolkit's pixels. Of children that overlap, the last
// is drawn on top: the toolkit's own search takes the first, which is often a background covering the
// whole window, and never gets to the card or button drawn on it.
QAccessibleInterface *innermostAt(QAccessibleInterface *object, const QPoint &p) {
    QAccessibleInterface *found = nullptr;
    for (int depth = 0; object && depth < 100; ++depth) {
        QAccessibleInterface *inner = nullptr;
        for (int i = object->childCount() - 1; i >= 0 && !inner; --i) {
            QAccessibleInterface *c = object->child(i);
            if (c && c->isValid() && !c->state().invisible && c->rect().contains(p))
                inner = c;
        }
        if (!inner)
            inner = object->childAt(p.x(), p.y());
        if (!inner || inner == object || inner == found)
            break;
        found = object = inner;
    }
    return found;
}

// The extents, position and size of a rectangle as both the component and the image give them, their
// calls named after `prefix`: nothing for another call, false for coordinates of an unknown kind.
std::optional<bool> place(const QString &prefix, const QDBusMessage &call, QAccessibleInterface *object,
                          const QRect &r, QDBusMessage &reply) {
    const QString member = call.member();
    const bool withCoords = call.signature() == QLatin1String("u");
    QPoint origin;
    if (member == prefix + QLatin1String("Size") && call.signature().isEmpty()) {
        reply << r.width() << r.height();
        return true;
    }
    if (!withCoords ||
        (member != prefix + QLatin1String("Extents") && member != prefix + QLatin1String("Position")))
        return std::nullopt;
    if (!originFor(object, call.arguments().at(0).toUInt(), &origin))
        return false;
    if (member.endsWith(QLatin1String("Extents")))
        reply << rectStruct(r.translated(-origin));
    else
        reply << r.x() - origin.x() << r.y() - origin.y();
    return true;
}

// The calls that give or take a place, answered here; false leaves the call to the bridge.
bool answer(const QDBusMessage &call, const QDBusConnection &bus) {
    const QString interface = call.interface();
    if (interface != ComponentInterface && interface != TextInterface && interface != ImageInterface)
        return false;
    QAccessibleInterface *object = objectAt(call.path());
    if (!object || !object->isValid())
        return false;
    const QString member = call.member();
    const QString signature = call.signature();
    const QVariantList args = call.arguments();
    QDBusMessage reply = call.createReply();
    QPoint origin;

    // A point given by a reader, in the screen's pixels: where it lies in the toolkit's.
    auto pointArg = [&](QPoint *point) {
        if (!originFor(object, args.at(2).toUInt(), &origin))
            return false;
        *point = fromScreenPixels(QPoint(args.at(0).toInt(), args.at(1).toInt()) + origin);
        return true;
    };

    if (interface == ComponentInterface) {
        const QRect extents = toScreenPixels(object, object->rect());
        if (const auto placed = place(QStringLiteral("Get"), call, object, extents, reply)) {
            if (!*placed)
                return false;
        } else if (member == QLatin1String("Contains") && signature == QLatin1String("iiu")) {
            QPoint p;
            if (!pointArg(&p))
                return false;
            reply << object->rect().contains(p);
        } else if (member == QLatin1String("GetAccessibleAtPoint") && signature == QLatin1String("iiu")) {
            QPoint p;
            if (!pointArg(&p))
                return false;
            reply << objectReference(bus, innermostAt(object, p));
        } else {
            return false;
        }
    } else if (interface == TextInterface) {
        QAccessibleTextInterface *text = object->textInterface();
        if (!text)
            return false;
        if (member == QLatin1String("GetCharacterExtents") && signature == QLatin1String("iu")) {
            if (!originFor(object, args.at(1).toUInt(), &origin))
                return false;
            const QRect r = toScreenPixels(object, text->characterRect(args.at(0).toInt()));
            const QRect at = r.isNull() ? r : r.translated(-origin);
            reply << at.x() << at.y() << at.width() << at.height();
        } else if (member == QLatin1String("GetRangeExtents") && signature == QLatin1String("iiu")) {
            if (!originFor(object, args.at(2).toUInt(), &origin))
                return false;
            const int count = text->characterCount();
            const int start = std::clamp(args.at(0).toInt(), 0, count);
            const int end = args.at(1).toInt() < 0 ? count : std::clamp(args.at(1).toInt(), start, count);
            QRect range;
            for (int i = start; i < end; ++i)
                range |= text->characterRect(i);
            const QRect r = toScreenPixels(object, range);
            const QRect at = r.isNull() ? r : r.translated(-origin);
            reply << at.x() << at.y() << at.width() << at.height();
        } else if (member == QLatin1String("GetOffsetAtPoint") && signature == QLatin1String("iiu")) {
            QPoint p;
            if (!pointArg(&p))
                return false;
            reply << text->offsetAtPoint(p);
        } else {
            return false;
        }
    } else {
        QAccessibleImageInterface *image = object->imageInterface();
        if (!image)
            return false;
        const QRect r = toScreenPixels(object, QRect(image->imagePosition(), image->imageSize()));
        const auto placed = place(QStringLiteral("GetImage"), call, object, r, reply);
        if (!placed || !*placed)
            return false;
    }
    return bus.send(reply);
}

// Takes the bridge's place on the bus and passes it all it does not answer itself.
class ScaledBridge : public QDBusVirtualObject {
public:
    using QDBusVirtualObject::QDBusVirtualObject;

    QString introspect(const QString &path) const override {
        QDBusVirtualObject *bridge = bridge_.data();
        return bridge ? bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        if (message.type() == QDBusMessage::MethodCallMessage && answer(message, connection))
            return true;
        QDBusVirtualObject *bridge = bridge_.data();
        return bridge && bridge->handleMessage(message, connection);
    }

    // True once in front of the bridge; false while the bridge is not on the bus yet.
    bool attach() {
        QDBusConnection bus(BridgeConnection);
        if (!bus.isConnected())
            return false;
        QObject *there = bus.objectRegisteredAt(TreePath);
        if (there == this)
            return true;
        auto *bridge = qobject_cast<QDBusVirtualObject *>(there);
        if (!bridge)
            return false;
        bus.unregisterObject(TreePath);
        if (!bus.registerVirtualObject(TreePath, this, QDBusConnection::SubPath)) {
            bus.registerVirtualObject(TreePath, bridge, QDBusConnection::SubPath);
            return false;
        }
        bridge_ = bridge;
        return true;
    }

private:
    QPointer<QDBusVirtualObject> bridge_;
};

ScaledBridge *scaledBridge = nullptr;

// The bridge puts itself on the bus as a reader turns accessibility on, right after telling the
// observers: the layer follows once that is done, trying a little longer if the bus is slow.
void attachSoon(int triesLeft) {
    QTimer::singleShot(triesLeft == 50 ? 0 : 100, qApp, [triesLeft] {
        if (scaledBridge && !scaledBridge->attach() && QAccessible::isActive() && triesLeft > 0)
            attachSoon(triesLeft - 1);
    });
}

class ActivationWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active)
            attachSoon(50);
    }
};

} // namespace

void installAccessibleGeometry() {
    if (scaledBridge || !qApp)
        return;
    scaledBridge = new ScaledBridge(qApp);
    QObject::connect(scaledBridge, &QObject::destroyed, [] { scaledBridge = nullptr; });
    static ActivationWatch watch;
    QAccessible::installActivationObserver(&watch);
    attachSoon(50); // accessibility may be on already
}

} // namespace ui
