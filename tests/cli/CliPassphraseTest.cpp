/*
 * Runs the command-line program inside the test process with predictable random bytes and checks
 * the passphrases it prints. Expected output comes from feeding the same bytes to the passphrase
 * generator directly, or from a source of zeros that picks the first word of a list. Settings
 * files and word lists are written into the fixture's temporary directory before the run that
 * reads them. A test that needs to count or fail random requests passes its own source; the others
 * use a fixed seed, so each run can be repeated.
 */
#include "Cli.h"
#include "CliOptions.h"
#include "CliTestSupport.h"
#include "IniFileConsts.h"
#include "Passphrase.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

using CliPassphrase = TempDirectoryTest;

TRunResult RunWith(const std::vector<std::string>& arguments, TRandomSource& random)
{
    return RunCliOn(arguments, random);
}

// The seed is fixed, so two runs with the same arguments and files draw the same bytes. Each call
// starts the stream afresh.
TRunResult RunWith(const std::vector<std::string>& arguments)
{
    TStreamSource random(7);
    return RunWith(arguments, random);
}

// Splits at white space, so it counts words correctly for the blank as separator, and a word with
// a hyphen stays in one piece. Line breaks separate too, which is why callers pass one line or the
// output of a single passphrase.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// What the window program makes of the same stream: GeneratePassphrase fed
// byte by byte.
std::string EnginePassphrases(const TPassphraseRecipe& recipe, std::uint64_t seed, int count)
{
    // One stream serves all the passphrases, as in a run with '-n': each goes on where the one
    // before stopped drawing. Restarting it for each would repeat the first passphrase.
    TStreamSource stream(seed);
    const TGetRandomData source = [&](int bits, TLargeNumber& number) {
        // Fills the number from index 0 upwards, one stream byte for each 8 bits asked for. The
        // order matters: the same bytes in other places would be another number and pick other
        // words.
        for (int i = 0; i < bits / 8; ++i)
            number[static_cast<std::size_t>(i)] = stream.NextByte();
        return true;
    };
    std::string all;
    TPassphrase passphrase;
    for (int i = 0; i < count; ++i) {
        // A refused recipe is reported here, but the loop still adds a line, so the comparison in
        // the caller will normally fail as well.
        EXPECT_TRUE(GeneratePassphrase(recipe, passphrase, source));
        all += passphrase.Text + "\n";
    }
    return all;
}

} // namespace

