#include "core/player/keep_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>
#include <cstdint>
#include <dlfcn.h>

namespace {
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint kPortalInhibitIdle = 8;

bool onBus(const QString &service, bool orActivatable)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(service).value())
        return true;
    // The portal is usually started by the bus on its first call.
    return orActivatable && bus.interface()->activatableServiceNames().value().contains(service);
}

#if QT_CONFIG(xcb)
// libxcb as the window system plugin loaded it: nothing is loaded for this,
// and off X11 it is not there at all.
struct Xcb {
    struct VoidCookie {
        unsigned int sequence;
    };
    VoidCookie (*forceScreenSaver)(xcb_connection_t *, uint8_t) = nullptr;
    int (*flush)(xcb_connection_t *) = nullptr;
    static constexpr uint8_t kReset = 0; // XCB_SCREEN_SAVER_RESET

    static const Xcb &loaded()
    {
        static const Xcb self = [] {
            Xcb x;
            // Kept open for the run: the plugin holds the library anyway.
            if (void *lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
                x.forceScreenSaver
                    = reinterpret_cast<decltype(x.forceScreenSaver)>(dlsym(lib, "xcb_force_screen_saver"));
                x.flush = reinterpret_cast<decltype(x.flush)>(dlsym(lib, "xcb_flush"));
            }
            return x;
        }();
        return self;
    }
};

xcb_connection_t *x11Connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif
} // namespace

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
{
    m_xReset.setInterval(kX11ResetMs);
    connect(&m_xReset, &QTimer::timeout, this, &KeepAwake::resetX11);
}

KeepAwake::~KeepAwake()
{
    m_wanted = false;
    release();
}

QString KeepAwake::reason()
{
    return QStringLiteral("در حال پخش ویدیو");
}

void KeepAwake::setActive(bool active)
{
    if (m_wanted == active)
        return;
    m_wanted = active;
    if (!active) {
        release();
        return;
    }
    if (isHeld() || m_pending)
        return;
    tryFrom(Route::ScreenSaver);
}

void KeepAwake::tryFrom(Route route)
{
    // Each route that is missing or refuses hands over to the next.
    if (route == Route::ScreenSaver && !onBus(kScreenSaver, false))
        route = Route::Portal;
    if (route == Route::Portal && !onBus(kPortal, true))
        route = Route::X11;
    if (route == Route::X11) {
        m_route = Route::X11;
        if (startX11())
            emit heldChanged();
        return;
    }

    QDBusMessage call;
    if (route == Route::ScreenSaver) {
        call = QDBusMessage::createMethodCall(
            kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("Inhibit"));
        call << QStringLiteral("Orlavo") << reason();
    } else {
        call
            = QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalInhibit, QStringLiteral("Inhibit"));
        call << QString() // no parent window
             << kPortalInhibitIdle << QVariantMap { { QStringLiteral("reason"), reason() } };
    }
    m_pending = true;
    m_route = route;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, route](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_pending = false;
        if (route == Route::ScreenSaver) {
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
                if (m_wanted)
                    tryFrom(Route::Portal);
                return;
            }
            m_cookie = reply.value();
        } else {
            const QDBusPendingReply<QDBusObjectPath> reply = *w;
            if (reply.isError() || reply.value().path().isEmpty()) {
                if (m_wanted)
                    tryFrom(Route::X11);
                return;
            }
            m_portalRequest = reply.value().path();
        }
        emit heldChanged();
        // Playback stopped while the call was on its way.
        if (!m_wanted)
            release();
    });
}

void KeepAwake::release()
{
    const bool held = isHeld();
    if (m_cookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_cookie.reset();
        QDBusConnection::sessionBus().asyncCall(call);
    }
    if (!m_portalRequest.isEmpty()) {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, m_portalRequest, kPortalRequest, QStringLiteral("Close"));
        m_portalRequest.clear();
        QDBusConnection::sessionBus().asyncCall(call);
    }
    m_xReset.stop();
    if (held)
        emit heldChanged();
}

bool KeepAwake::startX11()
{
#if QT_CONFIG(xcb)
    const Xcb &xcb = Xcb::loaded();
    if (!x11Connection() || !xcb.forceScreenSaver || !xcb.flush)
        return false;
    resetX11();
    m_xReset.start();
    return true;
#else
    return false;
#endif
}

void KeepAwake::resetX11()
{
#if QT_CONFIG(xcb)
    const Xcb &xcb = Xcb::loaded();
    xcb_connection_t *connection = x11Connection();
    if (!connection || !xcb.forceScreenSaver || !xcb.flush)
        return;
    xcb.forceScreenSaver(connection, Xcb::kReset);
    xcb.flush(connection);
#endif
}
