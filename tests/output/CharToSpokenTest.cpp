/*
 * Checks the text that TCharToSpoken gives for single characters: fixed examples first, then the
 * whole printable range, the letter pairs and bytes outside the range.
 */
#include "CharToSpoken.h"

#include <gtest/gtest.h>

#include <set>

TEST(TCharToSpoken, NamesEveryPrintableCharacter)
{
    const TCharToSpoken spoken;
    const std::pair<char, std::string_view> cases[] = {
        {'A', "Upper case 'A' (Alpha)"}, {'a', "Lower case 'a' (Alpha)"}, {'X', "Upper case 'X' (X-Ray)"},
        {'x', "Lower case 'x' (X-Ray)"}, {'z', "Lower case 'z' (Zulu)"},  {'b', "Lower case 'b' (Bravo)"},
        {'0', "Zero"},                   {'9', "Nine"},                   {'=', "Equals"},
        {' ', "Space"},                  {'\\', "Backslash"},             {'"', "Double quote"},
        {'\'', "Single quote"},          {'@', "At"},                     {'`', "Backtick"},
        {'~', "Tilde"},                  {';', "Semi-colon"},             {'|', "Bar"},
    };
    for (const auto& [c, text] : cases)
        EXPECT_EQ(spoken.TranslateChar(c), text) << c;

    // Each of the 95 printable characters has its own text, and the same
    // translator answers any number of times.
    std::set<std::string> texts;
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::string text = spoken.TranslateChar(static_cast<char>(c));
        EXPECT_NE(text, "UNKNOWN CHARACTER") << c;
        // The set drops duplicates, so a size of 95 for the 95 codes from 0x20 to 0x7E shows that
        // no two characters share a text.
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 95u);
}

TEST(TCharToSpoken, LettersOfBothCasesShareTheirWord)
{
    const TCharToSpoken spoken;
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        const std::string u = spoken.TranslateChar(upper);
        const std::string l = spoken.TranslateChar(lower);
        // The part from the parenthesis on is taken from the upper case text and expected in both.
        // For 'A' that is "(Alpha)", so 'a' must read "Lower case 'a' (Alpha)".
        EXPECT_EQ(u, "Upper case '" + std::string(1, upper) + "' " + u.substr(u.find('(')));
        EXPECT_EQ(l, "Lower case '" + std::string(1, lower) + "' " + u.substr(u.find('(')));
    }
}

TEST(TCharToSpoken, OtherBytesAreUnknown)
{
    const TCharToSpoken spoken;
    // Codes from 0x80 up become negative where char is signed, so these cases also cover negative
    // values.
    for (const int c : {0x00, 0x09, 0x1F, 0x7F, 0x80, 0xE9, 0xFF})
        EXPECT_EQ(spoken.TranslateChar(static_cast<char>(c)), "UNKNOWN CHARACTER") << c;
}
