/*
 * Hands the address to Qt's desktop services, ignoring the result.
 */
#include "VelURLOpen.h"

#include <QDesktopServices>
#include <QUrl>

void OpenAddress(QWidget& /*owner*/, const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}
