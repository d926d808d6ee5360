/*
 * Checks the command-line parser, which turns a list of words into options or a single error text,
 * without running the program. Tests of accepted input go through one helper that reports a failed
 * parse and hands back the options; tests of refused input call the parser directly and compare
 * the complete message. The last three tests hold the option table, the list of replaced settings
 * and the help text against each other, so a new table row is covered by their loops.
 */
#include "CliOptions.h"

#include "SettingsTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>

namespace {

// The check doesn't stop the test, so after a failed parse the options still come back and the
// caller's own comparison runs on them as well.
TCliOptions ParseOk(std::vector<std::string> arguments)
{
    const TCliParseResult result = ParseCliOptions(arguments);
    EXPECT_TRUE(result.Ok) << result.Error;
    return result.Options;
}

TEST(CliOptions, NoArgumentsOverrideNothing)
{
    const TCliOptions options = ParseOk({});
    // PunctuationSet and SettingsFile are tested for presence, not content: one that holds an
    // empty string would count as given here and fail the test.
    EXPECT_FALSE(options.Length || options.Strength || options.UseUppercase || options.UsePunctuation ||
                 options.PunctuationSet || options.Rule || options.NoStartEndInSpace || options.SettingsFile);
    // Count has a real default instead of an unset state, so a run without arguments makes one
    // password.
    EXPECT_EQ(options.Count, 1u);
    EXPECT_FALSE(options.Spoken || options.Entropy || options.Help || options.Version);
}

TEST(CliOptions, ArgumentFormsAndAbbreviations)
{
    EXPECT_EQ(ParseOk({"-l", "12"}).Length, 12);
    EXPECT_EQ(ParseOk({"-l12"}).Length, 12);
    EXPECT_EQ(ParseOk({"--length=12"}).Length, 12);
    EXPECT_EQ(ParseOk({"--length", "12"}).Length, 12);
    EXPECT_EQ(ParseOk({"--len=12"}).Length, 12);
    // Leading zeros are plain decimal: '0100' is 100, not the 64 an octal reading would give.
    EXPECT_EQ(ParseOk({"-s", "0100"}).Strength, 100);
    // Short options can share one dash. 'q' takes no argument, so parsing goes on to 'n', which
    // takes the rest of the word, '5'.
    EXPECT_EQ(ParseOk({"-qn5"}).Count, 5u);
    EXPECT_TRUE(ParseOk({"-qn5"}).Quiet);
    // This is 2^64 - 1, the largest count that fits and so the last one taken exactly.
    EXPECT_EQ(ParseOk({"--count=18446744073709551615"}).Count, UINT64_MAX);
    // Exact names win over longer names they are a prefix of.
    EXPECT_EQ(ParseOk({"--space"}).UseSpace, true);
    EXPECT_EQ(ParseOk({"--no-space"}).UseSpace, false);
    // The last of a pair wins, as a terminal user expects.
    EXPECT_EQ(ParseOk({"--upper", "--no-upper"}).UseUppercase, false);
    EXPECT_EQ(ParseOk({"-l", "5", "-l", "7"}).Length, 7);
    // Beyond what an int holds is beyond every maximum: it is clamped later.
    EXPECT_EQ(ParseOk({"-l", "99999999999999999999"}).Length, INT_MAX);
    // The typed digits are kept when the number didn't fit, because INT_MAX alone no longer tells
    // what was asked for.
    EXPECT_EQ(ParseOk({"-l", "99999999999999999999"}).TargetAsTyped, "99999999999999999999");
    // 2147483647 is INT_MAX itself and fits, so nothing is kept. The empty text tells this case
    // from a clamped one with the same Length.
    EXPECT_EQ(ParseOk({"-l", "2147483647"}).TargetAsTyped, "");
    // One more than the largest 64-bit value: it stays at the maximum instead of wrapping round to
    // 0.
    EXPECT_EQ(ParseOk({"--count=18446744073709551616"}).Count, UINT64_MAX);
    EXPECT_EQ(ParseOk({"--count=18446744073709551616"}).CountAsTyped, "18446744073709551616");
    // An option that requires an argument takes the next word whatever it looks like, even with a
    // leading dash.
    EXPECT_EQ(ParseOk({"--settings", "-odd-name"}).SettingsFile, "-odd-name");
}

TEST(CliOptions, PunctuationTakesItsSetOnlyAfterEquals)
{
    const TCliOptions plain = ParseOk({"--punctuation"});
    EXPECT_EQ(plain.UsePunctuation, true);
    EXPECT_FALSE(plain.PunctuationSet);
    // The first '=' ends the name; the dash and the second '=' belong to the set.
    EXPECT_EQ(ParseOk({"--punctuation=#-="}).PunctuationSet, "#-=");
    // An empty set is a set, as an empty PunctuationSet in the file is.
    EXPECT_EQ(ParseOk({"--punctuation="}).PunctuationSet, "");
    // The next word is not taken as the set.
    const TCliParseResult next = ParseCliOptions({"--punctuation", "xyz"});
    // 'xyz' is left over as an operand, and operands are refused.
    EXPECT_FALSE(next.Ok);
}

TEST(CliOptions, RulesMapToTheDialogsThreeChoices)
{
    EXPECT_EQ(ParseOk({"--rule=all"}).Rule, TCliRule::All);
    EXPECT_EQ(ParseOk({"--rule", "no-space"}).Rule, TCliRule::NoSpace);
    EXPECT_EQ(ParseOk({"--rule=none"}).Rule, TCliRule::None);
    EXPECT_EQ(ParseOk({"--no-edge-space"}).NoStartEndInSpace, true);
    EXPECT_EQ(ParseOk({"--edge-space"}).NoStartEndInSpace, false);
}

TEST(CliOptions, HelpAndVersionStopWhereTheyStand)
{
    // Parsing ends at '--help', so the unknown option after it isn't seen. In the last check below
    // the unknown option comes first and is refused before '--help' is reached.
    EXPECT_TRUE(ParseOk({"--help", "--bogus"}).Help);
    EXPECT_TRUE(ParseOk({"-h"}).Help);
    EXPECT_TRUE(ParseOk({"--vers", "-l", "0"}).Version);
    EXPECT_FALSE(ParseCliOptions({"--bogus", "--help"}).Ok);
}

struct TBadCase {
    std::vector<std::string> Arguments;
    std::string Error;
};

TEST(CliOptions, BadArgumentsAreRefusedWithTheReason)
{
    // Messages about a single option name it as it was typed, '-l' or '--length', and without its
    // '=value' part. The message about two alternatives uses the long names even when the short
    // ones were given. '--' ends the options, which makes the '-l' behind it an operand.
    const TBadCase cases[] = {
        {{"-l", "0"}, "invalid length '0' for '-l': a whole number of 1 or more is needed"},
        {{"--length=-5"}, "invalid length '-5' for '--length': a whole number of 1 or more is needed"},
        {{"--length", "+5"}, "invalid length '+5' for '--length': a whole number of 1 or more is needed"},
        {{"-s", "12x"}, "invalid strength '12x' for '-s': a whole number of 1 or more is needed"},
        {{"--strength="}, "invalid strength '' for '--strength': a whole number of 1 or more is needed"},
        {{"-n", "0"}, "invalid count '0' for '-n': a whole number of 1 or more is needed"},
        {{"--count=-1"}, "invalid count '-1' for '--count': a whole number of 1 or more is needed"},
        {{"-n", " 3"}, "invalid count ' 3' for '-n': a whole number of 1 or more is needed"},
        // What was typed is echoed with its control characters shown.
        {{"--length=1\x01"}, "invalid length '1\\x01' for '--length': a whole number of 1 or more is needed"},
        {{"--le\x1Bngth=5"}, "unrecognized option '--le\\x1Bngth'"},
        {{"-l"}, "option '-l' requires an argument"},
        {{"--strength"}, "option '--strength' requires an argument"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option '-x'"},
        {{"--no"}, "option '--no' is ambiguous"},
        {{"--s=1"}, "option '--s' is ambiguous"},
        {{"--spoken=yes"}, "option '--spoken' doesn't allow an argument"},
        {{"--rule=some"}, "invalid rule 'some' for '--rule': it is one of 'all', 'no-space' and 'none'"},
        {{"--settings="}, "option '--settings' needs a file name"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "-l"}, "unexpected argument '-l'"},
        {{"-l", "8", "-s", "100"}, "options '--length' and '--strength' are alternatives: give only one of them"},
    };
    for (const TBadCase& c : cases) {
        const TCliParseResult result = ParseCliOptions(c.Arguments);
        EXPECT_FALSE(result.Ok) << c.Error;
        EXPECT_EQ(result.Error, c.Error);
    }
}

} // namespace

