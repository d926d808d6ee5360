#include "CliBatch.h"

#include "Generation.h"
#include "RadixConversion.h"
#include "Utf8.h"
#include "Validity.h"
#include "WipeString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr std::size_t BlockBytes = 1 << 20;

class TWipeStringOnExit {
public:
    explicit TWipeStringOnExit(std::string& text) : FText(text) {}
    ~TWipeStringOnExit() { WipeString(FText); }
    TWipeStringOnExit(const TWipeStringOnExit&) = delete;
    TWipeStringOnExit& operator=(const TWipeStringOnExit&) = delete;

private:
    std::string& FText;
};

class TWipeBytesOnExit {
public:
    TWipeBytesOnExit(void* data, std::size_t size) : FData(data), FSize(size) {}
    ~TWipeBytesOnExit() { WipeBytes(FData, FSize); }
    TWipeBytesOnExit(const TWipeBytesOnExit&) = delete;
    TWipeBytesOnExit& operator=(const TWipeBytesOnExit&) = delete;

private:
    void* FData;
    std::size_t FSize;
};

std::size_t LongestPassword(const TGenerationFigures& figures, std::size_t charsetSize)
{
    if (figures.Length != 0)
        return figures.Length;
    // By strength: the numeral of the largest value drawn, or the padding.
    const double digits = figures.RequestBits / std::log2(static_cast<double>(charsetSize));
    return std::max(figures.MinLength, static_cast<std::size_t>(digits) + 2);
}

} // namespace

unsigned BatchThreads(std::uint64_t count)
{
    if (count < 20000)
        return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

TBatchAttempts::TBatchAttempts(const TGenerationPlan& plan, TRandomPool& pool, unsigned threads, TLines lines)
    : FPlan(plan), FPool(pool), FThreads(std::max(threads, 1u)),
      FBytesPerAttempt(static_cast<std::size_t>(plan.Setup.Figures.RequestBits / 8)),
      FSlot(LongestPassword(plan.Setup.Figures, plan.Charset.size())),
      FCapacity(std::clamp<std::size_t>(BlockBytes / FBytesPerAttempt, 64, 16384)),
      FBytes(FCapacity * FBytesPerAttempt), FPasswords(FCapacity * FSlot), FLineKind(lines),
      // Two bytes a character at most in UTF-8, and the line end.
      FLineSlot(lines == TLines::None ? 0 : 2 * FSlot + 1), FLines(std::max<std::size_t>(FCapacity * FLineSlot, 1)), FLengths(FCapacity),
      FLineStarts(lines == TLines::None ? 0 : FCapacity), FLineLengths(lines == TLines::None ? 0 : FCapacity),
      FValid(FCapacity), FNoticed(FCapacity)
{
    FBytes.LockEveryPage();
    FPasswords.LockEveryPage();
    if (FLineSlot != 0)
        FLines.LockEveryPage();
}

TBatchAttempts::~TBatchAttempts()
{
    Finish();
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers)
        worker.join();
    WipeBlock();
}

// Thread `t` for the whole batch: its share of each block started, if the
// block has one for it. Starting a thread per block cost the writing thread
// more than copying the block out.
void TBatchAttempts::Work(unsigned t)
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this, &seen] { return FStop || FRound != seen; });
        if (FStop)
            return;
        seen = FRound;
        if (t >= FActive)
            continue;
        lock.unlock();
        const std::size_t from = std::min(FSize, t * FShare);
        const std::size_t to = std::min(FSize, from + FShare);
        Convert(t, from, to, FFetchInShares, FStatuses[t]);
        lock.lock();
        if (--FPending == 0)
            FDone.notify_one();
    }
}

void TBatchAttempts::WipeBlock()
{
    // The attempts' random bytes are wiped as each share is converted.
    WipeBytes(FPasswords.data(), FSize * FSlot);
    for (std::size_t share = 0; share < FLineEnds.size(); ++share) {
        const std::size_t start = std::min(FSize, share * FShare) * FLineSlot;
        WipeBytes(FLines.data() + start, FLineEnds[share] - start);
    }
    FLineEnds.clear();
    FSize = 0;
}

std::string_view TBatchAttempts::Password(std::size_t attempt) const
{
    return {reinterpret_cast<const char*>(FPasswords.data()) + attempt * FSlot, FLengths[attempt]};
}

bool TBatchAttempts::Make(std::size_t attempts)
{
    Start(attempts);
    return Finish();
}

