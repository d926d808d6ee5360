/*
 * Runs the whole command line in-process, with random bytes, output and errors supplied by test
 * doubles, and checks exit status, exact text and how many bytes were drawn. Fixed streams make
 * passwords repeatable, so a run can be compared with the window program's generator, with stored
 * digests or with another run over the same bytes. The CliRun tests work in a fresh directory
 * each, where ./Korimbo.ini is the settings file a run finds unless told otherwise. The random
 * pool and the output sink are also tested alone, and a small strict JSON reader serves the tests
 * of '--json'.
 */
#include "Charset.h"
#include "Cli.h"
#include "CliTestSupport.h"
#include "EntropyText.h"
#include "Generation.h"
#include "GenerationPlan.h"
#include "RuleCount.h"
#include "IniFileConsts.h"
#include "GenerationByTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The caller keeps the random source, so it can ask afterwards how much was drawn, or let two runs
// go on along one stream. A sink passed as `out` gives the same access to the number of writes and
// can be told to fail.
TRunResult RunCliWith(const std::vector<std::string>& arguments, TRandomSource& random, TStringSink* out = nullptr)
{
    return RunCliOn(arguments, random, nullptr, TCliTextEncoding::Latin1, out);
}

TRunResult RunCliWith(const std::vector<std::string>& arguments)
{
    TStreamSource random(1);
    return RunCliWith(arguments, random);
}

// A refusal of the arguments as a usage error, with exactly `message` and
// before any random data is drawn.
void ExpectRefusedBeforeDrawing(const std::vector<std::string>& arguments, const std::string& message)
{
    SCOPED_TRACE(testing::PrintToString(arguments));
    TStreamSource random(1);
    const TRunResult result = RunCliWith(arguments, random);
    EXPECT_EQ(result.Status, ExitUsage);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, message);
    EXPECT_EQ(random.BytesDelivered, 0u);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Takes only text that a line break ends. For "ab\ncd\n" the start moves 0, 3, 6 and meets the
    // size; without the last break it would stay at 3, "cd" would be left out and the check below
    // would fail.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "output does not end with a line break";
    return lines;
}

// Every test runs in a directory of its own, so ./Korimbo.ini is whatever
// the test puts there.
class CliRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldDirectory = fs::current_path();
#ifdef _WIN32
        std::random_device seed;
        // create_directory returns false for a directory that exists already, so a name taken by
        // another run leads to a new draw instead of a shared directory.
        do
            FDirectory = fs::temp_directory_path() / ("korimbo-cli-" + std::to_string(seed()));
        while (!fs::create_directory(FDirectory));
#else
        // mkdtemp writes the chosen name over the six X characters in place, which is why it needs
        // the writable buffer of a string. It also creates the directory, so no other process can
        // take the name in between.
        std::string pattern = (fs::temp_directory_path() / "korimbo-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDirectory = pattern;
#endif
        fs::current_path(FDirectory);
    }

    void TearDown() override
    {
        // The test's directory has to be left before it is deleted; Windows refuses to delete a
        // process's working directory.
        fs::current_path(FOldDirectory);
        fs::permissions(FDirectory, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(FDirectory);
    }

    static void WriteFile(const fs::path& path, const std::string& content)
    {
        // Binary mode keeps '\n', zero bytes and control characters as given on Windows too. The
        // stream is a temporary, so the file is flushed and closed when the statement ends, before
        // a run reads it.
        std::ofstream(path, std::ios::binary) << content;
    }

    static TKorimboSettings Defaults()
    {
        // No file is named, so the usual one is looked for. The tests that call this write no
        // Korimbo.ini first, which makes the result the built-in defaults.
        const TCliSettingsLoad loaded = LoadCliSettings(std::nullopt);
        EXPECT_TRUE(loaded.Ok);
        return loaded.Settings;
    }

    fs::path FOldDirectory;
    fs::path FDirectory;
};

// What the window program makes of the same stream with the operating
// system's source: GenerateValidPassword, fed byte by byte.
std::string WindowPasswords(TKorimboSettings settings, std::uint64_t seed, int count)
{
    // The settings' own source is replaced, so that generation takes its bytes from getRandomData
    // below and the question about the mouse has no reason to come up.
    settings.UseRNG = rngCryptoAPI;
    TStreamSource stream(seed);
    // Fills the number from index 0 upwards in stream order, bits / 8 bytes a call: 128 bits take
    // 16 bytes. The command line must draw in the same order and the same amounts, or the
    // passwords part from the first one that differs.
    const TGetRandomData getRandomData = [&](int bits, TLargeNumber& number) {
        for (int i = 0; i < bits / 8; ++i)
            number[static_cast<std::size_t>(i)] = stream.NextByte();
        return true;
    };
    TGenerationQuestions questions;
    questions.TryAgain = [] {
        ADD_FAILURE() << "the mouse source's question was asked";
        return false;
    };
    questions.TryTenMore = [] { return false; };
    std::string charset;
    EXPECT_EQ(BuildCharset(settings, charset), TCharsetStatus::Ok);
    const bool byLength = settings.TargetPasswordByLength;
    const int target = byLength ? settings.PasswordLength : settings.PasswordStrength;
    std::string all;
    // The stream goes on from one password to the next, and attempts thrown away use up bytes as
    // well, so a different number of attempts for one password would shift the ones after it.
    for (int i = 0; i < count; ++i) {
        std::string password;
        EXPECT_EQ(GenerateValidPassword(settings, charset, byLength, target, getRandomData, questions, password),
                  TGenerateOutcome::Valid);
        all += password + "\n";
    }
    return all;
}

// States one configuration twice: as options for the command line and as the same change made by
// hand to the window's settings. A new case must keep the two in step, starting from the defaults.
struct TSameBytesCase {
    std::vector<std::string> Arguments;
    std::function<void(TKorimboSettings&)> InWindow;
};

TEST_F(CliRun, SameBytesGiveTheWindowProgramsPasswords)
{
    const TSameBytesCase cases[] = {
        {{}, [](TKorimboSettings&) {}},
        {{"-l", "8"},
         [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.PasswordLength = 8;
         }},
        // A two-character set by strength: lengths vary with the value drawn.
        {{"-s", "9", "--no-upper", "--no-lower", "--no-digits", "--no-space", "--punctuation=01"},
         [](TKorimboSettings& s) {
             s.PasswordStrength = 9;
             s.UseUppercase = s.UseLowercase = s.UseNumbers = s.UseSpace = false;
             s.PunctuationSet = "01";
         }},
        // Strict rules: many attempts are discarded, each with fresh bytes.
        {{"-l", "8", "--rule=no-space", "--no-edge-space"},
         [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.PasswordLength = 8;
             s.ForceCharFromEachSelectedCharSet = false;
             s.ForceCharFromEachSelectedCharSetNotSpace = true;
             s.NoStartEndInSpace = true;
         }},
        {{"-s", "8192", "--no-space", "--rule=none"},
         [](TKorimboSettings& s) {
             s.PasswordStrength = 8192;
             s.UseSpace = false;
             s.ForceCharFromEachSelectedCharSetNotSpace = false;
         }},
        {{"-l", "1246"},
         [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.PasswordLength = 1246;
         }},
    };
    const int count = 40;
    for (const TSameBytesCase& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            TKorimboSettings window = Defaults();
            c.InWindow(window);
            std::vector<std::string> arguments = c.Arguments;
            arguments.insert(arguments.end(), {"-q", "-n", std::to_string(count)});
            TStreamSource stream(seed);
            const TRunResult cli = RunCliWith(arguments, stream);
            ASSERT_EQ(cli.Status, ExitSuccess) << cli.Err;
            EXPECT_EQ(cli.Out, WindowPasswords(window, seed, count))
                << "arguments " << ::testing::PrintToString(c.Arguments) << ", seed " << seed;
        }
    }
}