namespace {

TEST(CliOptions, EachOptionIsDeclaredOnceAndReplacesOnlySettingsThatExist)
{
    std::set<std::string_view> longNames;
    std::set<char> shortNames;
    for (const TCliOption& option : CliOptionsTable()) {
        SCOPED_TRACE(std::string(option.Long));
        // insert reports false for a name that is already in the set, which is how a duplicate row
        // shows up.
        EXPECT_TRUE(longNames.insert(option.Long).second);
        // 0 marks an option without a short form; several rows may have it, so it stays out of the
        // duplicate check.
        if (option.Short != 0) {
            EXPECT_TRUE(shortNames.insert(option.Short).second);
        }
        // The value's name for the help text and the kind of argument must agree: a name exactly
        // when the option can take an argument.
        EXPECT_EQ(option.Value.empty(), option.Argument == TCliArgument::None);
        // Replaces is a list of setting keys separated by blanks. An empty list gives no key and
        // passes.
        std::istringstream keys{std::string(option.Replaces)};
        for (std::string key; keys >> key;)
            EXPECT_NE(FindSetting(key), nullptr) << key;
    }
    // The last row describes itself: nothing is left without a help line.
    EXPECT_FALSE(CliOptionsTable().back().Help.empty());
}

TEST(CliOptions, TheOptionsGivenNameTheSettingsTheyReplace)
{
    using TKeys = std::vector<std::string_view>;
    EXPECT_EQ(ParseOk({}).ReplacedSettings, TKeys{});
    // '-n' has no counterpart among the settings and adds no key. The comparison covers the order
    // of the keys too.
    EXPECT_EQ(ParseOk({"--no-upper", "-n", "3", "--exclude=x"}).ReplacedSettings,
              (TKeys{KeyUseUppercase, KeyExcludeCharacters}));
    EXPECT_EQ(ParseOk({"--rule=none"}).ReplacedSettings,
              (TKeys{KeyForceCharFromEachSelectedCharSet, KeyForceCharFromEachSelectedCharSetNotSpace}));
    // A length replaces the whole choice of target, so the strength, the switch between the two
    // and the number of words go with it.
    EXPECT_EQ(ParseOk({"-l", "9"}).ReplacedSettings,
              (TKeys{KeyPasswordLength, KeyPasswordStrength, KeyTargetPasswordByLength, KeyWords}));
}

TEST(CliOptions, HelpListsEveryOptionWithItsArgument)
{
    const std::string help = CliOptionsHelp();
    // Descriptions start at column 30: 16 characters of names here and 14 blanks, or 25 and 5 for
    // '--upper, --no-upper' below.
    EXPECT_TRUE(help.starts_with("  -l, --length=N              passwords of exactly N characters\n"));
    EXPECT_NE(help.find("      --upper, --no-upper     use or leave out the letters A to Z\n"), std::string::npos);
    EXPECT_NE(help.find("      --punctuation[=SET]     "), std::string::npos);
    // Names too wide for their column leave the description to the next line.
    EXPECT_NE(help.find("      --add-digit, --no-add-digit\n                              put one"), std::string::npos);
    for (const TCliOption& option : CliOptionsTable())
        EXPECT_NE(help.find("--" + std::string(option.Long)), std::string::npos) << option.Long;
}

} // namespace
