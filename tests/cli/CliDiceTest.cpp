/*
 * Runs the command line with typed dice rolls as its randomness and compares the exit status, the
 * output and the messages. RunWithRolls hands the rolls over through TTextRolls and passes a
 * TNoSource as the system's random source, which must stay unused. Since the rolls alone decide
 * the result, the tests can name the exact words and passwords to expect.
 */
#include "Cli.h"
#include "CliDice.h"
#include "CliTestSupport.h"
#include "Generation.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using CliDice = TempDirectoryTest;

// Rolls typed line by line, by a person when interactive.
class TTextRolls final : public TRollInput {
public:
    explicit TTextRolls(std::string text, bool interactive = false)
        : FText(std::move(text)), FInteractive(interactive)
    {
    }
    // A last line without a line break is still returned; the call after it gives false, which
    // ends the input.
    bool ReadLine(std::string& line) override { return static_cast<bool>(std::getline(FText, line)); }
    bool Interactive() const override { return FInteractive; }

private:
    std::istringstream FText;
    bool FInteractive;
};

// A random source that must not be asked.
class TNoSource final : public TRandomSource {
public:
    int Calls = 0;
    // Counts the call and reports a failure, so that a run which asks anyway gets no bytes to go
    // on with.
    TOsRandomStatus Fill(std::uint8_t*, std::size_t) override
    {
        ++Calls;
        return TOsRandomStatus::NoData;
    }
};

TRunResult RunWithRolls(const std::vector<std::string>& arguments, const std::string& rolls, bool interactive = false)
{
    TNoSource random;
    TTextRolls input(rolls, interactive);
    TRunResult result = RunCliOn(arguments, random, &input);
    EXPECT_EQ(random.Calls, 0);
    return result;
}

// The first thirty rolls of a die among the digits of pi: words the printed
// list gives for 31415, 26535, 32346, 26433, 32524 and 11633.
const std::string PiRolls = "3 1 4 1 5 2 6 5 3 5 3 2 3 4 6 2 6 4 3 3 3 2 5 2 4 1 1 6 3 3";

TEST_F(CliDice, SixWordsFromThirtyRollsAreThoseOfThePrintedList)
{
    // Six words of five rolls use all thirty. A word is one of 6^5 = 7776, or 12.9248 bits, and
    // six of them make 77.5489.
    const TRunResult result = RunWithRolls({"--dice", "--words=6", "--entropy"}, PiRolls + "\n");
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_EQ(result.Out, "frail ferment gloomy fancied gradually anger\n"
                          "  Password entropy: 77.5489 bits\n"
                          "  Rolls used: 30 of a six-sided die\n");
    EXPECT_EQ(result.Err, "");

    // The short list takes four rolls a word; commas and line breaks work
    // as spaces do.
    const TRunResult shortList = RunWithRolls({"--dice", "--words=2", "--wordlist=eff-short"}, "1,1,1,1\n6\n6 6 6\n");
    EXPECT_EQ(shortList.Out, "acid zoom\n");
}

TEST_F(CliDice, PasswordsTakeTheRollsTheirBytesNeedAndJsonNamesTheSource)
{
    // A coin: eight tosses a byte, heads 1 for the bit 0. 16 bits over the
    // sixteen hexadecimal digits read as the tosses in fours.
    const TRunResult result = RunWithRolls(
        {"--dice=2", "-l", "4", "--no-upper", "--no-lower", "--no-space", "--punctuation=abcdef", "--rule=none",
         "--json"},
        "2 1 1 1  1 2 1 1  1 1 2 2  2 2 2 2");
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    // With heads as 0 and tails as 1, the tosses in fours are 1000, 0100, 0011 and 1111, which are
    // 8, 4, 3 and f.
    EXPECT_NE(result.Out.find("\"password\":\"843f\""), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\"source\":\"dice\""), std::string::npos) << result.Out;
}

TEST_F(CliDice, TooFewRollsAndRollsOfNoFaceEndTheRunWithStatusTwo)
{
    struct TCase {
        std::vector<std::string> arguments;
        std::string rolls;
        std::string error;
    };
    // Six words need 30 rolls, so three given leave 27 missing. A bad roll is reported by its
    // position even when there are too few rolls as well. A 0 on the ten-sided die counts as 10,
    // so the third roll is the first one refused. "06" is refused although its value is 6.
    const TCase cases[] = {
        {{"--dice", "--words=6"}, "1 2 3", "korimbo-cli: too few rolls: at least 27 more are needed\n"},
        {{"--dice", "--words=1"}, "1 2 3 4", "korimbo-cli: too few rolls: at least 1 more is needed\n"},
        {{"--dice", "--words=6"}, "1 2 3 7 1", "korimbo-cli: roll 4: \"7\" is not a roll of a six-sided die (1 to 6)\n"},
        {{"--dice=10", "-s", "16", "--rule=none"}, "0 5 x",
         "korimbo-cli: roll 3: \"x\" is not a roll of a ten-sided die (1 to 10, or 0 for 10)\n"},
        {{"--dice=7"}, "", "korimbo-cli: invalid sides '7' for '--dice': 2, 4, 6, 8, 10, 12 or 20\n"},
        {{"--dice=06"}, "", "korimbo-cli: invalid sides '06' for '--dice': 2, 4, 6, 8, 10, 12 or 20\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rolls);
        const TRunResult result = RunWithRolls(c.arguments, c.rolls);
        EXPECT_EQ(result.Status, ExitUsage);
        EXPECT_EQ(result.Out, "");
        // Just the beginning is compared, so more text may follow the message.
        EXPECT_EQ(result.Err.substr(0, c.error.size()), c.error);
    }
}

TEST_F(CliDice, ATerminalIsAskedForTheRollsStillNeededAndShownEachWord)
{
    // The first line completes 24255 and leaves a 6 over, so 10 - 6 = 4 rolls are missing; three
    // more leave one, and the last completes 66666.
    const TRunResult result = RunWithRolls({"--dice", "--words=2"}, "2 4 2 5 5 6\n6 6 6\n6\n", true);
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_EQ(result.Out, "drop-down zoom\n");
    // The typed line breaks are not echoed here, so the prompts run on in one line.
    EXPECT_EQ(result.Err, "Type the rolls of a six-sided die, separated by spaces, commas or line breaks.\n"
                          "10 rolls still needed:   word 1: 24255 drop-down\n"
                          "4 rolls still needed: 1 roll still needed:   word 2: 66666 zoom\n");
}

TEST_F(CliDice, RollsLeftOverAreCountedInAWarningAndTheSidesComeFromTheSettings)
{
    {
        // The inner block closes the file, so its text is written out before the run reads it.
        std::ofstream ini("Korimbo.ini");
        ini << "[RNG]\nDiceSides=20\n";
    }
    // Two rolls of 400 values give the byte at once unless they are 256 or
    // more: 1 2 is 1.
    const TRunResult result = RunWithRolls({"--dice", "-s", "8", "--rule=none", "--entropy"}, "1 2 3 4 5\n6");
    EXPECT_EQ(result.Status, ExitSuccess) << result.Err;
    EXPECT_NE(result.Out.find("Rolls used: 2 of a 20-sided die"), std::string::npos) << result.Out;
    // Six rolls were given over two lines and two were used.
    EXPECT_EQ(result.Err, "korimbo-cli: 4 rolls were left over and not used\n");
}

} // namespace
