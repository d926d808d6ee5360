#pragma once

#include <QString>

/// Tells the user `body` under the heading `summary` in the desktop's own
/// way: a freedesktop notification over the session bus where a service
/// offers them, or else a message of the system tray where there is one.
/// False when the desktop has neither, and nothing was shown.
bool NotifyDesktop(const QString& summary, const QString& body);

/// The system tray's message alone; false without a tray.
bool NotifyTray(const QString& summary, const QString& body);
