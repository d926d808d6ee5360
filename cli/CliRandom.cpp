#include "CliRandom.h"

#include "WipeString.h"

#include <algorithm>
#include <cstring>

TOsRandomStatus TOsRandomSource::Fill(std::uint8_t* destination, std::size_t count)
{
    return OsGetRandomBytes(destination, count);
}

TRandomPool::TRandomPool(TRandomSource& source) : FSource(source), FBytes(new std::uint8_t[Capacity]) {}

TRandomPool::~TRandomPool()
{
    // Bytes handed out are wiped as they go; only the unused rest is left.
    WipeBytes(FBytes.get() + FStart, FEnd - FStart);
}

TOsRandomStatus TRandomPool::Take(std::uint8_t* destination, std::size_t count)
{
    const std::uint64_t expected = std::max<std::uint64_t>(FExpectedRequests, 1);
    if (FExpectedRequests != 0)
        --FExpectedRequests;

    const std::size_t fromPool = std::min(count, FEnd - FStart);
    std::memcpy(destination, FBytes.get() + FStart, fromPool);
    WipeBytes(FBytes.get() + FStart, fromPool);
    FStart += fromPool;
    destination += fromPool;
    count -= fromPool;
    if (count == 0)
        return TOsRandomStatus::Ok;

    // A request larger than the pool goes to the source directly.
    if (count >= Capacity)
        return FSource.Fill(destination, count);

    const std::size_t batch = expected > Capacity / count ? Capacity : static_cast<std::size_t>(count * expected);
    FStart = FEnd = 0;
    const TOsRandomStatus status = FSource.Fill(FBytes.get(), batch);
    if (status != TOsRandomStatus::Ok) {
        WipeBytes(FBytes.get(), batch);
        return status;
    }
    FEnd = batch;
    std::memcpy(destination, FBytes.get(), count);
    WipeBytes(FBytes.get(), count);
    FStart = count;
    return TOsRandomStatus::Ok;
}
