#include "CharConsts.h"
#include "SettingsFixtures.h"
#include "Validity.h"

#include <gtest/gtest.h>

namespace {

enum class TUsageRule { None, WithSpace, WithoutSpace, Both };

TKorimboSettings Rules(TUsageRule usage, bool noStartEndInSpace,
                       std::string punctuation = std::string(DefaultPunctuationSet))
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.PunctuationSet = std::move(punctuation);
    settings.ForceCharFromEachSelectedCharSet = usage == TUsageRule::WithSpace || usage == TUsageRule::Both;
    settings.ForceCharFromEachSelectedCharSetNotSpace = usage == TUsageRule::WithoutSpace || usage == TUsageRule::Both;
    settings.NoStartEndInSpace = noStartEndInSpace;
    return settings;
}

} // namespace

TEST(IsPasswordValid, AppliesTheSwitchedOnRules)
{
    struct Case {
        TUsageRule usage;
        bool noStartEndInSpace;
        std::string_view password;
        bool valid;
    };
    const Case cases[] = {
        {TUsageRule::None, false, " ", true},
        {TUsageRule::None, false, "", true},
        {TUsageRule::WithSpace, false, "Ab1!", false},
        {TUsageRule::WithSpace, false, "Ab1! ", true},
        {TUsageRule::WithoutSpace, false, "Ab1!", true},
        {TUsageRule::WithoutSpace, false, "Ab1", false},
        {TUsageRule::WithoutSpace, false, "b1!", false},
        {TUsageRule::Both, false, "Ab1!", false}, // the rule with the space wins
        {TUsageRule::WithSpace, false, "", false},
        {TUsageRule::None, true, " ab", false},
        {TUsageRule::None, true, "ab ", false},
        {TUsageRule::None, true, "a b", true},
        {TUsageRule::None, true, " ", false},
        {TUsageRule::None, true, "", true},
        {TUsageRule::WithSpace, true, "A b1!", true},
        {TUsageRule::WithSpace, true, "Ab1! ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordValid(Rules(c.usage, c.noStartEndInSpace), c.password), c.valid)
            << "\"" << c.password << "\" usage " << int(c.usage) << " space rule " << c.noStartEndInSpace;
}

TEST(IsPasswordValid, ChecksOnlySelectedSetsAndTheEditedPunctuation)
{
    // A letter in the punctuation set counts for both sets.
    TKorimboSettings settings = Rules(TUsageRule::WithoutSpace, false, "x");
    settings.UseUppercase = false;
    settings.UseNumbers = false;
    EXPECT_TRUE(IsPasswordValid(settings, "x"));
    EXPECT_FALSE(IsPasswordValid(settings, "y"));

    // Punctuation selected with an empty set can never be met.
    settings = Rules(TUsageRule::WithoutSpace, false, "");
    EXPECT_FALSE(IsPasswordValid(settings, "Ab1!"));

    // Unselected sets are not required.
    settings = Rules(TUsageRule::WithSpace, false);
    settings.UseUppercase = false;
    settings.UseSpace = false;
    EXPECT_TRUE(IsPasswordValid(settings, "b1!"));

    // Bytes outside ASCII in the punctuation set are matched byte for byte.
    settings = Rules(TUsageRule::WithoutSpace, false, std::string("\0\xE9", 2));
    EXPECT_TRUE(IsPasswordValid(settings, std::string("Ab1\xE9")));
    EXPECT_TRUE(IsPasswordValid(settings, std::string("Ab1\0", 4)));
    EXPECT_FALSE(IsPasswordValid(settings, "Ab1!"));
}
