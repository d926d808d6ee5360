/*
 * Answers modal widgets from a timer that looks for the active one every 5 ms and hands it to the
 * oldest queued handler. The public functions all go through one watcher, which holds the queue
 * and its deadlines. Since the timer needs a running event loop, such as the one inside exec(), an
 * answer has to be queued before a call that blocks on the widget.
 */
#include "ModalHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

namespace {

struct PendingAnswer {
    std::function<void(QWidget*)> handler;
    int timeoutMs;
};

class ModalWatcher : public QObject {
public:
    ModalWatcher()
    {
        // Always polling, so that a box nobody expected fails the test
        // instead of blocking it until CTest's timeout.
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
        timer.start();
    }

    void enqueue(PendingAnswer answer)
    {
        // The deadline belongs to the front answer alone. Of two answers queued together with
        // 10000 ms each, the second has its time started only when the first leaves the queue.
        if (pending.empty())
            deadline = QDeadlineTimer(answer.timeoutMs);
        pending.push_back(std::move(answer));
    }

    void clear()
    {
        if (!pending.empty())
            ADD_FAILURE() << pending.size() << " modal answer(s) were queued but never used";
        pending.clear();
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A widget can still be active at the next poll after its handler ran; without the check
        // against answered it would use up the next answer too.
        const bool fresh = modal && modal->isVisible() && modal != answered.data();
        if (fresh && !pending.empty()) {
            // Taken off the queue before the handler runs, so a handler that queues another answer
            // finds the queue without this one.
            PendingAnswer answer = std::move(pending.front());
            pending.pop_front();
            answered = modal;
            if (!pending.empty())
                deadline = QDeadlineTimer(pending.front().timeoutMs);
            answer.handler(modal);
        } else if (fresh && pending.empty()) {
            if (!strayDeadline.has_value())
                strayDeadline = QDeadlineTimer(10000);
            if (strayDeadline->hasExpired()) {
                ADD_FAILURE() << "an unexpected modal widget appeared: "
                              << modal->metaObject()->className() << " "
                              << modal->windowTitle().toStdString();
                answered = modal;
                strayDeadline.reset();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            // Leaves strayDeadline running; the other paths reach the reset below, so the 10
            // seconds must pass without a break.
            return;
        } else if (!pending.empty() && deadline.hasExpired()) {
            ADD_FAILURE() << "the expected modal widget did not appear in time";
            pending.pop_front();
            if (!pending.empty())
                deadline = QDeadlineTimer(pending.front().timeoutMs);
        }
        strayDeadline.reset();
    }

    QTimer timer;
    std::deque<PendingAnswer> pending;
    QDeadlineTimer deadline;
    std::optional<QDeadlineTimer> strayDeadline;
    // Becomes null when the widget is destroyed, so a new one at the same address counts as fresh.
    QPointer<QWidget> answered;
};

ModalWatcher& watcher()
{
    // Never deleted, so its timer is not destroyed after QApplication has gone.
    static ModalWatcher* instance = new ModalWatcher;
    return *instance;
}

} // namespace

void StartModalWatcher()
{
    watcher();
}

void AnswerNextModal(std::function<void(QWidget*)> handler, int timeoutMs)
{
    watcher().enqueue({std::move(handler), timeoutMs});
}

void AnswerNextMessageBox(QMessageBox::StandardButton button, SeenMessageBox* seen, int timeoutMs)
{
    AnswerNextModal(
        [button, seen](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box) {
                ADD_FAILURE() << "expected a message box, got " << widget->metaObject()->className();
                widget->close();
                return;
            }
            // Read before the click, which can close the box. The caller's record must live until
            // the answer is used.
            if (seen) {
                seen->seen = true;
                seen->title = box->windowTitle();
                seen->text = box->text();
                seen->icon = box->icon();
                seen->buttons = box->standardButtons();
            }
            QAbstractButton* target = box->button(button);
            if (!target) {
                ADD_FAILURE() << "the message box has no such button: " << box->text().toStdString();
                box->reject();
                return;
            }
            target->click();
        },
        timeoutMs);
}

void ExpectNoPendingModalAnswers()
{
    watcher().clear();
}