TEST_F(CliRun, TheSameStreamGivesTheSamePasswordsAsItAlwaysHas)
{
    // The output for fixed streams, held to what it was before the bulk
    // output, the count and the built-in word lists were made faster: a
    // change of any password changes the digest.
    struct TGolden {
        std::vector<std::string> Arguments;
        std::uint64_t Digest;
    };
    // Each digest belongs to its arguments, the seed 42 and the default settings together;
    // changing one of them calls for a new digest.
    const TGolden cases[] = {
        {{"-n", "500"}, 0x3C7EEC1DC0FE4B50ULL},
        {{"-l", "1246", "-n", "3"}, 0x953198C8A9D1EF34ULL},
        {{"-s", "8192", "--rule=all", "--min-digits=5", "--max-consecutive=2", "-n", "3"}, 0x52D038CAF9B51C58ULL},
        {{"-l", "16", "--no-upper", "--no-punctuation", "--no-space", "-n", "200"}, 0x99E90E4C258768E9ULL},
        {{"-l", "64", "--punctuation=!", "--exclude-similar", "--spoken", "-n", "5"}, 0xF48A1DD207EED225ULL},
        // Two characters: the digits straight from the bits.
        {{"-s", "1000", "--no-upper", "--no-lower", "--no-digits", "--no-space", "--punctuation=.#", "--rule=none",
          "-n", "50"},
         0xBDD793DAB264114AULL},
        // Large enough for attempts made a block at a time on several threads.
        {{"-n", "30000"}, 0x97C3BC1072FFC70CULL},
        {{"-l", "12", "--min-digits=3", "--max-consecutive=1", "-n", "25000"}, 0x19D51EEE6D0C21E8ULL},
        {{"--words=6", "-n", "200"}, 0xD8EBFBAAED41D111ULL},
        {{"--words=5", "--wordlist=eff-short", "--case=random", "--add-digit", "-n", "200"}, 0x54D649C87B814323ULL},
    };
    for (const TGolden& c : cases) {
        std::vector<std::string> arguments = c.Arguments;
        arguments.push_back("-q");
        TStreamSource stream(42);
        const TRunResult result = RunCliWith(arguments, stream);
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        // FNV-1a, 64 bits.
        std::uint64_t digest = 0xCBF29CE484222325ULL;
        // XOR before the multiplication is what makes this the 1a variant, and the product wraps
        // modulo 2^64, as unsigned arithmetic does. The cast keeps bytes of 0x80 and above from
        // being sign-extended where char is signed. The loop's `c` hides the case of that name
        // only inside the loop.
        for (const char c : result.Out)
            digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        EXPECT_EQ(digest, c.Digest) << ::testing::PrintToString(c.Arguments) << " gave\n" << result.Out.substr(0, 200);
    }
}

TEST_F(CliRun, TheExactCountIsMadeOnlyWhereItIsShownOrDecides)
{
    // Heavy rules over a long password: a bound shows they pass often
    // enough, so only the figure after the rules calls for the count.
    const std::vector<std::string> heavy{"-l", "777", "--rule=all", "--min-upper=5", "--min-lower=5",
                                         "--min-digits=5", "--min-punctuation=5", "--max-consecutive=5",
                                         "--no-edge-space", "-q"};
    // Repeats by hand what the options in `heavy` say, because the plan below stands for the same
    // rules as the run's own. If a rule were added to one and not the other, the lookups would ask
    // about a different count.
    TKorimboSettings settings = Defaults();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 777;
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers = settings.MinimumPunctuation = 5;
    settings.MaximumConsecutive = 5;
    settings.NoStartEndInSpace = true;
    const TGenerationPlan plan = MakeGenerationPlan(settings, TPlanCounting::Never);
    ASSERT_TRUE(plan.Usable());
    // The plan here is not the one inside the run, yet it learns of the count made there: known
    // counts are shared within the process by equal rules. For that reason no earlier test in the
    // process may have counted these same rules.
    ASSERT_FALSE(PlanRuleCountIfKnown(plan));

    TStreamSource stream(3);
    const TRunResult plain = RunCliWith(heavy, stream);
    ASSERT_EQ(plain.Status, ExitSuccess) << plain.Err;
    EXPECT_FALSE(PlanRuleCountIfKnown(plan)) << "counted for nothing";

    std::vector<std::string> withEntropy = heavy;
    withEntropy.push_back("--entropy");
    const TRunResult shown = RunCliWith(withEntropy, stream);
    ASSERT_EQ(shown.Status, ExitSuccess) << shown.Err;
    ASSERT_TRUE(PlanRuleCountIfKnown(plan));
    EXPECT_NE(shown.Out.find("Entropy after rules: " + FormatEntropy(PlanRuleCountIfKnown(plan)->EntropyBits, ".")),
              std::string::npos)
        << shown.Out;
}

TEST_F(CliRun, TheFilesRandomSourceIsIgnored)
{
    WriteFile("Korimbo.ini", "[RNG]\nUseRNG=7\n[Generate]\nTargetPasswordByLength=1\nPasswordLength=10\n");
    const TRunResult result = RunCliWith({"-q", "-n", "3"});
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    ASSERT_EQ(Lines(result.Out).size(), 3u);
    for (const std::string& line : Lines(result.Out))
        EXPECT_EQ(line.size(), 10u);
}

#ifndef _WIN32
TEST_F(CliRun, ConfigHomeReadsTheDesktopsSettingsFileInsteadOfTheCurrentDirectorys)
{
    // The two files differ only in length, so a password of 10 characters points to the working
    // directory and one of 14 to the configuration directory.
    WriteFile("Korimbo.ini", "[Generate]\nTargetPasswordByLength=1\nPasswordLength=10\n");
    const fs::path config = fs::current_path() / "config";
    fs::create_directories(config / "korimbo");
    WriteFile(config / "korimbo" / "Korimbo.ini", "[Generate]\nTargetPasswordByLength=1\nPasswordLength=14\n");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since setenv may invalidate the pointer that getenv returned. An empty
    // optional stands for a variable that was not set, which the restoring must tell from an empty
    // value.
    const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const TRunResult home = RunCliWith({"--config-home"});
    const TRunResult usual = RunCliWith({});
    const TRunResult both = RunCliWith({"--config-home", "--settings=Korimbo.ini"});
    // Restored ahead of the checks, so a failing one cannot leave the changed variable to later
    // tests.
    if (kept)
        setenv("XDG_CONFIG_HOME", kept->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(home.Status, ExitSuccess) << home.Err;
    EXPECT_EQ(Lines(home.Out).at(0).size(), 14u);
    EXPECT_EQ(Lines(usual.Out).at(0).size(), 10u);
    EXPECT_EQ(both.Status, ExitUsage);
    EXPECT_EQ(both.Err, "korimbo-cli: options '--settings' and '--config-home' both name the settings file: give one\n");
}
#endif

TEST_F(CliRun, OptionsWithoutEffectAreWarnedAboutAndTheRunGoesOn)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string warning; // empty: none
    };
    const Case cases[] = {
        {{"--separator=-"}, "option '--separator' has no effect on passwords of characters: add '--passphrase' for "
                            "passphrases of words"},
        {{"--case=upper"}, "option '--case' has no effect on passwords of characters: add '--passphrase' for "
                           "passphrases of words"},
        {{"--add-digit"}, "option '--add-digit' has no effect on passwords of characters: add '--passphrase' for "
                          "passphrases of words"},
        {{"--wordlist=eff-short"}, "option '--wordlist' has no effect on passwords of characters: add "
                                   "'--passphrase' for passphrases of words"},
        {{"--rule=none", "--min-digits=3"}, "option '--min-digits' has no effect with '--rule=none': give "
                                            "'--rule=no-space' or '--rule=all' for the minimum to count"},
        {{"--no-digits", "--min-digits=2"}, "option '--min-digits' has no effect: that set is left out; add "
                                            "'--digits' to use it"},
        {{"--passphrase", "--exclude=abc"}, "option '--exclude' has no effect on passphrases of words: add "
                                             "'--no-passphrase' for passwords of characters"},
        {{"--words=4", "--no-upper"}, "option '--no-upper' has no effect on passphrases of words: add "
                                      "'--no-passphrase' for passwords of characters"},
        {{"--passphrase", "--min-digits=2"}, "option '--min-digits' has no effect on passphrases of words: add "
                                             "'--no-passphrase' for passwords of characters"},
        {{"--passphrase", "--separator=-", "--case=upper"}, ""},
        {{"--min-digits=3"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const TRunResult result = RunCliWith(c.arguments);
        EXPECT_EQ(result.Status, ExitSuccess);
        EXPECT_EQ(Lines(result.Out).size(), 1u);
        EXPECT_EQ(result.Err, c.warning.empty() ? std::string() : "korimbo-cli: " + c.warning + "\n");
        const TRunResult quiet = RunCliWith([&] {
            std::vector<std::string> arguments = c.arguments;
            arguments.push_back("-q");
            return arguments;
        }());
        EXPECT_EQ(quiet.Err, "");
    }
    // Turned off by name, the rule stays off: three digits are not forced.
    const TRunResult off = RunCliWith({"-q", "--rule=none", "--min-digits=3", "-l", "8", "-n", "50"});
    const std::vector<std::string> passwords = Lines(off.Out);
    ASSERT_EQ(passwords.size(), 50u);
    // Were three digits forced, all fifty would hold them. Among 95 characters ten are digits, so
    // eight characters hold less than one on average, and a password with fewer than three is as
    // good as certain to appear.
    EXPECT_TRUE(std::any_of(passwords.begin(), passwords.end(), [](const std::string& password) {
        return std::count_if(password.begin(), password.end(), [](char c) { return c >= '0' && c <= '9'; }) < 3;
    }));
}

// A UTF-8 terminal: the sets typed are decoded into the program's Latin-1
// characters, and the passwords written back in UTF-8; JSON stays ASCII.
TEST_F(CliRun, InAUtf8LocaleTheSetsAreDecodedAndPasswordsWrittenInUtf8)
{
    const auto run = [](std::vector<std::string> arguments) {
        std::vector<const char*> argv{"korimbo-cli"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        TStringSink out;
        TStringSink err;
        TStreamSource random(1);
        TRunResult result;
        result.Status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err, random, nullptr,
                               TCliTextEncoding::Utf8);
        result.Out = out.Text;
        result.Err = err.Text;
        return result;
    };
    const std::vector<std::string> only{"--no-upper", "--no-lower", "--no-digits", "--no-space", "--rule=none",
                                        "-l", "6", "-n", "20"};
    // The common options go in front, so those of the case come later and win where an option is
    // given twice, as '-n 1' does over '-n 20' in the JSON run.
    const auto with = [&only](std::vector<std::string> more) {
        more.insert(more.begin(), only.begin(), only.end());
        return more;
    };

    const TRunResult refused = run(with({"--punctuation=\xC3\xA9\xE2\x82\xAC"}));
    EXPECT_EQ(refused.Status, ExitUsage);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "korimbo-cli: the character '\xE2\x82\xAC' of '--punctuation' is not one a password can "
                           "hold: only the Latin-1 characters can be used\n");
    // In UTF-8 E9 opens a sequence of three bytes, and here nothing follows it. Taken as Latin-1
    // it would have been a valid é, so the refusal shows which encoding is in force.
    EXPECT_EQ(run(with({"--punctuation=ab\xE9"})).Status, ExitUsage) << "a byte that is no UTF-8";

    const TRunResult shown = run(with({"--punctuation=\xC3\xA9\xC3\xBC"}));
    ASSERT_EQ(shown.Status, ExitSuccess) << shown.Err;
    for (const std::string& password : Lines(shown.Out)) {
        ASSERT_EQ(password.size(), 12u) << "six characters of two bytes each";
        for (std::size_t i = 0; i < password.size(); i += 2)
            EXPECT_TRUE(password.substr(i, 2) == "\xC3\xA9" || password.substr(i, 2) == "\xC3\xBC") << password;
    }
    const TRunResult json = run(with({"--punctuation=\xC3\xA9\xC3\xBC", "--json", "-n", "1"}));
    EXPECT_NE(json.Out.find("\\u00e9"), std::string::npos) << json.Out;
    // The last '--punctuation' counts: é and '!' make a set of two. If the first still counted,
    // excluding ü would leave é alone, and a set of one character is refused.
    EXPECT_EQ(run(with({"--punctuation=\xC3\xA9\xC3\xBC", "--exclude=\xC3\xBC", "--punctuation=\xC3\xA9!"})).Status,
              ExitSuccess);

    // A pattern's literals and own sets are characters too: "é{3}" repeats
    // the é, not the second of its two bytes.
    const TRunResult pattern = run({"--pattern=\xC3\xA9{3}-[\xC3\xA0\xC3\xBC]", "-n", "5"});
    ASSERT_EQ(pattern.Status, ExitSuccess) << pattern.Err;
    for (const std::string& password : Lines(pattern.Out))
        EXPECT_TRUE(password == "\xC3\xA9\xC3\xA9\xC3\xA9-\xC3\xA0" || password == "\xC3\xA9\xC3\xA9\xC3\xA9-\xC3\xBC")
            << password;
    EXPECT_EQ(run({"--pattern=d\xE2\x82\xAC"}).Err, "korimbo-cli: the character '\xE2\x82\xAC' of '--pattern' is not one a "
                                                     "password can hold: only the Latin-1 characters can be used\n");
}

