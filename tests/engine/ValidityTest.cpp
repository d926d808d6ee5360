/*
 * Checks passwords against the rules that the settings switch on: a character from each selected
 * set, no space at either end, minimum counts and a longest run. Cases written by hand fix what
 * each rule means. A plain scan of the sets then gives a second answer for random passwords under
 * every selection of sets. The check takes either the settings or a table built from them, which
 * serves many passwords; here the table is built once the settings have their final values.
 */
#include "CharConsts.h"
#include "SettingsFixtures.h"
#include "Validity.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

enum class TUsageRule { None, WithSpace, WithoutSpace, Both };

// Changes only the usage rule, the space rule and the punctuation; the rest is what a missing
// settings file gives. The cases rely on all five sets being selected there: under WithSpace,
// "Ab1!" fails only for want of a space.
TKorimboSettings Rules(TUsageRule usage, bool noStartEndInSpace,
                       std::string punctuation = std::string(DefaultPunctuationSet))
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.PunctuationSet = std::move(punctuation);
    // Both turns on the two flags together, to show which of them then decides.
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
    // The empty password has no end that could be a space, so it passes the space rule, but it
    // fails as soon as a set is required. A single space is first and last character at once.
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
    // Lower case and punctuation are still required here. 'x' is in both sets, while 'y' is a
    // lower case letter only.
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
    // The given set replaces the default one, so '!' no longer counts as punctuation.
    EXPECT_FALSE(IsPasswordValid(settings, "Ab1!"));
}

namespace {

// The rules read literally: every character looked up in every set.
bool ValidByScanningTheSets(const TKorimboSettings& settings, std::string_view password)
{
    // The two arrays run in the same order, and the space comes last so that the rule without it
    // can stop after four sets.
    const std::string_view sets[] = {UppercaseSet, LowercaseSet, NumbersSet, settings.PunctuationSet, SpaceSet};
    const bool selected[] = {settings.UseUppercase, settings.UseLowercase, settings.UseNumbers,
                             settings.UsePunctuation, settings.UseSpace};
    // Knows nothing of run limits or of minimum counts above one, so its answers can be compared
    // only under settings that ask for neither.
    if (settings.ForceCharFromEachSelectedCharSet || settings.ForceCharFromEachSelectedCharSetNotSpace) {
        // With both flags on all five sets are required, as in the case written by hand above.
        const int required = settings.ForceCharFromEachSelectedCharSet ? 5 : 4;
        for (int i = 0; i < required; ++i) {
            // Nothing is ever found in an empty set, so selected punctuation without characters
            // fails every password.
            if (selected[i] && password.find_first_of(sets[i]) == std::string_view::npos)
                return false;
        }
    }
    // The test for an empty password comes first because front() and back() need a character.
    return !(settings.NoStartEndInSpace && !password.empty() && (password.front() == ' ' || password.back() == ' '));
}

} // namespace

TEST(IsPasswordValid, OneTableAnswersAsTheSetsDoForEverySelection)
{
    // Every selection of sets under every rule, with punctuation sets that
    // overlap the letters, digits and space or hold bytes outside ASCII; one
    // table per settings answers for many passwords.
    const std::string punctuations[] = {std::string(DefaultPunctuationSet), "", "xZ5 ", std::string("\0\xE9\xFF", 3)};
    // Has characters from all five sets, bytes outside ASCII and, added separately, NUL. 'x', 'Z',
    // '5' and the space are also in one of the punctuation sets, so a character often counts
    // twice.
    const std::string alphabet = std::string("aZ5! x\xE9\xFF", 8) + std::string(1, '\0');
    std::mt19937 rng(7);
    for (const std::string& punctuation : punctuations) {
        // One bit for each set, from 0 for none to 31 for all; 5 selects upper case and digits.
        for (int mask = 0; mask < 32; ++mask) {
            for (const TUsageRule usage : {TUsageRule::None, TUsageRule::WithSpace, TUsageRule::WithoutSpace, TUsageRule::Both}) {
                for (const bool spaceRule : {false, true}) {
                    TKorimboSettings settings = Rules(usage, spaceRule, punctuation);
                    settings.UseUppercase = mask & 1;
                    settings.UseLowercase = mask & 2;
                    settings.UseNumbers = mask & 4;
                    settings.UsePunctuation = mask & 8;
                    settings.UseSpace = mask & 16;
                    const TValidityTable table = BuildValidityTable(settings);
                    for (int sample = 0; sample < 40; ++sample) {
                        // The length is 0 to 6, so the empty password is drawn too, and short ones
                        // often miss a set.
                        std::string password(rng() % 7, ' ');
                        for (char& c : password)
                            c = alphabet[rng() % alphabet.size()];
                        // ASSERT stops at the first difference, as one mistake could otherwise be
                        // reported for many of the 40960 passwords.
                        ASSERT_EQ(IsPasswordValid(table, password), ValidByScanningTheSets(settings, password))
                            << "\"" << password << "\" sets " << mask << " usage " << int(usage) << " space rule "
                            << spaceRule << " punctuation \"" << punctuation << "\"";
                    }
                }
            }
        }
    }
}

TEST(IsPasswordValid, MinimumsCountCharactersOfEachRequiredSet)
{
    TKorimboSettings settings = Rules(TUsageRule::WithoutSpace, false, "!x");
    // Only upper case and digits have their minimums raised; one lower case letter and one
    // punctuation character are enough. The digits need not stand together, as "AB12a!3" shows.
    settings.MinimumUppercase = 2;
    settings.MinimumNumbers = 3;
    struct Case {
        std::string_view password;
        bool valid;
    };
    const Case cases[] = {
        {"AB123a!", true},
        {"AB12a!3", true},
        {"A123a!", false},   // one upper case letter
        {"AB12a!", false},   // two digits
        {"AB123!", false},   // no lower case letter
        {"AB123x", true},    // x is lower case and punctuation at once
        {"AB 123a!", true},  // the space is never required here
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordValid(settings, c.password), c.valid) << c.password;
    // Minimums only while the usage rule is on; out of range they are brought
    // into 1..5.
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    EXPECT_TRUE(IsPasswordValid(settings, "a"));
    EXPECT_EQ(EffectiveMinimum(0), 1);
    EXPECT_EQ(EffectiveMinimum(-4), 1);
    EXPECT_EQ(EffectiveMinimum(99), 5);
}

TEST(IsPasswordValid, LongestRunOfOneCharacter)
{
    TKorimboSettings settings = Rules(TUsageRule::None, false);
    // 0 sets no limit; otherwise a run may be as long as the number, so with 2 "aabbaa" passes and
    // the three b's of "abbba" fail. Upper and lower case are different characters, and spaces
    // count like any other.
    const std::pair<int, std::vector<std::pair<std::string_view, bool>>> cases[] = {
        {0, {{"aaaaaaaa", true}}},
        {1, {{"abab", true}, {"abba", false}, {"a", true}, {"", true}, {"AaAa", true}}},
        {2, {{"aabbaa", true}, {"abbba", false}, {"  x  ", true}, {"aab!!!", false}}},
        {99, {{std::string_view("aaaaa"), true}, {std::string_view("aaaaaa"), false}}}, // counts as 5
    };
    for (const auto& [longest, passwords] : cases) {
        settings.MaximumConsecutive = longest;
        for (const auto& [password, valid] : passwords)
            EXPECT_EQ(IsPasswordValid(settings, password), valid) << longest << " '" << password << "'";
    }
    // A negative limit becomes 0 and so means no limit, not the strictest one.
    EXPECT_EQ(EffectiveMaxConsecutive(-1), 0);
}