// Compares whole outputs, so a byte drawn too many or too few shows from that passphrase on, even
// if each one looks valid by itself.
TEST_F(CliPassphrase, SameBytesGiveTheEnginesPassphrases)
{
    const TWordList* effLong = BuiltInWordList(WordListEffLong);
    const TWordList* effShort = BuiltInWordList(WordListEffShort);
    struct Case {
        std::vector<std::string> arguments;
        TPassphraseRecipe recipe;
    };
    const auto recipe = [](const TWordList* list, int words, std::string separator, TWordCase wordCase, bool digit) {
        TPassphraseRecipe r;
        r.List = list;
        r.Words = words;
        r.Separator = std::move(separator);
        r.Case = wordCase;
        r.AddDigit = digit;
        return r;
    };
    // The strength is turned into the smallest number of words that reaches it. A word of the long
    // list gives log2(7776) = 12.92 bits: five make 64.6, six 77.5. One of the short list gives
    // log2(1296) = 10.34 bits: seven make 72.4, eight 82.7.
    const Case cases[] = {
        {{"--words=6"}, recipe(effLong, 6, " ", TWordCase::Lower, false)},
        // 77 bits: six words of the long list, eight of the short one.
        {{"--passphrase", "-s", "77"}, recipe(effLong, 6, " ", TWordCase::Lower, false)},
        {{"--passphrase", "-s", "77", "--wordlist=eff-short"}, recipe(effShort, 8, " ", TWordCase::Lower, false)},
        {{"--words", "5", "--case=random", "--add-digit", "--separator=-"},
         recipe(effLong, 5, "-", TWordCase::Random, true)},
        {{"--words=3", "--case", "title", "--separator="}, recipe(effLong, 3, "", TWordCase::Title, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        // Twenty in a row also check that nothing is drawn between two passphrases.
        arguments.insert(arguments.end(), {"-n", "20"});
        // Must be the same seed and count as in the call of EnginePassphrases below, and a new
        // stream for each case.
        TStreamSource stream(3);
        const TRunResult result = RunWith(arguments, stream);
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, EnginePassphrases(c.recipe, 3, 20));
    }

    // Every word is one of the list's.
    std::ifstream file(std::string(KORIMBO_WORDLIST_DIR) + "/eff-long");
    const std::set<std::string> listed{std::istream_iterator<std::string>(file), std::istream_iterator<std::string>()};
    const TRunResult result = RunWith({"--words=6", "-n", "50"});
    std::istringstream lines(result.Out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const std::vector<std::string> words = Words(line);
        // Stops the test at a line of the wrong length, before its words are looked up.
        ASSERT_EQ(words.size(), 6u) << line;
        for (const std::string& word : words)
            EXPECT_TRUE(listed.count(word)) << word;
    }
    // Without this count, empty output would pass the loop above without a single check.
    EXPECT_EQ(count, 50);
}

TEST_F(CliPassphrase, SpokenLinesAndEntropyFollowEachPassphrase)
{
    // With nothing but zero bytes each draw picks the first word of the list, 'abacus', so the
    // whole output can be written down.
    TConstantSource zeros(0);
    const TRunResult result = RunWith({"--words=2", "--spoken", "--entropy", "-n", "2"}, zeros);
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    // The entropy is that of two draws from 7776 words, 2 x 12.9248 bits. It depends on the recipe
    // and not on the words drawn, so the repeated word doesn't lower it.
    const std::string block = "abacus abacus\n"
                              "  abacus\n"
                              "  Space\n"
                              "  abacus\n"
                              "  Password entropy: 25.8496 bits\n";
    // The details come right after the passphrase they belong to, not collected at the end.
    EXPECT_EQ(result.Out, block + block);

    // The figure shown is what the six words really give, 6 x 12.9248 = 77.5489 bits, not the 77
    // asked for.
    const TRunResult strength = RunWith({"--passphrase", "--strength=77", "--entropy"});
    EXPECT_EQ(strength.Status, ExitSuccess) << strength.Err;
    EXPECT_NE(strength.Out.find("\n  Password entropy: 77.5489 bits\n"), std::string::npos) << strength.Out;
}

TEST_F(CliPassphrase, TheSettingsFileAsksForPassphrasesAndOptionsOverrideIt)
{
    // No option names this file: the run finds it by its default name.
    WriteFile("Korimbo.ini", "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=3\nWordSeparator=\".\"\n"
                             "WordCase=upper\n");
    TRunResult result = RunWith({});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    // Three words have two separators between them.
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '.'), 2) << result.Out;
    // The output must equal its own upper-case copy. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    EXPECT_EQ(result.Out, [&] {
        std::string upper = result.Out;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }());

    // Characters again, by the file's own character target.
    result = RunWith({"--no-passphrase", "-l", "12"});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    // Twelve characters and the line break.
    EXPECT_EQ(result.Out.size(), 13u);

    // No TargetPasswordByLength here, so the strength counts: three words give 38.8 bits, which is
    // short of 40, so it takes four.
    WriteFile("Korimbo.ini", "[Generate]\nPassphraseMode=1\nWordCase=Sentence\nPasswordStrength=40\n");
    result = RunWith({});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_EQ(Words(result.Out).size(), 4u);
    // An unknown value in the file costs a warning and falls back to lower case, while the same
    // mistake in an option is refused.
    EXPECT_EQ(result.Err, std::string("korimbo-cli: WordCase in ") + KorimboIniFileName
                              + " is 'Sentence', none of 'lower', 'title', 'upper' and 'random'; using lower\n");
    // The file still holds 'Sentence', but the option replaces that setting, so there is nothing
    // to warn about.
    EXPECT_EQ(RunWith({"--case=title"}).Err, "");
}

