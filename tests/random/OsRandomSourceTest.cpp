// What the operating system's source promises on every platform, whichever
// generator is behind it.
#include "OsRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

TEST(OsRandomSource, FillsExactlyTheBytesAskedFor)
{
    std::array<std::uint8_t, 1025> buffer{};
    ASSERT_EQ(OsGetRandomBytes(buffer.data(), 1024), TOsRandomStatus::Ok);
    EXPECT_EQ(buffer[1024], 0);
    // 1024 zero bytes from a working generator would be a 2^-8192 event.
    EXPECT_TRUE(std::any_of(buffer.begin(), buffer.begin() + 1024, [](std::uint8_t b) { return b != 0; }));

    std::array<std::uint8_t, 2> one{0xAA, 0xAA};
    EXPECT_EQ(OsGetRandomBytes(one.data(), 1), TOsRandomStatus::Ok);
    EXPECT_EQ(one[1], 0xAA);

    EXPECT_EQ(OsGetRandomBytes(nullptr, 0), TOsRandomStatus::Ok);
}

TEST(OsRandomSource, TwoCallsGiveDifferentBytes)
{
    std::array<std::uint8_t, 16> first{};
    std::array<std::uint8_t, 16> second{};
    ASSERT_EQ(OsGetRandomBytes(first.data(), first.size()), TOsRandomStatus::Ok);
    ASSERT_EQ(OsGetRandomBytes(second.data(), second.size()), TOsRandomStatus::Ok);
    // Equal 128-bit draws would be a 2^-128 event: a context or buffer reused.
    EXPECT_NE(first, second);
}

TEST(OsRandomSource, MessagesOfTheTwoFailures)
{
    EXPECT_EQ(OsRandomStatusMessage(TOsRandomStatus::NoContext),
              "Unable to obtain RNG context from Microsoft RNG.");
    EXPECT_EQ(OsRandomStatusMessage(TOsRandomStatus::NoData),
              "Unable to obtain random data from Microsoft RNG.");
    EXPECT_EQ(OsRandomStatusMessage(TOsRandomStatus::Ok), "");
    EXPECT_EQ(MsgNoRngContext, OsRandomStatusMessage(TOsRandomStatus::NoContext));
    EXPECT_EQ(MsgNoRngData, OsRandomStatusMessage(TOsRandomStatus::NoData));
}

} // namespace