TEST(CliRandomPool, HandsOutTheSourcesStreamInOrderWhateverTheBatches)
{
    // Nine requests follow, so an expectation of 0, 1 or 7 is exceeded and one of 100,000 falls
    // far short of being used up. It may change how much is fetched ahead, not which bytes come
    // out.
    for (const std::uint64_t expected : {0u, 1u, 7u, 100000u}) {
        TStreamSource pooled(5);
        TStreamSource reference(5);
        TRandomPool pool(pooled);
        pool.ExpectRequests(expected);
        // Sizes from 1 to 5000 in no even step put the ends of the requests at odd places within
        // what the pool has stored. Both streams have the seed 5, so a lost, repeated or swapped
        // byte shows at its place.
        for (const std::size_t size : {16u, 1u, 1024u, 7u, 333u, 1024u, 16u, 5000u, 1u}) {
            std::vector<std::uint8_t> got(size);
            ASSERT_EQ(pool.Take(got.data(), size), TOsRandomStatus::Ok);
            for (std::size_t i = 0; i < size; ++i)
                ASSERT_EQ(got[i], reference.NextByte()) << "request of " << size << ", byte " << i;
        }
    }
}

TEST(CliRandomPool, FetchesManyRequestsAtOnceButNoMoreThanExpected)
{
    TStreamSource source(1);
    TRandomPool pool(source);
    pool.ExpectRequests(10000);
    std::uint8_t bytes[16];
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(pool.Take(bytes, sizeof bytes), TOsRandomStatus::Ok);
    // 10,000 requests of 16 bytes are 160,000 bytes. Batches of 65,536 cover that in three
    // fetches, the last of 28,928, and the exact total shows that this last one was cut to what
    // was still expected.
    EXPECT_LE(source.Requests, 3);
    EXPECT_EQ(source.BytesDelivered, 160000u);

    // One password asks the source for exactly what it needs.
    TStreamSource single(1);
    TRandomPool small(single);
    small.ExpectRequests(1);
    ASSERT_EQ(small.Take(bytes, sizeof bytes), TOsRandomStatus::Ok);
    EXPECT_EQ(single.BytesDelivered, 16u);

    // Attempts the rules turn down come on top of the passwords expected:
    // the refills for them grow, instead of one system call per attempt.
    TStreamSource beyond(1);
    TRandomPool grown(beyond);
    grown.ExpectRequests(100);
    for (int i = 0; i < 100 + 20000; ++i)
        ASSERT_EQ(grown.Take(bytes, sizeof bytes), TOsRandomStatus::Ok);
    // One fetch serves the 100 expected requests, up to 13 may pass while the refills are still
    // small, then each brings a full Capacity, with one more for the rest. At a Capacity of 65,536
    // that is 1 + 13 + 4 + 1, or 19 fetches for 20,100 requests.
    EXPECT_LE(beyond.Requests, 1 + 13 + 20000 * 16 / static_cast<int>(TRandomPool::Capacity) + 1);
}

