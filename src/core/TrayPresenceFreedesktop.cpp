/*
 * Tracks two kinds of tray separately. A StatusNotifierItem host is checked over D-Bus whenever
 * the watcher service changes owner or a host registers or unregisters. An XEmbed tray is checked
 * on X11 by a timer every three seconds. Each check updates its own flag and calls publish(),
 * which emits changed() only when the combined value flips. The constructor sets m_present from a
 * first check without emitting, so owners read isPresent() first. Without xcb support the XEmbed
 * check always reports no tray.
 */
#include "TrayPresence.h"

#include "CoreLog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#ifdef REBATO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// An XEmbed tray that starts later is noticed this soon.
constexpr int kXEmbedPollMs = 3000;

// A watcher alone is not enough: the icons show only where a host (a panel)
// has registered with it, which is what Qt asks too.
bool statusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // A blocking call with a one-second timeout; an error, a timeout or a reply that is not true
    // all count as no host.
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 1000);
    return reply.isValid() && reply.value().variant().toBool();
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#ifdef REBATO_HAVE_XCB
// The tray manager owns the selection "_NET_SYSTEM_TRAY_S<screen>".
bool xembedTrayPresent()
{
    // On other platforms the X11 native interface is not asked at all, so the result is false.
    auto *x11 = onX11() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // A null name makes xcb read DISPLAY; on success the host string is allocated and must be
    // freed. On failure screen stays 0. For example, ":0.1" gives screen 1 and the name
    // "_NET_SYSTEM_TRAY_S1".
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    // XCB_NONE means that no tray manager holds the selection.
    const bool owned = owner && owner->owner != XCB_NONE;
    // xcb replies are malloc'd and freed with free(); free(nullptr) does nothing when a reply is
    // missing.
    std::free(owner);
    std::free(atom);
    return owned;
}
#else
bool xembedTrayPresent()
{
    return false;
}
#endif

} // namespace

TrayPresence::TrayPresence(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is watched, and only the XEmbed poll can change presence.
    if (bus.isConnected()) {
        // Owner changes cover the watcher starting, ending or being replaced; each one leads to a
        // check for a host.
        auto *watcher =
            new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &TrayPresence::checkStatusNotifierHost);
        // D-Bus signals connect by name only.
        bus.connect(kWatcher, kWatcherPath, kWatcher,
                    QStringLiteral("StatusNotifierHostRegistered"), this,
                    SLOT(checkStatusNotifierHost()));
        bus.connect(kWatcher, kWatcherPath, kWatcher,
                    QStringLiteral("StatusNotifierHostUnregistered"), this,
                    SLOT(checkStatusNotifierHost()));
    }
    // An XEmbed tray says nothing to the programs when it comes up.
    if (onX11()) {
        auto *poll = new QTimer(this);
        // The timer keeps running while this object lives, even once a tray is found, so a tray
        // that goes away is noticed too.
        connect(poll, &QTimer::timeout, this, [this] {
            m_xembedTray = xembedTrayPresent();
            publish();
        });
        poll->start(kXEmbedPollMs);
    }
    // The fields are set directly rather than through publish(), so no changed() is emitted during
    // construction.
    m_statusNotifierHost = statusNotifierHostPresent();
    m_xembedTray = xembedTrayPresent();
    m_present = m_statusNotifierHost || m_xembedTray;
    qCInfo(lcCore) << (m_present ? "The desktop shows a tray" : "The desktop shows no tray");
}

TrayPresence::~TrayPresence() = default;

void TrayPresence::checkStatusNotifierHost()
{
    m_statusNotifierHost = statusNotifierHostPresent();
    publish();
}

void TrayPresence::publish()
{
    const bool present = m_statusNotifierHost || m_xembedTray;
    // No signal is sent unless the combined result changes, so one host replacing another while an
    // XEmbed tray stays emits nothing.
    if (present == m_present)
        return;
    m_present = present;
    qCInfo(lcCore) << (present ? "A tray came up" : "The tray went away");
    emit changed(present);
}
