#include "DesktopNotification.h"

#include "KorimboIcon.h"

#include <QSystemTrayIcon>

bool NotifyTray(const QString& summary, const QString& body)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // The message lives as long as its icon: the caller's event loop shows
    // it, and the icon goes with the program.
    static QSystemTrayIcon* icon = new QSystemTrayIcon(KorimboIcon());
    icon->show();
    icon->showMessage(summary, body, QSystemTrayIcon::Information);
    return true;
}
