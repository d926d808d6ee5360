/*
 * Sends a notification over the session bus, and turns to the tray when no service is registered
 * or the call fails.
 */
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");

} // namespace

bool NotifyDesktop(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: the interface is tested for null before it is asked about the service.
    const bool service = bus.isConnected() && bus.interface() &&
                         bus.interface()->isServiceRegistered(NotificationsService).value();
    if (!service)
        return NotifyTray(summary, body);
    QDBusMessage call = QDBusMessage::createMethodCall(NotificationsService, QStringLiteral("/org/freedesktop/Notifications"),
                                                       NotificationsService, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QStringLiteral("Korimbo") << 0u << QStringLiteral("korimbo") << summary << body << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("korimbo")}} << -1;
    // Waits five seconds at most. A timeout or a refusal comes back as an error message instead of
    // a reply, and the tray is tried then.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage || NotifyTray(summary, body);
}
