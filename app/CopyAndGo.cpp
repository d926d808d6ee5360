/*
 * Makes one password through a main window object it does not show, then keeps the event loop
 * running until the clipboard lets the password go. The callback handed to the window's CopyAndGo
 * both records the success and sends the notification. The exit status is 2 for a profile that
 * cannot be used, 1 when the callback did not run, and 0 once the loop has ended.
 */
#include "CopyAndGo.h"

#include "ClipboardOwner.h"
#include "DesktopNotification.h"
#include "KorimboIniFile.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "Profiles.h"
#include "SettingValues.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

std::string CopiedNotificationText(int clearAfterSeconds)
{
    if (clearAfterSeconds <= 0)
        return "Password copied; it stays on the clipboard until something else is copied";
    return "Password copied; the clipboard is cleared in " + std::to_string(clearAfterSeconds) +
           (clearAfterSeconds == 1 ? " second" : " seconds");
}

int RunCopyAndGo(const std::string& settingsFile, const std::optional<std::string>& profile)
{
    TfrmKorimbo window(nullptr, settingsFile);
    TKorimboIniFile& settings = *window.Settings;
    if (profile && (profile->empty() || !window.UseProfile(*profile))) {
        ShowErrorMessage("There is no profile '" + *profile + "' in " + settings.FileName() + ".\n\r" +
                         ProfileNamesText(settings.ProfileNames()) + ".");
        return 2;
    }
    const int delay = ClearClipboardDelay(settings.ClearClipboardSeconds);
    bool copied = false;
    window.CopyAndGo([&] {
        copied = true;
        const std::string& name = settings.ActiveProfile();
        const QString summary = name.empty() ? QStringLiteral("Korimbo")
                                             : QStringLiteral("Korimbo - ") + QString::fromLatin1(name);
        NotifyDesktop(summary, QString::fromStdString(CopiedNotificationText(delay)));
    });
    // The flag is read as soon as CopyAndGo returns, so only a callback run within that call
    // counts.
    if (!copied)
        return 1;
    // The password stays on offer only while the program runs: it ends once
    // the offer is gone, by the count down or by another copy.
    const auto endWhenGone = [&window] {
        if (!window.Clipboard().HoldsOwnPassword())
            QApplication::quit();
    };
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &window, endWhenGone);
    // The offer may be gone before the connection above was made. Quitting has no effect before
    // exec(), so this check waits for the loop.
    QTimer::singleShot(0, &window, endWhenGone);
    QApplication::exec();
    window.Clipboard().ClearOwnPassword();
    return 0;
}
