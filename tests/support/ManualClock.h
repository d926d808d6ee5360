#pragma once

#include "ClipboardOwner.h"

#include <chrono>
#include <functional>
#include <memory>

/// A clipboard clock that moves only when the test says so.
class TManualClock final : public TClipboardClock {
public:
    void Start(std::chrono::seconds delay, std::function<void()> expired) override
    {
        FDue = FNow + delay;
        FExpired = std::move(expired);
    }
    void Stop() override { FExpired = nullptr; }

    /// Moves the time on, calling back when the delay has run out.
    void Advance(std::chrono::seconds by)
    {
        FNow += by;
        if (FExpired && FNow >= FDue) {
            const std::function<void()> expired = std::move(FExpired);
            FExpired = nullptr;
            expired();
        }
    }
    bool Running() const { return static_cast<bool>(FExpired); }

    /// Puts a manual clock into `owner` and returns it; the owner keeps it.
    static TManualClock& InstallIn(TClipboardOwner& owner)
    {
        auto clock = std::make_unique<TManualClock>();
        TManualClock& installed = *clock;
        owner.SetClock(std::move(clock));
        return installed;
    }

private:
    std::chrono::seconds FNow{0};
    std::chrono::seconds FDue{0};
    std::function<void()> FExpired;
};