TEST_F(CliPassphrase, UnusableListsAndOptionsAreRefusedBeforeAnyRandomData)
{
    std::string fiveHundred;
    for (int i = 0; i < 500; ++i)
        fiveHundred += "word" + std::to_string(i) + "\n";
    // The words are written twice: 1000 lines, enough by number, but only 500 different words, and
    // those are what counts.
    WriteFile("500.txt", fiveHundred + fiveHundred);
    // 'w0' to 'w999' are exactly the 1000 words needed, so the size is accepted. But 'w1' is the
    // beginning of 'w10', which makes the list unusable with an empty separator.
    std::string numbered;
    for (int i = 0; i < 1000; ++i)
        numbered += "w" + std::to_string(i) + "\n";
    WriteFile("numbered.txt", numbered);

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--passphrase", "--wordlist=500.txt"},
         "korimbo-cli: The word list \"500.txt\" holds 500 different words; a passphrase needs a list of at least "
         "1000, or its strength would be less than it seems.\n"},
        {{"--words=4", "--wordlist", "missing.txt"},
         "korimbo-cli: The word list \"missing.txt\" cannot be read. Give the name of a text file with one word a "
         "line, or \"eff-long\" or \"eff-short\".\n"},
        {{"--words=4", "--wordlist", "numbered.txt", "--separator="},
         "korimbo-cli: " + MessageForTerminal(PassphraseStatusMessage(TPassphraseStatus::NotPrefixFree)) + "\n"},
        {{"--passphrase", "-l", "5"},
         "korimbo-cli: option '--length' counts characters, and a passphrase counts words: give '--words=5' for a "
         "passphrase of that many words, or add '--no-passphrase' for a password of characters\n"},
        // The options dialog's check of a separator, and its line breaks
        // with --json too.
        {{"--words=4", "--separator=a\nb"},
         "korimbo-cli: The word separator 'a\\x0Ab' holds a control character, which nobody can see in a "
         "passphrase.\n"},
        {{"--words=4", "--json", "--separator=\x01"},
         "korimbo-cli: The word separator '\\x01' holds a control character, which nobody can see in a "
         "passphrase.\n"},
        // A separator inside a word of an own list: "w1", "0", "w2" and
        // "w10", "w2" could read the same.
        {{"--words=4", "--wordlist", "numbered.txt", "--separator=0"},
         "korimbo-cli: The word separator '0' occurs in the word 'w0' of the list: two passphrases could read the "
         "same, and the entropy shown would be wrong. Please choose another separator.\n"},
        {{"--words=4", "--wordlist", "numbered.txt", "--case=title", "--separator=W"},
         "korimbo-cli: The word separator 'W' occurs in the word 'w0' of the list: two passphrases could read the "
         "same, and the entropy shown would be wrong. Please choose another separator.\n"},
    };
    // Each refusal has to come before the generator is started: no output, the usage status and
    // not one request to the random source.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        TStreamSource stream(1);
        const TRunResult result = RunWith(c.arguments, stream);
        EXPECT_EQ(result.Status, ExitUsage);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.error);
        EXPECT_EQ(stream.Requests, 0);
    }
    // A separator makes the same list usable; the built-in lists keep the
    // hyphen that four of their words hold.
    EXPECT_EQ(RunWith({"--words=4", "--wordlist", "numbered.txt"}).Status, ExitSuccess);
    // The check looks at the words as they will be written. In lower case 'w0' doesn't hold 'W',
    // so this is accepted, while '--case=title' above turns it into 'W0' and the same separator is
    // refused.
    EXPECT_EQ(RunWith({"--words=4", "--wordlist", "numbered.txt", "--separator=W"}).Status, ExitSuccess);
    EXPECT_EQ(RunWith({"--words=4", "--separator=-"}).Status, ExitSuccess);
    EXPECT_EQ(RunWith({"--words=4", "--wordlist=eff-short", "--separator=-"}).Status, ExitSuccess);
}

TEST_F(CliPassphrase, TargetsBeyondTheMaximaAreClampedWithAWarning)
{
    // The limit is on the number of words: the run goes on with 100 and still succeeds.
    TRunResult result = RunWith({"--words=500"});
    EXPECT_EQ(result.Status, ExitSuccess);
    EXPECT_EQ(Words(result.Out).size(), 100u);
    EXPECT_EQ(result.Err, "korimbo-cli: a passphrase of 500 words is outside 1 to 100 words; using 100\n");
    // The limit in bits depends on the list: 100 words of 10.34 bits give 1033.98, cut to 1033.
    // Reaching 1033 bits again takes all 100 words, since 99 give 1023.6.
    result = RunWith({"--passphrase", "-s", "5000", "--wordlist=eff-short"});
    EXPECT_EQ(Words(result.Out).size(), 100u);
    EXPECT_EQ(result.Err, "korimbo-cli: a strength of 5000 bits is outside 1 to 1033 for this word list; using 1033\n");
}

