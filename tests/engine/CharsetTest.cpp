/*
 * Checks how settings become a character set and which figures follow from that set. BuildCharset
 * joins the selected sets into its output string and returns a status, which CharsetStatusMessage
 * turns into text for the user. The remaining tests take a finished set and check the bits each
 * character carries, the entropy of a password and the greatest length allowed, all of which
 * depend on the number of characters in the set.
 */
#include "CharConsts.h"
#include "Charset.h"
#include "SettingsFixtures.h"

#include <gtest/gtest.h>

TEST(BuildCharset, JoinsTheSelectedSetsInFixedOrder)
{
    std::string charset;
    ASSERT_EQ(BuildCharset(SettingsFromMissingFile(), charset), TCharsetStatus::Ok);
    EXPECT_EQ(charset, std::string(UppercaseSet) + std::string(LowercaseSet) + std::string(NumbersSet)
                           + std::string(DefaultPunctuationSet) + " ");
    EXPECT_EQ(charset.size(), 95u);

    struct Case {
        bool upper, lower, numbers, punctuation, space;
        // Held as std::string so that the last case can carry a NUL byte; its literals are given
        // with explicit lengths, or they would end at that NUL.
        std::string punctuationSet;
        std::string expected;
    };
    const Case cases[] = {
        {false, true, false, false, false, "", std::string(LowercaseSet)},
        {false, false, true, true, false, "!?", "0123456789!?"},
        {false, false, false, true, false, "#%", "#%"},
        // Repeats are kept: the set holds three a's.
        {false, true, false, true, false, "aa", std::string(LowercaseSet) + "aa"},
        {false, false, false, true, true, std::string("\0\x80\xFF", 3), std::string("\0\x80\xFF ", 4)},
    };
    for (const Case& c : cases) {
        TKorimboSettings settings;
        settings.UseUppercase = c.upper;
        settings.UseLowercase = c.lower;
        settings.UseNumbers = c.numbers;
        settings.UsePunctuation = c.punctuation;
        settings.UseSpace = c.space;
        settings.PunctuationSet = c.punctuationSet;
        // The same charset string serves every case, so this also shows that BuildCharset replaces
        // the old contents: appending would leave the lowercase letters in front of
        // \"0123456789!?\".
        ASSERT_EQ(BuildCharset(settings, charset), TCharsetStatus::Ok) << c.expected;
        EXPECT_EQ(charset, c.expected);
    }
}

TEST(BuildCharset, RefusesEmptyAndSingleCharacterSets)
{
    // Starts non-empty to prove that a refusal clears the output instead of leaving the old set in
    // place.
    std::string charset = "stale";
    TKorimboSettings settings;
    EXPECT_EQ(BuildCharset(settings, charset), TCharsetStatus::NoSetSelected);
    EXPECT_EQ(charset, "");

    settings.UsePunctuation = true; // with an empty punctuation set
    EXPECT_EQ(BuildCharset(settings, charset), TCharsetStatus::NoSetSelected);

    settings.PunctuationSet = "%";
    EXPECT_EQ(BuildCharset(settings, charset), TCharsetStatus::SingleCharacter);
    // Unlike NoSetSelected, this status still delivers the set that was built.
    EXPECT_EQ(charset, "%");

    // Resetting drops the punctuation choice and its \"%\"; with them kept, adding the space would
    // make two characters and the status would be Ok.
    settings = {};
    settings.UseSpace = true;
    EXPECT_EQ(BuildCharset(settings, charset), TCharsetStatus::SingleCharacter);
    EXPECT_EQ(charset, " ");
}

TEST(BuildCharset, MessagesUseLfCrBreaks)
{
    // The messages are compared byte for byte, so a change of wording or line breaks must be made
    // here as well.
    EXPECT_EQ(CharsetStatusMessage(TCharsetStatus::NoSetSelected),
              "Please select one or more chacter sets from which passwords should be generated");
    EXPECT_EQ(CharsetStatusMessage(TCharsetStatus::SingleCharacter),
              "A password generated using only a single character will not be very secure...\n\r\n\r"
              "Please select more character sets from which passwords should be generated");
    EXPECT_EQ(CharsetStatusMessage(TCharsetStatus::Ok), "");
    EXPECT_EQ(MsgCharsetTooLarge,
              "This version of the software can only operate with a character set of \n\r"
              "less 256 characters or less.\n\r\n\r"
              "Please change your character set options to reduce the number of \n\r"
              "possible characters.");
}

TEST(BitsPerChar, MatchesTheDecimalFiguresExactly)
{
    struct Case {
        std::size_t size;
        double bits;
    };
    // The figures are base-two logarithms of the size: 2 gives 1, 16 gives 4 and 256 gives 8. They
    // are compared for equality, with no tolerance, so a change in the last bit of the result
    // fails.
    const Case cases[] = {
        {95, 6.569855608330948}, {94, 6.554588851677638}, {62, 5.954196310386875},
        {10, 3.321928094887362}, {2, 1.0},                {16, 4.0},
        {256, 8.0},
    };
    // A run of one repeated letter is enough, because the size counts and not how many characters
    // differ.
    for (const Case& c : cases)
        EXPECT_EQ(BitsPerChar(std::string(c.size, 'x')), c.bits) << c.size;
}

TEST(PasswordEntropy, IsLengthTimesBitsPerChar)
{
    std::string charset;
    ASSERT_EQ(BuildCharset(SettingsFromMissingFile(), charset), TCharsetStatus::Ok);
    // Twenty equal letters still score 20 x 6.5699, about 131.4 bits: the password's length
    // matters, not its content.
    EXPECT_EQ(PasswordEntropy(charset, std::string(20, 'A')), 131.39711216661897);
    EXPECT_EQ(PasswordEntropy("0123456789", "0123456789012345"), 53.150849518197795);
    EXPECT_EQ(PasswordEntropy(charset, ""), 0.0);
}

TEST(MaxPasswordLength, MatchesTheLengthMaximaTable)
{
    struct Case {
        std::size_t size;
        int maximum;
    };
    // Each maximum is 8192 bits, or 1024 bytes, divided by the bits per character and rounded
    // down: for 10 characters 8192 / 3.3219 = 2466.04 gives 2466, for 95 characters 8192 / 6.5699
    // = 1246.9 gives 1246.
    const Case cases[] = {
        {2, 8192},  {10, 2466}, {26, 1742}, {36, 1584}, {52, 1437},
        {62, 1375}, {94, 1249}, {95, 1246}, {255, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaxPasswordLength(std::string(c.size, 'x')), c.maximum) << c.size;
    // With fewer than two characters each one carries no entropy, and the answer is 0 instead of a
    // division by zero bits.
    EXPECT_EQ(MaxPasswordLength(""), 0);
    EXPECT_EQ(MaxPasswordLength("x"), 0);
}
