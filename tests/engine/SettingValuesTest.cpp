/*
 * Checks how a stored clipboard delay is brought into use, which bytes count as control characters
 * and how they are stripped from a punctuation set, each against results written out here.
 */
#include "SettingValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

TEST(SettingValues, ClearClipboardDelayKeepsTheRangeAndMendsTheRest)
{
    // Too long a delay is cut to 3600, but a negative one becomes 30, not the nearer end of the
    // range; 0 is kept.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},       {1, 1},       {30, 30}, {3600, 3600}, {3601, 3600},
        {std::numeric_limits<std::int32_t>::max(), 3600},
        {-1, 30},     {std::numeric_limits<std::int32_t>::min(), 30},
    };
    for (const auto& [stored, delay] : cases)
        EXPECT_EQ(ClearClipboardDelay(stored), delay) << stored;
}

TEST(SettingValues, ControlCharactersAreTheC0RangeDeleteAndTheC1Range)
{
    // Codes from 128 up turn negative where char is signed, and must still not pass for codes
    // below 0x20.
    for (int code = 0; code < 256; ++code) {
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        EXPECT_EQ(IsControlCharacter(static_cast<char>(code)), control) << code;
    }
}

TEST(SettingValues, RemovingControlCharactersKeepsTheOrderOfTheRest)
{
    struct Case {
        std::string set;
        std::string kept;
        bool removed;
    };
    // The NUL case gives its length, 5, because a plain literal would end at that first byte.
    const Case cases[] = {
        {"@[\\]^_!", "@[\\]^_!", false},
        {"", "", false},
        {std::string("\0!\t#\x7f", 5), "!#", true},
        {"\x01\x1f", "", true},
        {"\x80\xa7\xff\x1b\x9f\xe9\xa0", "\xa7\xff\xe9\xa0", true}, // Latin-1's letters and signs stay
    };
    for (const Case& c : cases) {
        std::string set = c.set;
        EXPECT_EQ(RemoveControlCharacters(set), c.removed) << c.kept;
        EXPECT_EQ(set, c.kept);
    }
}

TEST(SettingValues, ControlCharacterMessageNamesTheFile)
{
    EXPECT_EQ(MsgPunctuationSetControlCharacters("./Korimbo.ini"),
              "The punctuation set in ./Korimbo.ini holds control characters; they were left out.");
}
