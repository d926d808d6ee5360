#include "DesktopNotification.h"

// Without a session bus (Windows), the tray's message is the desktop's way.
bool NotifyDesktop(const QString& summary, const QString& body)
{
    return NotifyTray(summary, body);
}
