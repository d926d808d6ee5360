/*
 * Serves small random requests out of a buffered batch, so that many Take calls share one call of
 * the source's Fill. The unread bytes lie between FStart and FEnd; Take empties that stretch first
 * and refills only for what is still owed. ExpectRequests sets the size of the next refill.
 */
#include "CliRandom.h"

#include "WipeString.h"

#include <algorithm>
#include <cstring>

TOsRandomStatus TOsRandomSource::Fill(std::uint8_t* destination, std::size_t count)
{
    return OsGetRandomBytes(destination, count);
}

TRandomPool::TRandomPool(TRandomSource& source) : FSource(source), FBytes(Capacity)
{
    FBytes.LockEveryPage();
}

TRandomPool::~TRandomPool()
{
    // Bytes handed out are wiped as they go; only the unused rest is left.
    WipeBytes(FBytes.data() + FStart, FEnd - FStart);
}

TOsRandomStatus TRandomPool::Take(std::uint8_t* destination, std::size_t count)
{
    const std::uint64_t expected =
        FExpectedRequests != 0 ? FExpectedRequests : std::uint64_t{1} << std::min(FRefillsBeyondExpected, 16);
    if (FExpectedRequests != 0)
        --FExpectedRequests;

    const std::size_t fromPool = std::min(count, FEnd - FStart);
    std::memcpy(destination, FBytes.data() + FStart, fromPool);
    WipeBytes(FBytes.data() + FStart, fromPool);
    FStart += fromPool;
    destination += fromPool;
    count -= fromPool;
    if (count == 0)
        return TOsRandomStatus::Ok;

    // A request larger than the pool goes to the source directly.
    if (count >= Capacity)
        return FSource.Fill(destination, count);

    // Here count is only the shortfall. With 20 bytes owed and 1000 requests expected, 20000 bytes
    // are fetched; with 5000 the limit of 65536 / 20 = 3276 is passed and Capacity is taken.
    // Dividing first keeps the product from overflowing.
    const std::size_t batch = expected > Capacity / count ? Capacity : static_cast<std::size_t>(count * expected);
    if (FExpectedRequests == 0)
        ++FRefillsBeyondExpected;
    // Emptied before Fill, so that a failure leaves no half-filled stretch to hand out.
    FStart = FEnd = 0;
    const TOsRandomStatus status = FSource.Fill(FBytes.data(), batch);
    if (status != TOsRandomStatus::Ok) {
        WipeBytes(FBytes.data(), batch);
        return status;
    }
    FEnd = batch;
    std::memcpy(destination, FBytes.data(), count);
    WipeBytes(FBytes.data(), count);
    FStart = count;
    return TOsRandomStatus::Ok;
}