void TBatchAttempts::Start(std::size_t attempts)
{
    Finish();
    WipeBlock();
    FStarted = true;
    attempts = std::min(attempts, FCapacity);
    // The kernel's bytes are as good fetched in parts on the threads that
    // use them: the fetch, a fifth of the work, is no longer done on one
    // thread while the others wait. A stream that must come in order (the
    // tests' fixed ones) is taken from the pool first, here, so that blocks
    // take their bytes in the order they are started.
    const bool fetchInShares = FPool.Source().FillsInParallel() && !FPool.Holds();
    if (!fetchInShares) {
        FRandomStatus = FPool.Take(FBytes.data(), attempts * FBytesPerAttempt);
        if (FRandomStatus != TOsRandomStatus::Ok) {
            WipeBytes(FBytes.data(), attempts * FBytesPerAttempt);
            FStatuses.assign(1, FRandomStatus);
            return;
        }
    }
    FSize = attempts;
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(FThreads, (attempts + 255) / 256));
    FShare = (attempts + threads - 1) / threads;
    FLineEnds.assign(threads, 0);
    for (unsigned t = 0; t < threads; ++t)
        FLineEnds[t] = std::min(attempts, t * FShare) * FLineSlot;
    FStatuses.assign(threads, TOsRandomStatus::Ok);
    FFetchInShares = fetchInShares;
    while (FWorkers.size() < FThreads) {
        const auto t = static_cast<unsigned>(FWorkers.size());
        FWorkers.emplace_back([this, t] { Work(t); });
    }
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FActive = threads;
        FPending = threads;
        ++FRound;
    }
    FWake.notify_all();
}

bool TBatchAttempts::Finish()
{
    if (!FStarted)
        return false;
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FDone.wait(lock, [this] { return FPending == 0; });
    }
    FStarted = false;
    for (const TOsRandomStatus status : FStatuses) {
        if (status != TOsRandomStatus::Ok) {
            FRandomStatus = status;
            WipeBlock();
            FStatuses.clear();
            return false;
        }
    }
    FStatuses.clear();
    FRandomStatus = TOsRandomStatus::Ok;
    return true;
}

bool TBatchAttempts::Convert(std::size_t share, std::size_t from, std::size_t to, bool fetch,
                             TOsRandomStatus& status)
{
    std::uint8_t* const bytes = FBytes.data() + from * FBytesPerAttempt;
    const std::size_t byteCount = (to - from) * FBytesPerAttempt;
    const TWipeBytesOnExit wipeBytes(bytes, byteCount);
    if (fetch) {
        status = FPool.Source().Fill(bytes, byteCount);
        if (status != TOsRandomStatus::Ok)
            return false;
    }
    const TGenerationFigures& figures = FPlan.Setup.Figures;
    const std::string_view charset = FPlan.Charset;
    // GeneratePassword's steps for bytes already at hand, with its buffers
    // kept for the whole share: each attempt writes over the one before,
    // and they are wiped once, at the end, instead of at every attempt
    // (the wiping cost more than the conversion). Reserved up front, so that
    // no buffer is ever given back to the heap unwiped by growing.
    const auto drawn = static_cast<std::size_t>(figures.RequestBits / 8);
    const std::size_t used = std::min(LargeNumberBytes, (drawn + 7) / 8 * 8);
    TLargeNumber number;
    std::memset(number.data(), 0, used);
    const TWipeBytesOnExit wipeNumber(number.data(), used);
    std::string digits;
    std::string padded;
    digits.reserve(2 * FSlot + 16);
    padded.reserve(2 * FSlot + 16);
    const TWipeStringOnExit wipeDigits(digits);
    const TWipeStringOnExit wipePadded(padded);
    char* const lines = reinterpret_cast<char*>(FLines.data());
    std::size_t& lineEnd = FLineEnds[share];
    for (std::size_t current = from; current < to; ++current) {
        std::memcpy(number.data(), FBytes.data() + current * FBytesPerAttempt, drawn);
        RandomDataToPassword(charset, number, drawn, digits);
        std::string_view password = digits;
        if (figures.MinLength > password.size()) {
            padded.assign(figures.MinLength - password.size(), charset[0]);
            padded.append(digits);
            password = padded;
        }
        // Deleting first, last, first, ... in turn removes the larger half
        // of the surplus from the front.
        if (figures.Length != 0 && password.size() > figures.Length) {
            const std::size_t surplus = password.size() - figures.Length;
            password = password.substr((surplus + 1) / 2, figures.Length);
        }
        const std::size_t length = std::min(password.size(), FSlot);
        const std::string_view kept(password.data(), length);
        std::memcpy(FPasswords.data() + current * FSlot, kept.data(), length);
        FLengths[current] = length;
        const bool valid = IsPasswordValid(FPlan.Setup.Validity, password);
        FValid[current] = valid ? 1 : 0;
        FNoticed[current] = valid && !PasswordNotices(kept).empty() ? 1 : 0;
        if (!valid || FLineKind == TLines::None)
            continue;
        char* out = lines + lineEnd;
        if (FLineKind == TLines::Latin1ToUtf8) {
            for (const char c : kept)
                out = WriteLatin1AsUtf8(c, out);
        } else {
            std::memcpy(out, kept.data(), length);
            out += length;
        }
        *out++ = '\n';
        FLineStarts[current] = lineEnd;
        FLineLengths[current] = static_cast<std::size_t>(out - (lines + lineEnd));
        lineEnd += FLineLengths[current];
    }
    return true;
}
