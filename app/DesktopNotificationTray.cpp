#include "DesktopNotification.h"

#include "KorimboIcon.h"

#include <QSystemTrayIcon>

// Without a session bus (Windows), the tray's message is the desktop's way.
bool NotifyDesktop(const QString& summary, const QString& body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    static QSystemTrayIcon* icon = new QSystemTrayIcon(KorimboIcon());
    icon->show();
    icon->showMessage(summary, body, QSystemTrayIcon::Information);
    return true;
}
