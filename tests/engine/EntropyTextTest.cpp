/*
 * Pins the text FormatEntropy gives for a value: at most four decimals, trailing zeros dropped, no
 * zero before the separator, and an empty string when the value rounds to zero.
 */
#include "EntropyText.h"

#include <gtest/gtest.h>

TEST(FormatEntropy, FollowsTheOptionalDigitPattern)
{
    struct Case {
        double value;
        std::string_view text;
    };
    const Case cases[] = {
        {65.54588851677638, "65.5459"},
        {20 * 5.954196310386875, "119.0839"},
        {128.0, "128"},
        {6.5, "6.5"},
        {131.39711216661897, "131.3971"},
        {53.150849518197795, "53.1508"},
        {0.0, ""},
        {0.03125, ".0313"},    // half away from zero, not to even
        {0.00005, ".0001"},
        {0.00004999, ""},      // rounds to zero
        {0.5, ".5"},
        {9.99995, "10"},       // the carry runs into the integer digits
        {99999.99999, "100000"},
        {1.10001, "1.1"},
        {12345678901234.0, "12345678901234"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatEntropy(c.value, "."), c.text) << c.value;
}

TEST(FormatEntropy, UsesTheGivenSeparator)
{
    EXPECT_EQ(FormatEntropy(65.54588851677638, ","), "65,5459");
    EXPECT_EQ(FormatEntropy(0.25, ","), ",25");
    // A whole number ends without a separator, so the comma passed in must not appear in the text.
    EXPECT_EQ(FormatEntropy(1024.0, ","), "1024");
}
