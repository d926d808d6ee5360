#pragma once

#include "LockedStore.h"
#include "OsRandom.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// A stream of random bytes: the kernel's generator in the program, a fixed
/// stream in the tests.
class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    virtual TOsRandomStatus Fill(std::uint8_t* destination, std::size_t count) = 0;
    /// True when Fill may be called from several threads at once, each part
    /// of the output as good as the whole stream (the kernel's generator): a
    /// large batch then fetches its bytes on the threads that use them.
    virtual bool FillsInParallel() const { return false; }
};

class TOsRandomSource final : public TRandomSource {
public:
    TOsRandomStatus Fill(std::uint8_t* destination, std::size_t count) override;
    bool FillsInParallel() const override { return true; }
};

/// Hands out the source's bytes in the order the source produces them, but
/// fetches them for many requests at once: the stream a caller sees is the
/// one it would see asking the source request by request, with a system call
/// for a whole batch of passwords instead of one per attempt. The pool is
/// locked in memory (where the limit allows) and kept out of core dumps;
/// bytes are wiped in it as they are handed out, and the rest when the pool
/// goes.
class TRandomPool {
public:
    static constexpr std::size_t Capacity = 64 * 1024;

    explicit TRandomPool(TRandomSource& source);
    ~TRandomPool();
    TRandomPool(const TRandomPool&) = delete;
    TRandomPool& operator=(const TRandomPool&) = delete;

    /// How many more requests are likely: a refill fetches that many times
    /// the size of the request that runs the pool dry, within Capacity.
    /// Beyond them (the attempts that rules turn down) each refill fetches
    /// twice as many requests as the one before.
    void ExpectRequests(std::uint64_t requests) { FExpectedRequests = requests; }

    TOsRandomStatus Take(std::uint8_t* destination, std::size_t count);

    /// The source, for a caller that takes bytes from it directly, past the
    /// pool: only while the pool holds none, which Holds tells.
    TRandomSource& Source() { return FSource; }
    bool Holds() const { return FEnd != FStart; }

private:
    TRandomSource& FSource;
    TLockedStore FBytes;
    std::size_t FStart = 0;
    std::size_t FEnd = 0;
    std::uint64_t FExpectedRequests = 0;
    int FRefillsBeyondExpected = 0;
};
