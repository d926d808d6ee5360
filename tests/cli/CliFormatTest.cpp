/*
 * Checks the passwords made from patterns and from syllables through the command line: their
 * lengths, the entropy shown, the refusals, the notices and the JSON. RunWith starts a fresh
 * TStreamSource with the same number for each run, so its results can be repeated. The last test
 * uses this to draw from a plan directly, with the same stream, and expects the same passwords
 * from the command line. Settings files are written before the run that is to read them.
 */
#include "Cli.h"
#include "CliTestSupport.h"
#include "GenerationPlan.h"
#include "SettingsTable.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using CliFormat = TempDirectoryTest;

// Two calls with the same arguments draw from equal streams, as the source is built anew with the
// same number.
TRunResult RunWith(const std::vector<std::string>& arguments)
{
    TStreamSource random(11);
    return RunCliOn(arguments, random);
}

// Takes the text before each line break, so "a\nb\n" gives two lines and no empty third. Text
// after the last line break is left out.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// What the engine makes of the same settings through the plan.
TGenerationPlan PlanFor(TGenerationKind kind, const std::string& pattern = "", bool shuffle = false)
{
    TKorimboSettings settings = DefaultSettings();
    SetSettingsKind(settings, kind);
    settings.Pattern = pattern;
    settings.PatternShuffle = shuffle;
    return MakeGenerationPlan(settings);
}

} // namespace

