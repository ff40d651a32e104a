/*
 * Sends one desktop notification over the session bus by calling Notify on the freedesktop
 * notification service, then returns without waiting. The reply arrives later on a watcher, which
 * logs whether the desktop showed the notice and then deletes itself.
 */
#include "DesktopNotification.h"

#include "CoreLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace DesktopNotification {

void show(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is sent; only a warning naming the summary is logged.
    if (!bus.isConnected()) {
        qCWarning(lcCore) << "No session bus for the notification:" << summary;
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The desktop entry names the program and its icon for the desktop.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName()}};
    // Notify takes its arguments by position: application name, 0 as replaces id (so this is a new
    // notice), icon, summary, body, an empty action list, hints, and -1 so the desktop picks the
    // timeout.
    notify << QCoreApplication::translate("DesktopNotification", "瑞返宝") << uint(0)
           << QGuiApplication::desktopFileName() << summary << body << QStringList() << hints
           << int(-1);
    // The watcher is parented to qApp so it outlives this function until the reply comes.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [summary](QDBusPendingCallWatcher *call) {
                         const QDBusPendingReply<uint> reply = *call;
                         if (reply.isError())
                             qCWarning(lcCore) << "The desktop did not show the notification"
                                               << summary << ":" << reply.error().message();
                         else
                             qCInfo(lcCore) << "Notified:" << summary;
                         // Each watcher frees itself after its single reply.
                         call->deleteLater();
                     });
}

} // namespace DesktopNotification
