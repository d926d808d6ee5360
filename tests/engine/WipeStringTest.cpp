/*
 * Checks that WipeString leaves a string of NULs and clears the buffer up to its capacity, old
 * tails included.
 */
#include "WipeString.h"

#include <gtest/gtest.h>

TEST(WipeString, LeavesNulsOfTheOldLengthPlusFive)
{
    for (const std::string_view text : {"", "x", "Tr0ub4dor&3", "a much longer secret than fits inline"}) {
        std::string s(text);
        WipeString(s);
        EXPECT_EQ(s, std::string(text.size() + 5, '\0')) << text;
    }
}

TEST(WipeString, ClearsTheWholeBufferInPlace)
{
    std::string s;
    s.reserve(200);
    s = "an old and longer secret that was stored first";
    s = "short"; // the tail of the old text is still in the buffer
    const char* buffer = s.data();
    const std::size_t capacity = s.capacity();
    WipeString(s);

    // A move to a new buffer would leave the old text behind in freed memory.
    ASSERT_EQ(s.data(), buffer);
    for (std::size_t i = 0; i < capacity; ++i)
        ASSERT_EQ(buffer[i], '\0') << i;
}
