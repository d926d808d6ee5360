#include "CliBatch.h"

#include "Generation.h"
#include "Validity.h"
#include "WipeString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr std::size_t BlockBytes = 1 << 20;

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
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

TBatchAttempts::TBatchAttempts(const TGenerationPlan& plan, TRandomPool& pool, unsigned threads)
    : FPlan(plan), FPool(pool), FThreads(std::max(threads, 1u)),
      FBytesPerAttempt(static_cast<std::size_t>(plan.Setup.Figures.RequestBits / 8)),
      FSlot(LongestPassword(plan.Setup.Figures, plan.Charset.size())),
      FCapacity(std::clamp<std::size_t>(BlockBytes / FBytesPerAttempt, 64, 16384)),
      FBytes(FCapacity * FBytesPerAttempt), FPasswords(FCapacity * FSlot), FLengths(FCapacity), FValid(FCapacity)
{
    FBytes.LockEveryPage();
    FPasswords.LockEveryPage();
}

TBatchAttempts::~TBatchAttempts()
{
    WipeBytes(FBytes.data(), FSize * FBytesPerAttempt);
    WipeBytes(FPasswords.data(), FSize * FSlot);
}

std::string_view TBatchAttempts::Password(std::size_t attempt) const
{
    return {reinterpret_cast<const char*>(FPasswords.data()) + attempt * FSlot, FLengths[attempt]};
}

bool TBatchAttempts::Make(std::size_t attempts)
{
    WipeBytes(FBytes.data(), FSize * FBytesPerAttempt);
    WipeBytes(FPasswords.data(), FSize * FSlot);
    FSize = 0;
    attempts = std::min(attempts, FCapacity);
    FRandomStatus = FPool.Take(FBytes.data(), attempts * FBytesPerAttempt);
    if (FRandomStatus != TOsRandomStatus::Ok) {
        WipeBytes(FBytes.data(), attempts * FBytesPerAttempt);
        return false;
    }
    FSize = attempts;
    const unsigned threads = std::min<std::size_t>(FThreads, (attempts + 255) / 256);
    std::vector<std::thread> workers;
    const std::size_t share = (attempts + threads - 1) / threads;
    for (unsigned t = 1; t < threads; ++t) {
        const std::size_t from = std::min(attempts, t * share);
        const std::size_t to = std::min(attempts, from + share);
        workers.emplace_back([this, from, to] { Convert(from, to); });
    }
    Convert(0, std::min(attempts, share));
    for (std::thread& worker : workers)
        worker.join();
    return true;
}

void TBatchAttempts::Convert(std::size_t from, std::size_t to)
{
    const TGenerationFigures& figures = FPlan.Setup.Figures;
    std::string password;
    std::size_t current = from;
    // The attempt's own bytes, as the pool would hand them to it alone.
    const TGetRandomData fromBlock = [this, &current](int bits, TLargeNumber& number) {
        std::memcpy(number.data(), FBytes.data() + current * FBytesPerAttempt, static_cast<std::size_t>(bits / 8));
        return true;
    };
    for (; current < to; ++current) {
        GeneratePassword(FPlan.Charset, figures, password, fromBlock);
        const std::size_t length = std::min(password.size(), FSlot);
        std::memcpy(FPasswords.data() + current * FSlot, password.data(), length);
        FLengths[current] = length;
        FValid[current] = IsPasswordValid(FPlan.Setup.Validity, password) ? 1 : 0;
        WipeBytes(FBytes.data() + current * FBytesPerAttempt, FBytesPerAttempt);
    }
    WipeString(password);
}