// The descriptor calls the sink test needs, in each platform's spelling.
#ifdef _WIN32
bool OpenPipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY) == 0; }
int ReadFd(int fd, char* buffer, unsigned size) { return _read(fd, buffer, size); }
void CloseFd(int fd) { _close(fd); }
int OpenNullDeviceReadOnly() { return _open("NUL", _O_RDONLY); }
// Windows has no SIGPIPE: a write to a pipe without reader just fails.
struct TIgnoreSigpipe {
    TIgnoreSigpipe() {}
};
#else
bool OpenPipe(int fds[2]) { return ::pipe(fds) == 0; }
ssize_t ReadFd(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
void CloseFd(int fd) { ::close(fd); }
int OpenNullDeviceReadOnly() { return ::open("/dev/null", O_RDONLY); }
// By default SIGPIPE ends the process when it writes to a pipe nobody reads. While an object of
// this type lives the signal is ignored, and the write fails with EPIPE instead; the destructor
// puts the earlier handler back, so the change stays within one scope.
struct TIgnoreSigpipe {
    TIgnoreSigpipe() : FOld(std::signal(SIGPIPE, SIG_IGN)) {}
    ~TIgnoreSigpipe() { std::signal(SIGPIPE, FOld); }
    void (*FOld)(int);
};
#endif

TEST(CliFdSink, WritesEverythingThroughShortWritesAndTellsAGoneReaderFromAFailure)
{
    int fds[2];
    ASSERT_TRUE(OpenPipe(fds));
    // More than a pipe holds: the writer must go on after partial writes.
    std::string data(1 << 20, '\0');
    // A repeating alphabet rather than one letter: a lost or repeated piece changes the length,
    // and a shifted one changes the letters unless the shift is a multiple of 26.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    std::string received;
    // A write to a full pipe waits until someone reads. With reader and writer on one thread the
    // test would stop there for good, as a mebibyte does not fit.
    std::thread reader([&] {
        char buffer[4096];
        // The two platforms' ReadFd return different types, int and ssize_t; decltype takes
        // whichever is there. Both are signed, so an error of -1 ends the loop below just as the 0
        // at the end of the data does.
        decltype(ReadFd(0, nullptr, 0)) got;
        while ((got = ReadFd(fds[0], buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(got));
    });
    TFdSink sink(fds[1]);
    const TWriteResult written = sink.Write(data);
    // The write end is closed before the join: the reader's loop ends when read returns 0, which
    // needs every writer to be gone. The other way round both threads would wait for each other.
    // After the join `received` can be read without a race.
    CloseFd(fds[1]);
    reader.join();
    CloseFd(fds[0]);
    EXPECT_EQ(written.Status, TWriteStatus::Ok);
    EXPECT_TRUE(received == data);

    // Windows reports a pipe without a reader as one of several system
    // errors, none of them EPIPE: the sink must tell it apart all the same.
    ASSERT_TRUE(OpenPipe(fds));
    CloseFd(fds[0]);
    TWriteResult gone;
    {
        const TIgnoreSigpipe ignore;
        gone = TFdSink(fds[1]).Write("password\n");
    }
    CloseFd(fds[1]);
    EXPECT_EQ(gone.Status, TWriteStatus::ReaderGone);

    // A descriptor open for reading only refuses a write with EBADF. That error has nothing to do
    // with a missing reader, so the status must be Failed and the system's error number must reach
    // the caller.
    const int readOnly = OpenNullDeviceReadOnly();
    const TWriteResult failed = TFdSink(readOnly).Write("password\n");
    CloseFd(readOnly);
    EXPECT_EQ(failed.Status, TWriteStatus::Failed);
    EXPECT_EQ(failed.Error, EBADF);
}

TEST_F(CliRun, RandomSourceFailuresEndWithTheirMessage)
{
    for (const TOsRandomStatus failure : {TOsRandomStatus::NoContext, TOsRandomStatus::NoData}) {
        TStreamSource random(1);
        random.FailFromRequest = 1;
        random.Failure = failure;
        const TRunResult result = RunCliWith({}, random);
        EXPECT_EQ(result.Status, ExitRandomFailed);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "korimbo-cli: " + std::string(OsRandomStatusMessage(failure)) + "\n");
    }

    // A failure halfway keeps the passwords made before it: 64 passwords of
    // 1024 bytes fill the first batch of random data.
    TStreamSource random(1);
    random.FailFromRequest = 2;
    // 8192 bits take 1024 bytes a password, so a batch of 65,536 bytes serves 64 of them and the
    // second request is the one that fails. Those 64 are written out before the error, in whole
    // lines, which Lines checks.
    const TRunResult result = RunCliWith({"-s", "8192", "-q", "-n", "1000"}, random);
    EXPECT_EQ(result.Status, ExitRandomFailed);
    EXPECT_EQ(Lines(result.Out).size(), 64u);
    EXPECT_EQ(result.Err, "korimbo-cli: Unable to obtain random data from Microsoft RNG.\n");
}

TEST_F(CliRun, RulesNoPasswordMeetsAreRefusedBeforeAnyRandomData)
{
    // How the numbers come about: 3 upper and 3 lower plus one digit and one punctuation character
    // are 8, more than the 6 allowed. With the digits cut down to '0', three zeros with no two
    // side by side need two characters between them, thus 5 places where there are 4.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        // Punctuation is required but the set is empty.
        {{"--punctuation=", "--rule=no-space"},
         "korimbo-cli: The rule that every selected character set occurs asks for a punctuation character, and the "
         "character set holds none (the set is empty or all of it is excluded). Give '--punctuation=SET' the "
         "characters to use, leave them out with '--no-punctuation', or drop the rule with '--rule=none'.\n"},
        {{"--exclude=0123456789", "--min-digits=2"},
         "korimbo-cli: The rule that every selected character set occurs asks for 2 digits, and the character set "
         "holds none (the set is empty or all of it is excluded).\n"},
        {{"-l", "6", "--min-upper=3", "--min-lower=3"},
         "korimbo-cli: The minimum numbers of characters from each set add up to 8, more than the 6 characters a "
         "password of this length has.\n"},
        {{"-l", "4", "--no-lower", "--no-punctuation", "--no-space", "--min-digits=3", "--min-upper=1",
          "--max-consecutive=1", "--exclude=123456789"},
         "korimbo-cli: No password of this size can meet the rules (the rule that every selected character set "
         "occurs, at most 1 of one character in a row).\n"},
        // Too few attempts pass to be of use: refused at once, with figures
        // that no count of attempts could hold.
        {{"--max-consecutive=1", "-l", "1246"},
         "korimbo-cli: The rules let through only about one in 526,880 attempts, and at most 1 of one character in "
         "a row costs most: on its own it lets through one in 526,880; a shorter password, a larger character set or "
         "a longer run allowed would help.\n"},
        {{"--rules=allowed: [ab]; max-consecutive: 1; minlength: 64"},
         "korimbo-cli: the site rules give passwords of 128 characters, the length 128 bits need, above the "
         "rules' minlength of 64\n"
         "korimbo-cli: The rules let through only about one in 2^127 attempts, and at most 1 of one character in a "
         "row costs most: on its own it lets through one in 2^127; a shorter password, a larger character set or a "
         "longer run allowed would help.\n"},
    };
    // The odds follow from the run rule. With 95 characters each of the 1245 neighbours differs
    // with a chance of 94/95, and (95/94)^1245 is about 526,880. With two characters only
    // 'abab...' and 'baba...' remain of 2^128 strings, one in 2^127; 128 bits over two characters
    // are what gives the length of 128.
    for (const auto& [arguments, message] : cases)
        ExpectRefusedBeforeDrawing(arguments, message);
}

TEST_F(CliRun, ARunOfInvalidPasswordsOnlyABrokenSourceGivesEndsTheRun)
{
    // Zeros make "AAAA...": no digit, ever.
    // The same for a batch large enough to be made a block at a time.
    for (const char* count : {"1", "50000"}) {
        SCOPED_TRACE(count);
        // A constant source repeats the same attempt. All zero bits pick the first character of
        // the set each time, so the passwords lack a digit and the limit of 100 attempts is
        // reached without luck playing a part. The count of 50,000 takes the block path, which
        // must keep the same limit.
        TConstantSource zeros(0);
        const TRunResult result = RunCliWith({"-q", "-n", count}, zeros);
        EXPECT_EQ(result.Status, ExitNoValidPassword);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err,
                  "korimbo-cli: no valid password in 100 attempts in a row, which a working random source does not do\n");
    }

    // Short passwords under the usual rules are often invalid ten times in a
    // row; a working source always gets there.
    TStreamSource random(7);
    // With 26 letters of either case, 10 digits, 32 signs and a space, about 45 of 100 attempts at
    // eight characters meet the rules. Ten failures in a row then happen about twice in 1000
    // passwords, whereas a hundred in a row have a chance of about 0.55^100, far too small to be
    // met.
    const TRunResult many = RunCliWith({"-l", "8", "-n", "1000"}, random);
    EXPECT_EQ(many.Status, ExitSuccess) << many.Err;
    EXPECT_EQ(Lines(many.Out).size(), 1000u);
}

TEST_F(CliRun, ControlCharactersOfTheSettingsFileAreLeftOutWithAWarning)
{
    const std::string leftOut = "korimbo-cli: The punctuation set in " + std::string(KorimboIniFileName) +
                                " holds control characters; they were left out.\n";
    const std::vector<std::string> onlyPunctuation{"--no-upper", "--no-lower", "--no-digits", "--no-space",
                                                   "--rule=none", "-n", "50"};
    struct Case {
        std::string set;
        std::vector<std::string> extra;
        int status;
        std::string allowed; // every password character is one of these
        std::string err;
    };
    // Control characters are those below 0x20, 0x7F and 0x80 to 0x9F; from 0xA0 on the set keeps
    // its bytes. In the last case nothing is left after they go, so the warning is followed by the
    // refusal of an empty selection.
    const Case cases[] = {
        {"!\x01\t#\x1f\x7f\x80\x9f", {}, ExitSuccess, "!#", leftOut},
        {"\xa7\xa0\xff", {}, ExitSuccess, "\xa7\xa0\xff", ""}, // Latin-1's letters and signs stay
        {"!\x01", {"--punctuation=@%"}, ExitSuccess, "@%", ""},  // the file's set is not used
        {"\x01\x02\x7f", {}, ExitUsage, "",
         leftOut + "korimbo-cli: Please select one or more chacter sets from which passwords should be generated\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        WriteFile("Korimbo.ini", "[CharacterSets]\nPunctuationSet=" + c.set + "\n");
        std::vector<std::string> arguments = onlyPunctuation;
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const TRunResult result = RunCliWith(arguments);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Err, c.err);
        if (c.status != ExitSuccess)
            continue;
        const std::vector<std::string> passwords = Lines(result.Out);
        EXPECT_EQ(passwords.size(), 50u);
        for (const std::string& password : passwords)
            EXPECT_EQ(password.find_first_not_of(c.allowed), std::string::npos) << password;
    }
}