TEST_F(CliFormat, PatternsAndSyllablesWithTheirExactEntropy)
{
    // A length of 0 stands for passwords that vary in length and skips that check. Six digits give
    // 6 * log2(10) = 19.9316 bits. Twelve hexadecimal digits give 48; about 0.36 percent of those
    // codes lack a digit or a letter, which takes off 0.0051. The shuffled pattern has 50.8912
    // bits from its characters and log2(34650) = 15.0806 from the orders of its twelve letters and
    // digits; the hyphens add nothing.
    const struct {
        std::vector<std::string> arguments;
        std::size_t length;
        const char* entropy;
        const char* afterRules;
    } cases[] = {
        // A PIN asks only for digits, whatever sets are selected.
        {{"--pattern=d{6}"}, 6, "19.9316", "19.9316"},
        // Every selected set occurs: codes of digits and letters only are drawn anew.
        {{"--pattern=HHHH-HHHH-HHHH"}, 14, "48", "47.9949"},
        {{"--pattern=uuuu-dddd-llll", "--shuffle"}, 14, "65.9718", "65.9718"},
        {{"--syllables", "-s", "80"}, 0, "88.3765", "88.3765"},
        {{"--kind=syllables", "--no-capital", "--no-digit", "-s", "40"}, 0, "49.0689", "49.0689"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--entropy");
        arguments.push_back("-n");
        arguments.push_back("20");
        const TRunResult result = RunWith(arguments);
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        const std::vector<std::string> lines = Lines(result.Out);
        // Twenty passwords with three lines each: the password, its entropy and the entropy after
        // the rules. The loop below steps by three for that reason.
        ASSERT_EQ(lines.size(), 60u);
        for (std::size_t i = 0; i < lines.size(); i += 3) {
            if (c.length != 0) {
                EXPECT_EQ(lines[i].size(), c.length) << lines[i];
            }
            EXPECT_EQ(lines[i + 1], std::string("  Password entropy: ") + c.entropy + " bits");
            EXPECT_EQ(lines[i + 2], std::string("  Entropy after rules: ") + c.afterRules + " bits");
        }
    }
}

TEST_F(CliFormat, RefusalsNameTheirCauseBeforeAnyRandomData)
{
    // Each case has one cause, and the message must name it with its numbers: the [ in "ab[cd" is
    // the third character, counted from 1; six digits cannot reach a minlength of 8; and four
    // digits cannot hold the five asked for.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--pattern=ab[cd"}, "korimbo-cli: The pattern cannot be used: unclosed [ at position 3.\n"},
        {{"--pattern=d{6}", "--rules=minlength: 8"},
         "korimbo-cli: The site's rule 'minlength: 8' cannot be met: the pattern gives at most 6 characters.\n"},
        {{"--pattern=dddd", "--min-digits=5"},
         "korimbo-cli: The rule that every selected character set occurs asks for 5 digits, which no pattern of "
         "these settings has.\n"},
        {{"--syllables", "--rules=required: upper; required: lower; required: [!]; allowed: digit"},
         "korimbo-cli: The site's rule 'required: [!]' cannot be met: the syllable passwords give no character it "
         "asks for.\n"},
        {{"--syllables", "--rules=required: upper; required: lower; required: digit"},
         "korimbo-cli: The site's rules do not allow the separator of the syllables.\n"},
        // The rules' own exclusions are named as the site's, not as the user's.
        {{"--pattern=d{6}", "--rules=required: upper"},
         "korimbo-cli: The site's rule 'required: upper' cannot be met: the pattern gives no character it asks "
         "for.\n"},
        {{"--pattern=d{6}", "--rules=allowed: upper, lower"},
         "korimbo-cli: The site's rules allow no character that the pattern puts at position 1.\n"},
        {{"--syllables", "--rules=allowed: lower, digit, [-]"},
         "korimbo-cli: The site's rules do not allow the syllables' letter in upper case: please turn it off.\n"},
        {{"--syllables", "--rules=allowed: upper, lower, [-]"},
         "korimbo-cli: The site's rules do not allow the syllables' digit: please turn it off.\n"},
        // Eight syllables are 20 to 28 characters long.
        {{"--syllables", "-l", "20", "--rules=maxlength: 20"},
         "korimbo-cli: The site's rule 'maxlength: 20' cannot be met: the syllable passwords can be as long as 28 "
         "characters.\n"},
        {{"--pattern=d{4}", "-l", "4"},
         "korimbo-cli: option '--length' does not apply to a pattern, which gives its own length and strength\n"},
        {{"--kind=words"},
         "korimbo-cli: invalid kind 'words' for '--kind': it is one of 'characters', 'passphrase', 'syllables' and "
         "'pattern'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const TRunResult result = RunWith(c.arguments);
        EXPECT_EQ(result.Status, ExitUsage);
        EXPECT_EQ(result.Out, "");
        // Searched for instead of compared whole, as other messages may stand around it.
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
    }
}

TEST_F(CliFormat, SiteRulesLengthsHoldForEverySyllablePassword)
{
    // The lengths fit syllables of two or three letters, a separator after every second one and
    // one digit. Five syllables have 10 to 15 letters, two separators and the digit: 13 to 18.
    // Twelve have 24 to 36 letters, five separators and the digit: 30 to 42.
    const struct {
        const char* rules;
        std::size_t shortest, longest;
        const char* notice;
    } cases[] = {
        // Six syllables in three groups, with the digit, can reach 21.
        {"maxlength: 20", 13, 18,
         "korimbo-cli: the site rules give passwords of 13 characters, the most syllables the rules allow "
         "(maxlength: 20)\nkorimbo-cli: 13 characters make 5 syllables, 13 to 18 characters long\n"},
        // The default 128 bits need twelve syllables, longer than the minlength.
        {"minlength: 12", 30, 42,
         "korimbo-cli: the site rules give passwords of 30 characters, the length 128 bits need, above the rules' "
         "minlength of 12\nkorimbo-cli: 30 characters make 12 syllables, 30 to 42 characters long\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules);
        // The lengths vary from one password to the next, so many are drawn to give a breach of
        // the limits a chance to show.
        const TRunResult result = RunWith({"--syllables", std::string("--rules=") + c.rules, "-n", "200"});
        ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
        EXPECT_EQ(result.Err, c.notice);
        for (const std::string& line : Lines(result.Out)) {
            EXPECT_GE(line.size(), c.shortest) << line;
            EXPECT_LE(line.size(), c.longest) << line;
        }
    }
    // A pattern has its own length: nothing is said of one.
    const TRunResult pattern = RunWith({"--pattern=d{6}", "--rules=minlength: 4; maxlength: 8"});
    ASSERT_EQ(pattern.Status, ExitSuccess) << pattern.Err;
    EXPECT_EQ(pattern.Err, "");
}

TEST_F(CliFormat, JsonNamesTheKindAndTheSettingsFileChoosesIt)
{
    TRunResult result = RunWith({"--pattern=d{6}", "--json"});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    // The opening {"password":" is 13 characters long, so the six after it are the password. They
    // are taken from the output itself: this checks what stands around the password, not its
    // value.
    EXPECT_EQ(result.Out.substr(0, 22), "{\"password\":\"" + result.Out.substr(13, 6) + "\",\"");
    EXPECT_NE(result.Out.find(",\"kind\":\"pattern\",\"length\":6,\"entropy_bits\":19.9316,"
                              "\"entropy_after_rules_bits\":19.9316,\"source\":\"system\",\"profile\":null}"),
              std::string::npos)
        << result.Out;
    result = RunWith({"--syllables", "-l", "20", "--json"});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_NE(result.Out.find("\"kind\":\"syllables\""), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\"syllables\":8,"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Err, "korimbo-cli: 20 characters make 8 syllables, 20 to 28 characters long\n");
    result = RunWith({"-l", "8", "--json"});
    EXPECT_NE(result.Out.find("\"kind\":\"characters\""), std::string::npos) << result.Out;

    // A file from before the kinds: PassphraseMode decides; Kind wins once written.
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the next run.
        std::ofstream("Korimbo.ini") << "[Generate]\nPassphraseMode=1\n";
    }
    result = RunWith({"--json"});
    EXPECT_NE(result.Out.find("\"kind\":\"passphrase\""), std::string::npos) << result.Out;
    {
        // Opening the file again empties it first, so nothing of the earlier settings remains. The
        // two keys disagree on purpose to show which one wins.
        std::ofstream("Korimbo.ini") << "[Generate]\nPassphraseMode=0\nKind=pattern\nPattern=h{8}\n";
    }
    result = RunWith({"--json"});
    EXPECT_NE(result.Out.find("\"kind\":\"pattern\",\"length\":8,"), std::string::npos) << result.Out;
    // The option overrides the file's kind as well: five characters and a line break make 6, where
    // the pattern h{8} would make 9.
    result = RunWith({"--no-passphrase", "-l", "5"});
    EXPECT_EQ(result.Out.size(), 6u) << result.Out;
}

TEST_F(CliFormat, TheSameBytesGiveTheWindowsPasswords)
{
    // The plan the window makes, drawn from the same stream.
    const TGenerationPlan plan = PlanFor(TGenerationKind::Pattern, "udd-[#$]{2}", true);
    ASSERT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
    // The same number as in RunWith, so both sides start from the same bytes.
    TStreamSource stream(11);
    // Fills the number from its first element on, one byte of the stream for every eight bits
    // asked for. The order matters, as the comparison holds only while both sides use up the
    // stream alike.
    const TGetRandomData source = [&](int bits, TLargeNumber& number) {
        for (int i = 0; i < bits / 8; ++i)
            number[static_cast<std::size_t>(i)] = stream.NextByte();
        return true;
    };
    std::string expected;
    std::string password;
    // One stream serves all five passwords, as it does in a run with -n 5; a new stream for each
    // would repeat the first password.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(GenerateFormatPassword(plan, password, source), TGenerateOutcome::Valid);
        expected += password + "\n";
    }
    const TRunResult result = RunWith({"--pattern=udd-[#$]{2}", "--shuffle", "-n", "5"});
    ASSERT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_EQ(result.Out, expected);
}
