#include "OsRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What the interposed getrandom does next; with nothing scripted it asks the
// kernel, so everything else in the process keeps working.
struct TStep {
    ssize_t Result;     // bytes delivered, or -1
    int Error = 0;      // errno when Result is -1
    std::uint8_t Fill = 0;
};

std::deque<TStep> gScript;
struct TCall {
    std::size_t Length;
    unsigned int Flags;
};
std::vector<TCall> gCalls;

} // namespace

// Takes the place of glibc's getrandom for the whole test program.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags)
{
    if (gScript.empty())
        return ::syscall(SYS_getrandom, buffer, length, flags);
    gCalls.push_back({length, flags});
    const TStep step = gScript.front();
    gScript.pop_front();
    if (step.Result < 0) {
        errno = step.Error;
        return -1;
    }
    const std::size_t count = std::min(static_cast<std::size_t>(step.Result), length);
    std::memset(buffer, step.Fill, count);
    return static_cast<ssize_t>(count);
}

namespace {

class OsRandom : public ::testing::Test {
protected:
    void SetUp() override
    {
        gScript.clear();
        gCalls.clear();
    }
    void TearDown() override { gScript.clear(); }
};

TEST_F(OsRandom, ShortAndInterruptedReadsAreResumedInOrder)
{
    gScript = {{3, 0, 0x11}, {-1, EINTR}, {2, 0, 0x22}, {-1, EINTR}, {100, 0, 0x33}};
    std::array<std::uint8_t, 11> buffer{};
    ASSERT_EQ(OsGetRandomBytes(buffer.data(), 10), TOsRandomStatus::Ok);
    const std::array<std::uint8_t, 11> expected{0x11, 0x11, 0x11, 0x22, 0x22,
                                                0x33, 0x33, 0x33, 0x33, 0x33, 0};
    EXPECT_EQ(buffer, expected);
    ASSERT_EQ(gCalls.size(), 5u);
    const std::size_t lengths[] = {10, 7, 7, 5, 5};
    for (std::size_t i = 0; i < gCalls.size(); ++i) {
        EXPECT_EQ(gCalls[i].Length, lengths[i]);
        EXPECT_EQ(gCalls[i].Flags, 0u);
    }
}

TEST_F(OsRandom, FailuresNameTheirCause)
{
    struct TCase {
        TStep Failure;
        TOsRandomStatus Status;
    };
    const TCase cases[] = {
        {{-1, ENOSYS}, TOsRandomStatus::NoContext},
        {{-1, EPERM}, TOsRandomStatus::NoContext},
        {{-1, EIO}, TOsRandomStatus::NoData},
        {{-1, EFAULT}, TOsRandomStatus::NoData},
        {{-1, EAGAIN}, TOsRandomStatus::NoData},
        {{-1, EINVAL}, TOsRandomStatus::NoData},
        {{0}, TOsRandomStatus::NoData}, // nothing delivered: must not loop forever
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Failure.Error);
        // Some bytes first, so a failure part-way is covered too.
        gScript = {{4, 0, 0x55}, c.Failure};
        std::array<std::uint8_t, 8> buffer{};
        EXPECT_EQ(OsGetRandomBytes(buffer.data(), buffer.size()), c.Status);
        EXPECT_TRUE(gScript.empty());
    }
}

} // namespace