TEST_F(CliRun, UnusableCharacterSetsAreRefusedBeforeAnyRandomData)
{
    const std::string repeats(256 - 63, '#');
    // The exclusion case needs both of its options: the list after '--exclude=' leaves out 'l',
    // and only '--exclude-similar' takes that one away. With either alone some characters would
    // remain.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--no-upper", "--no-lower", "--no-digits", "--no-punctuation", "--no-space"},
         "korimbo-cli: Please select one or more chacter sets from which passwords should be generated\n"},
        {{"--no-upper", "--no-lower", "--no-digits", "--punctuation=", "--no-space"},
         "korimbo-cli: Please select one or more chacter sets from which passwords should be generated\n"},
        {{"--no-upper", "--no-lower", "--no-digits", "--no-punctuation"},
         "korimbo-cli: A password generated using only a single character will not be very secure...\n\n"
         "Please select more character sets from which passwords should be generated\n"},
        {{"--no-upper", "--no-lower", "--no-digits", "--no-space", "--punctuation=" + repeats},
         "korimbo-cli: A password generated using only a single character will not be very secure...\n\n"
         "Please select more character sets from which passwords should be generated\n"},
        {{"--exclude-similar", "--exclude= abcdefghijkmnopqrstuvwxyz", "--no-upper", "--no-digits",
          "--no-punctuation"},
         "korimbo-cli: Every character of the selected character sets is excluded: please exclude fewer "
         "characters\n"},
        {{"--punctuation=#\n"},
         "korimbo-cli: the punctuation set holds a line break, and passwords are written one per line\n"},
        {{"--punctuation=#\t"},
         "korimbo-cli: the punctuation set holds control characters, which nobody can see or type in a "
         "password\n"},
    };
    for (const auto& [arguments, message] : cases) {
        TStreamSource random(1);
        const TRunResult result = RunCliWith(arguments, random);
        EXPECT_EQ(result.Status, ExitUsage);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, message);
        EXPECT_EQ(random.Requests, 0);
    }

    // Every byte but the control characters is usable; repeats are counted
    // once, with a notice.
    std::string everyByte;
    // An int counter, because an unsigned char could not reach 256 to end the loop. It collects 95
    // characters from 0x20 to 0x7E and 96 from 0xA0 to 0xFF, 191 in all.
    for (int byte = ' '; byte < 256; ++byte) {
        if (byte < 0x7F || byte >= 0xA0)
            everyByte += static_cast<char>(byte);
    }
    // One character out of 191 has log2(191) = 7.5774 bits, which shows that each is counted once.
    // The 63 repeats are the 26 + 26 + 10 letters and digits and the space, selected by their own
    // sets and typed again as punctuation. '--rule=none' is needed since one character cannot
    // cover several sets.
    const TRunResult largest = RunCliWith({"--entropy", "-l", "1", "--rule=none", "--punctuation=" + everyByte});
    EXPECT_EQ(largest.Status, ExitSuccess) << largest.Err;
    EXPECT_NE(largest.Out.find("Password entropy: 7.5774 bits"), std::string::npos) << largest.Out;
    EXPECT_EQ(largest.Err, "korimbo-cli: The character set holds 63 repeated characters; each character is used "
                           "once, so that every character is equally likely.\n");
}

TEST_F(CliRun, TargetsBeyondTheMaximaAreClampedWithAWarning)
{
    const TRunResult length = RunCliWith({"-l", "5000", "--no-space"});
    EXPECT_EQ(length.Status, ExitSuccess);
    ASSERT_EQ(Lines(length.Out).size(), 1u);
    // 1249 is the largest length whose entropy stays within 8192 bits: without the space 94
    // characters are left, and 8192 / log2(94) is 1249.8, rounded down. With the space it would be
    // 1246.
    EXPECT_EQ(Lines(length.Out)[0].size(), 1249u);
    EXPECT_EQ(length.Err, "korimbo-cli: a length of 5000 is outside 1 to 1249 for this character set; using 1249\n");

    const TRunResult strength = RunCliWith({"-s", "99999999999", "--no-space"});
    EXPECT_EQ(strength.Status, ExitSuccess);
    EXPECT_EQ(strength.Err, "korimbo-cli: a strength of 99999999999 bits is outside 1 to 8192; using 8192\n");
    // Numbers beyond any the program holds are named as typed too, and a
    // count beyond the largest is brought down to it as the others are.
    EXPECT_EQ(RunCliWith({"-l", "2147483648", "--no-space"}).Err,
              "korimbo-cli: a length of 2147483648 is outside 1 to 1249 for this character set; using 1249\n");
    EXPECT_EQ(RunCliWith({"--words=100000000000000000000"}).Err,
              "korimbo-cli: a passphrase of 100000000000000000000 words is outside 1 to 100 words; using 100\n");
    // A run of that count would not end in any useful time, so the source is made to fail at its
    // second request. Its error message follows on standard error, which is why only the first
    // line is compared below.
    TStreamSource failing(1);
    failing.FailFromRequest = 2;
    const std::string err = RunCliWith({"-n", "99999999999999999999", "--no-space"}, failing).Err;
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              "korimbo-cli: a count of 99999999999999999999 is more than the largest, 18446744073709551615; using "
              "18446744073709551615\n");

    // Out of range in the file: the same clamping, as the window's spin edits.
    WriteFile("Korimbo.ini", "[Generate]\nPasswordStrength=-5\n");
    const TRunResult fromFile = RunCliWith({"--no-space", "--rule=none"});
    EXPECT_EQ(fromFile.Status, ExitSuccess);
    EXPECT_EQ(fromFile.Err, "korimbo-cli: a strength of -5 bits is outside 1 to 8192; using 1\n");
    // Before a refusal of what the rules make of the size used.
    WriteFile("Korimbo.ini", "[Generate]\nTargetPasswordByLength=1\nPasswordLength=-5\n");
    // The clamped length is what the rules are checked against: one character has to hold one each
    // of upper case, lower case, digits and punctuation, so 4 stand against 1.
    EXPECT_EQ(RunCliWith({"--no-space"}).Err,
              "korimbo-cli: a length of -5 is outside 1 to 1249 for this character set; using 1\n"
              "korimbo-cli: The minimum numbers of characters from each set add up to 4, more than the 1 characters "
              "a password of this length has.\n");

    EXPECT_EQ(RunCliWith({"-q", "-l", "5000"}).Err, "");
}

TEST_F(CliRun, SpokenLinesAndEntropyFollowEachPassword)
{
    // Zero bytes choose the first character of the set, 'a' when only lower case is selected, so
    // both passwords are alike and one block can be expected twice. Three characters out of 26
    // give 3 * log2(26) = 14.1013 bits.
    TConstantSource zeros(0);
    const TRunResult result =
        RunCliWith({"--no-upper", "--no-digits", "--no-punctuation", "--no-space", "--rule=none", "-l", "3", "-n", "2",
             "--spoken", "--entropy"},
            zeros);
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    const std::string block = "aaa\n"
                              "  Lower case 'a' (Alpha)\n"
                              "  Lower case 'a' (Alpha)\n"
                              "  Lower case 'a' (Alpha)\n"
                              "  Password entropy: 14.1013 bits\n"
                              "  Entropy after rules: 14.0906 bits\n";
    EXPECT_EQ(result.Out, block + block);
    EXPECT_EQ(result.Err, "");
}

TEST_F(CliRun, EdgeSpacesAreWarnedAboutOnStandardError)
{
    // The set "x " and bytes of 0xFF: passwords made only of spaces.
    const std::vector<std::string> spaces{"--no-upper", "--no-lower", "--no-digits", "--punctuation=x",
                                          "--space",    "--rule=none", "--edge-space", "-l", "4"};
    // With every bit set, each draw takes the last character of the set. The space stands behind
    // the punctuation there, so all four characters are spaces.
    TConstantSource ones(0xFF);
    const TRunResult one = RunCliWith(spaces, ones);
    EXPECT_EQ(one.Status, ExitSuccess);
    EXPECT_EQ(one.Out, "    \n");
    EXPECT_EQ(one.Err, "korimbo-cli: WARNING: Password starts with whitespace\n"
                       "korimbo-cli: WARNING: Password ends with whitespace\n");

    std::vector<std::string> two = spaces;
    two.insert(two.end(), {"-n", "2"});
    const TRunResult numbered = RunCliWith(two, ones);
    EXPECT_EQ(numbered.Err, "korimbo-cli: password 1: WARNING: Password starts with whitespace\n"
                            "korimbo-cli: password 1: WARNING: Password ends with whitespace\n"
                            "korimbo-cli: password 2: WARNING: Password starts with whitespace\n"
                            "korimbo-cli: password 2: WARNING: Password ends with whitespace\n");

    two.push_back("--quiet");
    EXPECT_EQ(RunCliWith(two, ones).Err, "");
}

TEST_F(CliRun, OutputGoesOutInLargeBatches)
{
    TStringSink out;
    TStreamSource random(1);
    // Each password takes 21 bytes with its line break, so the whole is 210,000 bytes. That is 3.2
    // times 65,536 and has to go out in four writes, where a write per line would make 10,000.
    const TRunResult result = RunCliWith({"-q", "-n", "10000", "-l", "20"}, random, &out);
    EXPECT_EQ(result.Status, ExitSuccess);
    EXPECT_EQ(Lines(result.Out).size(), 10000u);
    // 210,000 bytes in 64 KiB batches.
    EXPECT_EQ(out.Writes, 4);
}

