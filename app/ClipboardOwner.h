#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QMimeData;

/// Overwrites the characters of a text that nobody else holds, before its
/// buffer goes back to the heap, where it would otherwise stay readable. A
/// text still shared is left alone: writing to it would make another copy.
/// The text is empty afterwards.
void WipeText(QString& text);

/// Calls back once after a delay: the clipboard's count down, which the tests
/// run without waiting.
class TClipboardClock {
public:
    virtual ~TClipboardClock() = default;
    /// Calls `expired` once after `delay`, in place of any earlier call.
    virtual void Start(std::chrono::seconds delay, std::function<void()> expired) = 0;
    /// Forgets the call to come, if any.
    virtual void Stop() = 0;
};

/// The clock of the event loop: a single-shot timer.
class TTimerClock final : public TClipboardClock {
public:
    void Start(std::chrono::seconds delay, std::function<void()> expired) override;
    void Stop() override;

private:
    QTimer FTimer;
    QMetaObject::Connection FConnection;
};

/// The program's claim on the clipboard: it puts a password there as the
/// program's own offer (marked as secret, its buffer wiped when the clipboard
/// lets it go), clears it after the delay or on request, and gives the claim
/// up as soon as anything else is copied, so that the user's own copy is
/// never cleared.
class TClipboardOwner : public QObject {
    Q_OBJECT

public:
    explicit TClipboardOwner(QObject* parent = nullptr);
    ~TClipboardOwner() override;

    /// Offers `password` on the clipboard and clears it after
    /// `clearAfterSeconds` (0 or less: never) unless something else has been
    /// copied by then. A new copy starts the count again.
    void Copy(QString password, std::chrono::seconds clearAfter);
    /// True while the clipboard still offers the password put there last.
    bool HoldsOwnPassword() const;
    /// Clears the clipboard if it still offers our password; anything the
    /// user copied since is left alone.
    void ClearOwnPassword();
    /// Replaces the clock the count down runs on.
    void SetClock(std::unique_ptr<TClipboardClock> clock);

private:
    // The offer put on the clipboard, compared by identity only: never read
    // through, so no copy of the password is made to compare.
    const QMimeData* FData = nullptr;
    std::unique_ptr<TClipboardClock> FClock;
};
