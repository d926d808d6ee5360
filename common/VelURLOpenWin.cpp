#include "VelURLOpen.h"

#include <QByteArray>
#include <QWidget>

#include <windows.h>
#include <shellapi.h>

void OpenAddress(QWidget& owner, const QString& address)
{
    // The shell starts the user's default program for the address. The
    // label has no window of its own; the window that holds it owns any box
    // the shell shows. The address goes in the system's ANSI code page, as
    // the A function reads it.
    const QByteArray local = address.toLocal8Bit();
    const auto window = reinterpret_cast<HWND>(owner.window()->winId());
    ShellExecuteA(window, "open", local.constData(), "", "", SW_SHOW);
}