// A batch large enough to be made a block at a time, its lines written on
// the threads that make the passwords, holds the passwords the same stream
// gives one at a time, in the same lines, and warns about the same ones.
TEST_F(CliRun, ALargeBatchGivesThePasswordsOneAtATimeWouldGive)
{
    const auto run = [](const std::vector<std::string>& arguments, TCliTextEncoding encoding) {
        TStreamSource random(7);
        return RunCliOn(arguments, random, nullptr, encoding);
    };
    struct TCase {
        std::vector<std::string> Options;
        bool Utf8Only;
    };
    const TCase cases[] = {
        {{}, false}, // ASCII: the lines copied as they are
        // Latin-1 in UTF-8; some attempts turned down.
        {{"--punctuation=\xC3\xA9\xC2\xA7\xC3\xBF!", "--min-digits=2"}, true},
        // More than the password: written by this thread, as one at a time.
        {{"--entropy"}, false},
        {{"--json"}, false},
    };
    for (const TCliTextEncoding encoding : {TCliTextEncoding::Latin1, TCliTextEncoding::Utf8}) {
        for (const TCase& c : cases) {
            if (encoding == TCliTextEncoding::Latin1 && c.Utf8Only)
                continue;
            const std::vector<std::string>& set = c.Options;
            std::vector<std::string> small = set;
            // 19,999 stays just below the count from which passwords are made in blocks, so the
            // two runs differ in path but hardly in work. If that threshold moves, both numbers
            // here have to move with it.
            small.insert(small.end(), {"-n", "19999"});
            std::vector<std::string> large = set;
            large.insert(large.end(), {"-n", "20000"});
            const TRunResult one = run(small, encoding);
            const TRunResult block = run(large, encoding);
            SCOPED_TRACE(testing::PrintToString(large));
            ASSERT_EQ(one.Status, ExitSuccess) << one.Err;
            ASSERT_EQ(block.Status, ExitSuccess) << block.Err;
            // The division gives the lines of one password: with '--entropy' 59,997 / 19,999 is 3,
            // so 60,000 are expected.
            EXPECT_EQ(Lines(block.Out).size(), Lines(one.Out).size() / 19999 * 20000);
            EXPECT_EQ(block.Out.substr(0, one.Out.size()), one.Out);
            // The first hundred warnings name the same passwords.
            const std::size_t warned = one.Err.rfind("korimbo-cli: WARNING:");
            // The text is compared up to the last warning that carries no password number; what
            // follows may differ with the count. Were it missing, npos would make the substr calls
            // compare everything, so the test stops here instead.
            ASSERT_NE(warned, std::string::npos) << one.Err.substr(0, 200);
            EXPECT_EQ(block.Err.substr(0, warned), one.Err.substr(0, warned));
        }
    }
}

// The kernel's generator is filled on the threads that use its bytes; a
// source that may be filled so gives the block path the same passwords.
TEST_F(CliRun, ABatchFromASourceFilledInPartsGivesTheSamePasswords)
{
    class TParallelConstantSource final : public TRandomSource {
    public:
        // Touches nothing but the destination, so calls from several threads do not disturb each
        // other. With one value for every byte, the order in which the parts are filled cannot
        // matter either.
        TOsRandomStatus Fill(std::uint8_t* destination, std::size_t count) override
        {
            std::memset(destination, 0xA5, count);
            return TOsRandomStatus::Ok;
        }
        bool FillsInParallel() const override { return true; }
    };
    TParallelConstantSource parts;
    TConstantSource whole(0xA5);
    // The source gives each attempt the same bytes and thus the same password. '--rule=none' is
    // there so that it is accepted; a password turned down once would be turned down each time,
    // and the run would end without output.
    const std::vector<std::string> arguments{"-q", "--rule=none", "-n", "30000"};
    const TRunResult fromParts = RunCliWith(arguments, parts);
    const TRunResult fromWhole = RunCliWith(arguments, whole);
    ASSERT_EQ(fromParts.Status, ExitSuccess) << fromParts.Err;
    EXPECT_EQ(Lines(fromParts.Out).size(), 30000u);
    EXPECT_EQ(fromParts.Out, fromWhole.Out);
}

TEST_F(CliRun, AReaderThatGoesAwayEndsTheRunQuietly)
{
    TStringSink out;
    out.FailFromWrite = 1;
    out.Failure = {TWriteStatus::ReaderGone, EPIPE};
    TStreamSource random(1);
    const TRunResult result = RunCliWith({"-n", "1000000"}, random, &out);
    EXPECT_EQ(result.Status, ExitSuccess);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(out.Writes, 1);
    // A million passwords of 128 bits would take 16 million bytes. Staying below one million shows
    // that the run stopped soon after the failed write, while allowing for random data fetched
    // ahead.
    EXPECT_LT(random.BytesDelivered, 1000000u) << "generation goes on after the reader has gone";
}

TEST_F(CliRun, AnOutputThatFailsIsAnError)
{
    TStringSink out;
    out.FailFromWrite = 1;
    out.Failure = {TWriteStatus::Failed, ENOSPC};
    TStreamSource random(1);
    const TRunResult result = RunCliWith({"-q"}, random, &out);
    EXPECT_EQ(result.Status, ExitWriteFailed);
    EXPECT_EQ(result.Err, "korimbo-cli: cannot write the passwords: " + std::string(std::strerror(ENOSPC)) + "\n");
}

TEST_F(CliRun, SettingsComeFromTheFileAndTheFileIsNeverWritten)
{
    const std::string content = "[CharacterSets]\nUseSpace=0\nUsePunctuation=0\n"
                                "[Generate]\nTargetPasswordByLength=1\nPasswordLength=12\n";
    WriteFile("Korimbo.ini", content);
    // Time and content are both compared after the run: writing the same text back would leave the
    // content equal and show only in the time.
    const auto before = fs::last_write_time("Korimbo.ini");
    const TRunResult result = RunCliWith({"-n", "20"});
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    for (const std::string& line : Lines(result.Out)) {
        EXPECT_EQ(line.size(), 12u);
        EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos);
    }
    EXPECT_EQ(fs::last_write_time("Korimbo.ini"), before);
    {
        // Closed before the file is removed below, which Windows refuses
        // while it is open.
        std::ifstream in("Korimbo.ini", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    }

    // Another file by name; the usual one is then not read.
    WriteFile("other.ini", "[Generate]\nTargetPasswordByLength=1\nPasswordLength=5\n");
    const TRunResult other = RunCliWith({"-q", "--settings", "other.ini"});
    EXPECT_EQ(other.Status, ExitSuccess);
    ASSERT_EQ(Lines(other.Out).size(), 1u);
    EXPECT_EQ(Lines(other.Out)[0].size(), 5u);

    // Without a file: the defaults, and no file appears.
    fs::remove("Korimbo.ini");
    const TRunResult defaults = RunCliWith({"-q"});
    EXPECT_EQ(defaults.Status, ExitSuccess);
    // A character out of 95 carries 6.57 bits, so 19 give 124.8 and 20 are needed to reach 128.
    EXPECT_EQ(Lines(defaults.Out).at(0).size(), 20u) << "128 bits over 95 characters";
    EXPECT_FALSE(fs::exists("Korimbo.ini"));
}

TEST_F(CliRun, ANamedSettingsFileThatCannotServeIsAnError)
{
    fs::create_directory("folder");
    // The count of 34 is 11 for the header line, 18 for the length line, then a zero byte, 0x7F
    // and three letters. The literal is split because E is a hexadecimal digit, which \x7f would
    // otherwise take as part of its escape. The valid lines in front show that a good start does
    // not make a file acceptable.
    WriteFile("binary.ini", std::string("[Generate]\nPasswordLength=12\n\0\x7f" "ELF", 34));
    const std::pair<std::string, std::string> cases[] = {
        {"missing.ini", "korimbo-cli: cannot read the settings file 'missing.ini': " +
                            std::string(std::strerror(ENOENT)) + "\n"},
        {"folder", "korimbo-cli: cannot read the settings file 'folder': " + std::string(std::strerror(EISDIR)) +
                       "\n"},
        {"binary.ini", "korimbo-cli: 'binary.ini' is not a settings file: it holds binary data\n"},
#ifndef _WIN32
        {"/dev/zero", "korimbo-cli: cannot read the settings file '/dev/zero': it is not a regular file\n"},
#endif
    };
    for (const auto& [name, message] : cases) {
        TStreamSource random(1);
        const TRunResult result = RunCliWith({"--settings", name}, random);
        EXPECT_EQ(result.Status, ExitUsage) << name;
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, message);
        EXPECT_EQ(random.Requests, 0);
    }
}

