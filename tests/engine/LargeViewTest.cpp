/*
 * Checks how a password or passphrase is split into pieces for a large display, how characters are
 * classed, and how the layout is described. A piece holds a number to show, a start, a length and
 * the length of the separator after it, all counted in characters.
 */
#include "LargeView.h"

#include <gtest/gtest.h>

TEST(LargeViewLayout, PasswordsAreGroupedFromTheFirstCharacterWithTheirPositions)
{
    struct Case {
        std::size_t length;
        int groupSize;
        std::vector<TViewPiece> groups;
    };
    // The number shown is the position of the group's first character, counted from 1, so it is
    // the start plus one. The last group takes what is left over, and an empty password has no
    // groups.
    const Case cases[] = {
        {10, 4, {{1, 0, 4, 0}, {5, 4, 4, 0}, {9, 8, 2, 0}}},
        {8, 4, {{1, 0, 4, 0}, {5, 4, 4, 0}}},
        {5, 0, {{1, 0, 5, 0}}},         // no groups
        {5, 1, {{1, 0, 5, 0}}},         // a group of one is none
        {3, -2, {{1, 0, 3, 0}}},
        {17, 9, {{1, 0, 8, 0}, {9, 8, 8, 0}, {17, 16, 1, 0}}}, // at most 8
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " by " + std::to_string(c.groupSize));
        EXPECT_EQ(PasswordViewGroups(c.length, c.groupSize), c.groups);
    }
}

TEST(LargeViewLayout, PassphraseLinesCountCharactersNotBytesAndKeepTheSeparator)
{
    // "ça" is three bytes and two characters; the separator " - " three.
    const std::string text = "\xC3\xA7" "a - b - c9";
    // These spans count bytes, the expected pieces characters: the third word begins at byte 10
    // but at character 9. Its separator length is 0, as nothing follows it.
    const std::vector<TWordSpan> words = {{0, 3}, {6, 1}, {10, 2}};
    const std::vector<TViewPiece> expected = {{1, 0, 2, 3}, {2, 5, 1, 3}, {3, 9, 2, 0}};
    EXPECT_EQ(PassphraseViewLines(text, words), expected);
}

TEST(LargeViewLayout, ClassesAndDescriptions)
{
    const std::pair<char32_t, TViewClass> cases[] = {
        {U'A', TViewClass::Upper}, {U'Z', TViewClass::Upper}, {U'a', TViewClass::Lower},
        {U'z', TViewClass::Lower}, {U'0', TViewClass::Digit}, {U'9', TViewClass::Digit},
        {U'!', TViewClass::Punctuation}, {U'~', TViewClass::Punctuation}, {U'|', TViewClass::Punctuation},
        {U' ', TViewClass::Space}, {U'\u00e9', TViewClass::Other}, {U'\u00a0', TViewClass::Other},
    };
    for (const auto& [c, viewClass] : cases)
        EXPECT_EQ(ViewClassOf(c), viewClass) << static_cast<unsigned>(c);
    // Four characters in groups of four make a single group, hence "not grouped".
    EXPECT_EQ(LargeViewDescription(false, 4, 4), "4 characters, not grouped");
    EXPECT_EQ(LargeViewDescription(false, 1, 0), "1 character, not grouped");
    EXPECT_EQ(LargeViewDescription(true, 1, 4), "1 word, one a line, numbered, the separator after each word shown as a sign");
}
