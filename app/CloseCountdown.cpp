/*
 * Counts a dialog's last seconds down in a label, one tick a second, and rejects the dialog when
 * none are left.
 */
#include "CloseCountdown.h"

#include <QDialog>
#include <QLabel>

TCloseCountdown::TCloseCountdown(QDialog* dialog, QLabel* label, int seconds)
    : QObject(dialog), FDialog(dialog), FLabel(label), FSecondsLeft(seconds)
{
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TCloseCountdown::Tick);
}

void TCloseCountdown::Start()
{
    // Starting an active timer again would restart its interval and put off the next tick.
    if (FTimer.isActive())
        return;
    ShowSecondsLeft();
    FTimer.start();
}

void TCloseCountdown::Tick()
{
    --FSecondsLeft;
    // From 2, the label reads 2, then 1, and the second tick closes.
    if (FSecondsLeft <= 0) {
        FTimer.stop();
        FDialog->reject();
        return;
    }
    ShowSecondsLeft();
}

void TCloseCountdown::ShowSecondsLeft()
{
    FLabel->setText(FSecondsLeft == 1 ? QStringLiteral("Closes by itself in 1 second")
                                      : QStringLiteral("Closes by itself in %1 seconds").arg(FSecondsLeft));
}