TEST_F(CliRun, AnUnreadableUsualFileGivesTheDefaultsWithAWarning)
{
    // A directory of this name exists but cannot be read as a file, and that holds even for a
    // privileged user, whom missing read rights would not stop.
    fs::create_directory("Korimbo.ini");
    const TRunResult result = RunCliWith({});
    EXPECT_EQ(result.Status, ExitSuccess);
    EXPECT_EQ(Lines(result.Out).size(), 1u);
    EXPECT_EQ(result.Err, "korimbo-cli: cannot read " + std::string(KorimboIniFileName) + " (" +
                              std::string(std::strerror(EISDIR)) + "); the default settings apply\n");
#ifndef _WIN32

    // A pipe in the file's place must neither stall the run nor pass unnoticed.
    fs::remove("Korimbo.ini");
    // Opening a pipe for reading normally waits for a writer, and here none will come. The run has
    // to notice that this is no regular file without being held up by it.
    ASSERT_EQ(::mkfifo("Korimbo.ini", 0600), 0);
    const TRunResult fifo = RunCliWith({});
    EXPECT_EQ(fifo.Status, ExitSuccess);
    EXPECT_EQ(Lines(fifo.Out).size(), 1u);
    EXPECT_EQ(fifo.Err, "korimbo-cli: cannot read ./Korimbo.ini (not a regular file); the default settings apply\n");
#endif
}

TEST_F(CliRun, ValuesTheFileCannotGiveAreNamedWithTheDefaultUsed)
{
    // 'yes', 'mouse' and '16 ; sixteen' are no numbers in this format: the trailing remark makes
    // the whole value invalid instead of giving 16, so the default of 8 applies.
    WriteFile("Korimbo.ini", "[Options]\nNoStartEndInSpace=yes\nCopyToClipboard=yes\n[RNG]\nUseRNG=mouse\n"
                             "[Generate]\nTargetPasswordByLength=1\nPasswordLength=16 ; sixteen\n");
    WriteFile("other.ini", "[Generate]\nTargetPasswordByLength=on\nPasswordStrength=99999999999\n");
    const std::string name = KorimboIniFileName;
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Err;
        std::size_t Length;
    };
    // The warnings cover only settings that the run uses. '-s 64' replaces the length, so that
    // warning goes, while the one on NoStartEndInSpace stays; 64 bits over 95 characters need 10
    // of them. In other.ini 'on' falls back to 0, which selects the strength, and its default of
    // 128 gives 20 characters.
    const TCase cases[] = {
        // UseRNG and the clipboard are never used here, so they are not worth
        // a word.
        {{},
         "korimbo-cli: NoStartEndInSpace in " + name + " is not a number; using 0\n"
         "korimbo-cli: PasswordLength in " + name + " is not a number; using 8\n",
         8},
        // Nor is a value that the options replace.
        {{"-l", "12", "--edge-space"}, "", 12},
        {{"-s", "64"}, "korimbo-cli: NoStartEndInSpace in " + name + " is not a number; using 0\n", 10},
        {{"-q"}, "", 8},
        {{"--settings", "other.ini"},
         "korimbo-cli: PasswordStrength in other.ini is too large a number; using 128\n"
         "korimbo-cli: TargetPasswordByLength in other.ini is not a number; using 0\n",
         20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.empty() ? "no arguments" : c.Arguments.front());
        const TRunResult result = RunCliWith(c.Arguments);
        EXPECT_EQ(result.Status, ExitSuccess);
        EXPECT_EQ(result.Err, c.Err);
        ASSERT_EQ(Lines(result.Out).size(), 1u);
        EXPECT_EQ(Lines(result.Out)[0].size(), c.Length);
    }
}

TEST_F(CliRun, SettingsFilesInUtf16AreReadByNameAsWell)
{
    // The byte order marks: FF FE announces the low byte first, FE FF the high byte. The text is
    // ASCII, so the other half of each unit is zero, and '[' becomes 5B 00 in one file and 00 5B
    // in the other.
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (const char c : std::string_view("[Generate]\r\nTargetPasswordByLength=1\r\nPasswordLength=13\r\n")) {
        utf16le += {c, '\0'};
        utf16be += {'\0', c};
    }
    WriteFile("le.ini", utf16le);
    WriteFile("be.ini", utf16be);
    WriteFile("Korimbo.ini", utf16be);
    // '--no-space' rules out passwords with a space at either end, whose warning would break the
    // check for empty standard error. The third list names no file, so it reads Korimbo.ini,
    // written here as UTF-16 too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--no-space", "--settings", "le.ini"}, {"--no-space", "--settings", "be.ini"},
          {"--no-space"}}) {
        const TRunResult result = RunCliWith(arguments);
        EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
        EXPECT_EQ(result.Err, "");
        ASSERT_EQ(Lines(result.Out).size(), 1u);
        EXPECT_EQ(Lines(result.Out)[0].size(), 13u);
    }
}

TEST_F(CliRun, AFileOfMoreThanOneMebibyteIsNotRead)
{
    // Sparse: a gibibyte costs nothing to make and must cost nothing to refuse.
    {
        std::ofstream create("Korimbo.ini", std::ios::binary);
        create << "[Generate]\nTargetPasswordByLength=1\nPasswordLength=12\n";
    }
    // The file grows with zero bytes behind the valid settings. Those would give 12 characters, so
    // the 20 expected below show that the readable start was not used either.
    fs::resize_file("Korimbo.ini", std::uintmax_t{1} << 30);
    const TRunResult usual = RunCliWith({});
    EXPECT_EQ(usual.Status, ExitSuccess);
    EXPECT_EQ(usual.Err, "korimbo-cli: cannot read " + std::string(KorimboIniFileName) +
                             " (larger than 1 MiB); the default settings apply\n");
    ASSERT_EQ(Lines(usual.Out).size(), 1u);
    EXPECT_EQ(Lines(usual.Out)[0].size(), 20u) << "the defaults: 128 bits";

    const TRunResult named = RunCliWith({"--settings", "Korimbo.ini"});
    EXPECT_EQ(named.Status, ExitUsage);
    EXPECT_EQ(named.Out, "");
    EXPECT_EQ(named.Err, "korimbo-cli: cannot read the settings file 'Korimbo.ini': it is larger than 1 MiB\n");
    EXPECT_EQ(fs::file_size("Korimbo.ini"), std::uintmax_t{1} << 30);
}

TEST_F(CliRun, HelpAndVersion)
{
    const TRunResult help = RunCliWith({"--help"});
    EXPECT_EQ(help.Status, ExitSuccess);
    EXPECT_EQ(help.Out.rfind("Usage: korimbo-cli [OPTION]...\n", 0), 0u);
    EXPECT_NE(help.Out.find("the UseRNG and UseDice settings are ignored"), std::string::npos);
    EXPECT_EQ(help.Out.find("always comes from the operating system"), std::string::npos)
        << "--dice takes the rolls of real dice";
    EXPECT_EQ(help.Err, "");

    // This test program carries the version block too.
    const TRunResult version = RunCliWith({"--version"});
    EXPECT_EQ(version.Status, ExitSuccess);
    EXPECT_EQ(version.Out, "korimbo-cli v2.50.00.0082\n");
}

} // namespace

namespace {

// A strict reader of the JSON korimbo-cli writes: one object of strings,
// numbers and arrays of strings. Fails the test on anything else.
class TJsonLine {
public:
    // Holds a view only, so the text must outlive the reader. The callers finish Object() within
    // the expression that made the reader, and the map it returns owns its strings.
    explicit TJsonLine(std::string_view text) : FText(text) {}

    // Reads one object from start to end, and FAt must then stand at the end of the text. At least
    // one member is required, since a name must follow '{'. A failed expectation does not stop the
    // reading, and a name given twice keeps its last value.
    std::map<std::string, std::string> Object()
    {
        std::map<std::string, std::string> members;
        Expect('{');
        do {
            const std::string name = String();
            Expect(':');
            members[name] = Value();
        } while (Take(','));
        Expect('}');
        EXPECT_EQ(FAt, FText.size()) << "trailing bytes";
        return members;
    }

    // Latin-1 bytes from \u00XX, the rest as it stands.
    std::string String()
    {
        Expect('"');
        std::string value;
        while (FAt < FText.size() && FText[FAt] != '"') {
            const auto c = static_cast<unsigned char>(FText[FAt++]);
            EXPECT_GE(c, 0x20) << "raw control character";
            EXPECT_LT(c, 0x80) << "raw byte that is not ASCII";
            if (c != '\\') {
                value += static_cast<char>(c);
                continue;
            }
            const char escape = FText[FAt++];
            if (escape == 'u') {
                const int code = std::stoi(std::string(FText.substr(FAt, 4)), nullptr, 16);
                FAt += 4;
                EXPECT_LT(code, 256);
                value += static_cast<char>(code);
            } else {
                // Only the quote and the backslash may be escaped by themselves. Forms such as \n
                // or \/ are valid JSON but fail here, which makes the reader stricter than a
                // general one.
                EXPECT_TRUE(escape == '"' || escape == '\\') << escape;
                value += escape;
            }
        }
        Expect('"');
        return value;
    }

private:
    std::string_view FText;
    std::size_t FAt = 0;

    bool Take(char c)
    {
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }
    void Expect(char c) { EXPECT_TRUE(Take(c)) << "expected '" << c << "' at " << FAt << " of " << FText; }