TEST_F(CliPassphrase, RandomSourceFailureEndsTheRun)
{
    TStreamSource failing(1);
    // Counting starts at 1, so the very first request fails and not even part of a passphrase may
    // be printed.
    failing.FailFromRequest = 1;
    const TRunResult result = RunWith({"--words=6"}, failing);
    EXPECT_EQ(result.Status, ExitRandomFailed);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err, "");
}

// Needs no temporary directory: the parser doesn't open the word list, so 'my list.txt' need not
// exist.
TEST(CliPassphraseOptions, ParseAndRefuseWithTheReason)
{
    TCliParseResult parsed = ParseCliOptions({"--words=7"});
    ASSERT_TRUE(parsed.Ok);
    EXPECT_EQ(parsed.Options.Words, 7);
    // A number of words asks for a passphrase by itself, without '--passphrase'.
    EXPECT_EQ(parsed.Options.Passphrase, true);

    // Each shortened name fits one option only. '--wordl' is as short as it gets for the list,
    // because '--word' also begins '--words' and is refused below as ambiguous.
    parsed = ParseCliOptions({"--pass", "--wordl", "my list.txt", "--sep=", "--case=upper", "--add-d"});
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Options.Passphrase, true);
    EXPECT_EQ(parsed.Options.WordList, "my list.txt");
    // An empty separator is a value that was given, not a missing one.
    EXPECT_EQ(parsed.Options.Separator, "");
    EXPECT_EQ(parsed.Options.WordCase, "upper");
    EXPECT_EQ(parsed.Options.AddDigit, true);
    EXPECT_EQ(ParseCliOptions({"--add-digit", "--no-add-digit"}).Options.AddDigit, false);
    EXPECT_EQ(ParseCliOptions({"--passphrase", "--no-passphrase"}).Options.Passphrase, false);
    EXPECT_EQ(ParseCliOptions({"--no-passphrase"}).Options.Words, std::nullopt);

    // Contradictions are refused whatever the settings file says, since the parser sees the
    // arguments alone. The names of cases are compared exactly, so 'Title' isn't 'title'.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--words=0"}, "invalid number of words '0' for '--words': a whole number of 1 or more is needed"},
        {{"--words=6", "-s", "77"}, "options '--words' and '--strength' are alternatives: give only one of them"},
        {{"--words=6", "-l", "7"},
         "options '--words' and '--length' are alternatives: a passphrase counts words, a password characters"},
        {{"--words=6", "--no-passphrase"}, "option '--words' asks for a passphrase, and '--no-passphrase' for none"},
        {{"--case=Title"}, "invalid case 'Title' for '--case': it is one of 'lower', 'title', 'upper' and 'random'"},
        {{"--wordlist="}, "option '--wordlist' needs 'eff-long', 'eff-short' or a file name"},
        {{"--word=3"}, "option '--word' is ambiguous"},
    };
    for (const auto& [arguments, error] : bad) {
        parsed = ParseCliOptions(arguments);
        EXPECT_FALSE(parsed.Ok) << error;
        EXPECT_EQ(parsed.Error, error);
    }
}

TEST_F(CliPassphrase, JsonGivesTheFiguresAndEscapesEveryCharacterBeyondAscii)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {{"--words=2", "--json", "--spoken"},
         "{\"password\":\"abacus abacus\",\"kind\":\"passphrase\",\"words\":2,\"wordlist\":\"eff-long\",\"wordlist_size\":7776,"
         "\"case\":\"lower\",\"entropy_bits\":25.8496,\"entropy_after_rules_bits\":25.8496,\"source\":\"system\","
         "\"profile\":null,"
         "\"spoken\":[\"abacus\",\"Space\",\"abacus\"]}\n"},
        // A separator beyond ASCII, beyond the first plane, and one that
        // JSON escapes.
        {{"--words=2", "--json", "--wordlist=eff-short", "--case=upper", "--separator=\xC3\xA9\xF0\x9F\x98\x80\""},
         "{\"password\":\"ACID\\u00e9\\ud83d\\ude00\\\"ACID\",\"kind\":\"passphrase\",\"words\":2,\"wordlist\":\"eff-short\","
         "\"wordlist_size\":1296,\"case\":\"upper\",\"entropy_bits\":20.6797,\"entropy_after_rules_bits\":20.6797,"
         "\"source\":\"system\",\"profile\":null}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        TConstantSource zeros(0);
        const TRunResult result = RunWith(c.arguments, zeros);
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        EXPECT_EQ(result.Out, c.expected);
    }
}
