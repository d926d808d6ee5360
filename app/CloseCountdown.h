#pragma once

#include <QObject>
#include <QTimer>

class QDialog;
class QLabel;

/// Closes a dialog by itself after some seconds, counting them down in a
/// label ("Closes by itself in 30 seconds"): the dialogs that show a secret
/// do not leave it on the screen.
class TCloseCountdown : public QObject {
    Q_OBJECT

public:
    TCloseCountdown(QDialog* dialog, QLabel* label, int seconds);

    /// Seconds left; a test shortens them before the dialog is shown.
    void SetSeconds(int seconds) { FSecondsLeft = seconds; }
    /// Shows the seconds left and starts counting, once.
    void Start();
    void Stop() { FTimer.stop(); }

private:
    void Tick();
    void ShowSecondsLeft();

    QDialog* FDialog;
    QLabel* FLabel;
    QTimer FTimer;
    int FSecondsLeft;
};
