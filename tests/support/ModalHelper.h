#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>

// Answers modal boxes and dialogs that the code under test opens.
//
// Each call queues one answer; answers are used in order, one per modal widget
// that becomes active. The handler receives the widget and must close it (press
// a button, accept, reject). A queued answer whose widget does not appear
// within the timeout fails the test; a modal widget that appears with no answer
// queued is rejected after the timeout and fails the test, so nothing hangs.
void AnswerNextModal(std::function<void(QWidget*)> handler, int timeoutMs = 10000);

// Starts watching for modal widgets; GuiTestMain does it before any test runs.
void StartModalWatcher();

// What a message box showed before it was answered.
struct SeenMessageBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Queues an answer for a QMessageBox: records what it shows into *seen (when
// given) and presses `button`. Fails the test when the next modal widget is
// not a QMessageBox or has no such button.
void AnswerNextMessageBox(QMessageBox::StandardButton button, SeenMessageBox* seen = nullptr,
                          int timeoutMs = 10000);

// Fails the test if answers are still queued, and drops them.
void ExpectNoPendingModalAnswers();