    // All values become text. An array turns into its items with a line break after each, so
    // counting breaks counts items; an empty array fails, as a string must follow '['. The value
    // null and the string "null" give the same result, and numbers may have neither sign nor
    // exponent.
    std::string Value()
    {
        if (FAt < FText.size() && FText[FAt] == '"')
            return String();
        if (Take('[')) {
            std::string items;
            do
                items += String() + "\n";
            while (Take(','));
            Expect(']');
            return items;
        }
        if (FText.substr(FAt).starts_with("null")) {
            FAt += 4;
            return "null";
        }
        const std::size_t start = FAt;
        while (FAt < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FAt])) || FText[FAt] == '.'))
            ++FAt;
        EXPECT_GT(FAt, start) << "a number";
        return std::string(FText.substr(start, FAt - start));
    }
};

} // namespace

TEST_F(CliRun, JsonLinesParseForEveryByteAPasswordCanHold)
{
    // Quotes, the backslash and every byte of Latin-1's letters and signs,
    // which the settings file stores as single bytes.
    std::string punctuation = "\"\\";
    // From 0xA0 to 0xFF there are 96 characters, 98 with the quote and the backslash. Adding 62
    // letters and digits gives the charset_size of 160, and 24 * log2(160) is the 175.7263 bits
    // expected below.
    for (int byte = 0xA0; byte < 0x100; ++byte)
        punctuation += static_cast<char>(byte);
    TStreamSource random(5);
    const TRunResult result = RunCliWith(
        {"--json", "--spoken", "-n", "50", "-l", "24", "--rule=none", "--no-space", "-q", "--punctuation=" + punctuation}, random);
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 50u);

    TStreamSource again(5);
    const std::vector<std::string> plain = Lines(
        RunCliWith({"-n", "50", "-l", "24", "--rule=none", "--no-space", "-q", "--punctuation=" + punctuation}, again).Out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::map<std::string, std::string> members = TJsonLine(lines[i]).Object();
        EXPECT_EQ(members["password"], plain[i]) << "the same password as the plain output";
        EXPECT_EQ(members["length"], "24");
        EXPECT_EQ(members["charset_size"], "160");
        EXPECT_EQ(members["entropy_bits"], "175.7263");
        EXPECT_EQ(std::count(members["spoken"].begin(), members["spoken"].end(), '\n'), 24);
        // A range instead of an exact figure: what the remaining rules take away must be more than
        // nothing and less than about 1.2 bits.
        EXPECT_LT(std::stod(members["entropy_after_rules_bits"]), 175.7263);
        EXPECT_GT(std::stod(members["entropy_after_rules_bits"]), 174.5);
        EXPECT_EQ(members["profile"], "null");
    }
}

TEST_F(CliRun, TheHelpOfJsonNamesEveryMemberOfEveryKind)
{
    const std::string help = RunCliWith({"--help"}).Out;
    const std::size_t from = help.find("--json");
    ASSERT_NE(from, std::string::npos);
    // Cuts out the entry of '--json', up to the next line that starts an option, so that a name
    // found elsewhere in the help does not count. If no option follows, npos minus `from` is still
    // large enough to take the rest.
    const std::string json = help.substr(from, help.find("\n      --", from + 1) - from);
    // One run for each kind of password: characters, words, syllables and a pattern. Each may
    // write members of its own, so a new kind needs an entry here for its members to be checked.
    const std::vector<std::vector<std::string>> runs = {
        {"--json", "--spoken"}, {"--json", "--words=3"}, {"--json", "--syllables"}, {"--json", "--pattern=d{6}"}};
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(run.back());
        const TRunResult result = RunCliWith(run);
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        for (const auto& [name, value] : TJsonLine(Lines(result.Out).at(0)).Object())
            EXPECT_NE(json.find(name), std::string::npos) << name << " is not in the help of --json:\n" << json;
    }
}

TEST_F(CliRun, SiteRulesGeneratePasswordsThatMeetThemOrAreRefusedByName)
{
    TStreamSource random(11);
    const TRunResult result = RunCliWith(
        {"-n", "200", "-q", "--rules=minlength: 14; maxlength: 14; required: upper; required: digit; "
                            "allowed: lower, [_-]; max-consecutive: 1"},
        random);
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    for (const std::string& password : Lines(result.Out)) {
        ASSERT_EQ(password.size(), 14u) << password;
        EXPECT_NE(password.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << password;
        EXPECT_NE(password.find_first_of("0123456789"), std::string::npos) << password;
        EXPECT_EQ(password.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
                  std::string::npos)
            << password;
        for (std::size_t i = 1; i < password.size(); ++i)
            EXPECT_NE(password[i], password[i - 1]) << password;
    }

    // A union asks for a letter of either case: of 1000 passwords of six,
    // about 38 have no upper-case letter and as many no lower-case one.
    TStreamSource unionRandom(12);
    const TRunResult unions = RunCliWith(
        {"-n", "1000", "-q", "--rules=minlength: 6; maxlength: 6; required: lower, upper; allowed: digit"},
        unionRandom);
    ASSERT_EQ(unions.Status, ExitSuccess) << unions.Err;
    int noUpper = 0, noLower = 0;
    for (const std::string& password : Lines(unions.Out)) {
        const bool upper = password.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
        const bool lower = password.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
        // Every password needs a letter of some case, but the counts must show both kinds of gap.
        // Each class has 26 of 62 characters, and (36/62)^6 is about 0.038. Had the union been
        // read as two separate requirements, both counts would be 0; 15 leaves wide room below 38.
        ASSERT_TRUE(upper || lower) << password;
        noUpper += upper ? 0 : 1;
        noLower += lower ? 0 : 1;
    }
    EXPECT_GT(noUpper, 15);
    EXPECT_GT(noLower, 15);

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--rules=minlength: 12; required: uppr"},
         "korimbo-cli: cannot follow the site rules: the rule 'required: uppr' names the unknown class 'uppr' "
         "(known: upper, lower, digit, special, ascii-printable, unicode, [characters])\n"},
        {{"-l", "8", "--rules=minlength: 12"},
         "korimbo-cli: cannot follow the site rules: the length of 8 is outside what the rules allow (12 to any)\n"},
        {{"-s", "80", "--rules=minlength: 12"},
         "korimbo-cli: cannot follow the site rules: they set a length, and '--strength' asks for bits: give "
         "'--length' or neither\n"},
        // The pattern's own length is what is refused, with no word of a
        // length of the rules that the pattern would not have had.
        {{"--pattern=uuuu", "--rules=minlength: 12"},
         "korimbo-cli: The site's rule 'minlength: 12' cannot be met: the pattern gives at most 4 characters.\n"},
        // A passphrase would be printed as if it met them.
        {{"--words=3", "--rules=required: digit; maxlength: 8"},
         "korimbo-cli: cannot follow the site rules with a passphrase, whose words follow no rules: add "
         "'--no-passphrase', or give '--syllables' or '--pattern'\n"},
    };
    for (const auto& [arguments, message] : refused)
        ExpectRefusedBeforeDrawing(arguments, message);
}

TEST_F(CliRun, OptionsThatConflictWithTheSiteRulesAreRefusedNamingBoth)
{
    // An option conflicts when the rules decide the same setting otherwise, even if the option
    // stands first, as '--rule=all' does. A control character in the option is shown as \x01, so
    // the message itself stays printable.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--rules=required: upper", "--no-upper"},
         "korimbo-cli: option '--no-upper' conflicts with '--rules', which decides the character sets: give one of "
         "the two\n"},
        {{"--rules=minlength: 9", "--punctuation=!\x01"},
         "korimbo-cli: option '--punctuation=!\\x01' conflicts with '--rules', which decides the punctuation set: "
         "give one of the two\n"},
        {{"--rule=all", "--rules=minlength: 9"},
         "korimbo-cli: option '--rule' conflicts with '--rules', which decides the rule for the character sets: give "
         "one of the two\n"},
        {{"--rules=minlength: 9; max-consecutive: 2", "--max-consecutive=3"},
         "korimbo-cli: option '--max-consecutive=3' conflicts with '--rules', which decides the longest run of one "
         "character: give one of the two\n"},
        // No required class: the rules turn the usage rule off.
        {{"--rules=minlength: 9", "--min-digits=2"},
         "korimbo-cli: option '--min-digits=2' conflicts with '--rules', which decides which character sets a "
         "password must hold: give one of the two\n"},
    };
    for (const auto& [arguments, message] : cases)
        ExpectRefusedBeforeDrawing(arguments, message);

    // What the rules leave to the options, or decide the same way, is no
    // conflict.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--rules=minlength: 9; max-consecutive: 2", "--max-consecutive=2"},
          {"--rules=minlength: 9; required: digit", "--min-digits=2"},
          {"--rules=minlength: 9", "--exclude-similar", "--exclude=xyz"}}) {
        // Each list is a counterpart to the refusals above: an equal limit of 2, a required digit
        // that keeps the usage rule on so that the minimum counts, and exclusions, which the rules
        // do not decide.
        SCOPED_TRACE(::testing::PrintToString(arguments));
        TStreamSource random(3);
        std::vector<std::string> quiet = arguments;
        quiet.push_back("-q");
        const TRunResult result = RunCliWith(quiet, random);
        EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    }
}
