#include "Dice.h"
#include "Generation.h"
#include "Passphrase.h"
#include "GenerationByTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

TEST(DiceRolls, ReadRollTakesTheFacesOfEachDieOnly)
{
    struct TCase {
        const char* text;
        int sides;
        int roll;
    };
    const TCase cases[] = {
        {"1", 6, 1},   {"6", 6, 6},    {"7", 6, 0},     {"0", 6, 0},    {"01", 6, 1},   {"", 6, 0},
        {"x", 6, 0},   {"-1", 6, 0},   {"1.5", 6, 0},   {"+1", 6, 0},   {"1", 2, 1},    {"2", 2, 2},
        {"3", 2, 0},   {"4", 4, 4},    {"5", 4, 0},     {"8", 8, 8},    {"9", 8, 0},    {"0", 10, 10},
        {"10", 10, 10}, {"9", 10, 9},  {"11", 10, 0},   {"12", 12, 12}, {"13", 12, 0},  {"20", 20, 20},
        {"21", 20, 0}, {"0020", 20, 0}, {"999", 20, 0}, {"3", 7, 0},    {"3", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.sides));
        EXPECT_EQ(ReadRoll(c.text, c.sides), c.roll);
    }
}

TEST(DiceRolls, ScanSplitsAtSpacesCommasAndLineBreaksAndMarksWhatIsNoRoll)
{
    const std::string text = " 3 1,4\n1\r\n5,,\t9  x 16";
    const std::vector<TRollToken> tokens = ScanRolls(text, 6);
    ASSERT_EQ(tokens.size(), 8u);
    const int rolls[] = {3, 1, 4, 1, 5, 0, 0, 0};
    const char* texts[] = {"3", "1", "4", "1", "5", "9", "x", "16"};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tokens[i].Roll, rolls[i]);
        EXPECT_EQ(text.substr(tokens[i].Start, tokens[i].Length), texts[i]);
    }
    EXPECT_TRUE(ScanRolls(" ,\n", 6).empty());
}

TEST(DiceRolls, RefusalsNameTheRollAndTheFaces)
{
    EXPECT_EQ(RollRefusedMessage("7", 6), "\"7\" is not a roll of a six-sided die (1 to 6)");
    EXPECT_EQ(RollRefusedMessage("3", 2), "\"3\" is not a toss of a coin (1 for heads, 2 for tails)");
    EXPECT_EQ(RollRefusedMessage("11", 10), "\"11\" is not a roll of a ten-sided die (1 to 10, or 0 for 10)");
    EXPECT_EQ(RollRefusedMessage("21", 20), "\"21\" is not a roll of a 20-sided die (1 to 20)");
    EXPECT_EQ(RollRefusedMessage("1234567890123456", 6),
              "\"123456789012...\" is not a roll of a six-sided die (1 to 6)");
}

TEST(DiceRolls, RollsForBytesIsTheFewestThatReachTheBytes)
{
    struct TCase {
        int sides;
        int bytes;
        int rolls;
    };
    // 6^49 < 2^128 <= 6^50; a power-of-two die needs whole bits, so 43
    // eight-sided rolls give 129 bits for 128.
    const TCase cases[] = {{6, 16, 50}, {2, 1, 8},      {6, 1, 4},       {10, 1, 3},      {20, 1, 2},
                           {8, 16, 43}, {4, 16, 64},    {12, 3, 7},      {6, 1024, 3170}, {2, 1024, 8192},
                           {20, 1024, 1896}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " sides, " + std::to_string(c.bytes) + " bytes");
        EXPECT_EQ(RollsForBytes(c.sides, c.bytes), c.rolls);
        TDiceCollector collector({c.sides, 0, 0, c.bytes});
        EXPECT_EQ(collector.RollsAtFirst(), c.rolls);
        EXPECT_EQ(collector.RollsStillNeeded(), c.rolls);
    }
}

// Runs every sequence of `length` rolls through a collector of one or two
// bytes and counts, for each sequence that completes, the value it gives.
// Sequences completed after k rolls stand for sides^(length - k) sequences
// each, so every value must come out exactly equally often.
std::map<unsigned, std::uint64_t> TallyEverySequence(int sides, int bytes, int length, std::uint64_t& incomplete)
{
    std::map<unsigned, std::uint64_t> tally;
    incomplete = 0;
    std::vector<int> rolls(static_cast<std::size_t>(length), 1);
    for (;;) {
        TDiceCollector collector({sides, 0, 0, bytes});
        int used = 0;
        while (!collector.Complete() && used < length)
            collector.Add(rolls[static_cast<std::size_t>(used++)]);
        if (collector.Complete()) {
            std::uint8_t out[2] = {};
            collector.CopyBytes(out);
            tally[out[0] + 256u * out[1]] += 1;
        } else {
            ++incomplete;
        }
        // The next sequence, last roll fastest.
        int i = length - 1;
        while (i >= 0 && rolls[static_cast<std::size_t>(i)] == sides)
            rolls[static_cast<std::size_t>(i--)] = 1;
        if (i < 0)
            break;
        ++rolls[static_cast<std::size_t>(i)];
    }
    return tally;
}

TEST(DiceBytes, EverySequenceOfRollsGivesEveryByteEquallyOften)
{
    struct TCase {
        int sides;
        int bytes;
        int length;
    };
    // From the fewest rolls to a few beyond, where recounted rolls complete
    // too: 6^4 = 1296 leaves 16 values over, 10^3 = 1000 leaves 232, 20^2 =
    // 400 leaves 144; 6^7 for two bytes leaves 17,792. A power of two never
    // recounts.
    const TCase cases[] = {{6, 1, 4},  {6, 1, 5},  {6, 1, 7},  {10, 1, 3}, {10, 1, 4}, {10, 1, 5},
                           {20, 1, 2}, {20, 1, 3}, {20, 1, 4}, {6, 2, 7},  {6, 2, 8},  {12, 1, 4},
                           {2, 1, 8},  {4, 1, 5},  {8, 1, 4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " sides, " + std::to_string(c.bytes) + " bytes, " +
                     std::to_string(c.length) + " rolls");
        std::uint64_t incomplete = 0;
        const std::map<unsigned, std::uint64_t> tally = TallyEverySequence(c.sides, c.bytes, c.length, incomplete);
        ASSERT_EQ(tally.size(), std::size_t(1) << (8 * c.bytes));
        const std::uint64_t first = tally.begin()->second;
        for (const auto& [value, count] : tally)
            ASSERT_EQ(count, first) << "value " << value;
        const auto total = static_cast<std::uint64_t>(std::pow(c.sides, c.length));
        EXPECT_EQ(first * tally.size() + incomplete, total);
    }
}

TEST(DiceBytes, TheFirstCheckIsThePlainRuleOfRModTwoToTheBytes)
{
    // Four rolls of a six-sided die are R below 1296; M = 5 x 256 = 1280.
    // R = 0 to 1279 give R mod 256; 1280 to 1295 are recounted.
    for (int r = 0; r < 1296; ++r) {
        SCOPED_TRACE(r);
        TDiceCollector collector({6, 0, 0, 1});
        const int rolls[] = {r / 216 + 1, r / 36 % 6 + 1, r / 6 % 6 + 1, r % 6 + 1};
        for (const int roll : rolls)
            ASSERT_TRUE(collector.Add(roll));
        if (r < 1280) {
            ASSERT_TRUE(collector.Complete());
            std::uint8_t out = 0;
            collector.CopyBytes(&out);
            EXPECT_EQ(out, r % 256);
            EXPECT_EQ(collector.Recounts(), 0);
        } else {
            EXPECT_FALSE(collector.Complete());
            EXPECT_EQ(collector.Recounts(), 1);
        }
    }
}

TEST(DiceBytes, ARecountSaysHowManyMoreRollsAndUndoTakesItBack)
{
    TDiceCollector collector({6, 0, 0, 1});
    EXPECT_NEAR(collector.BitsNeeded(), 8, 1e-12);
    for (int i = 0; i < 3; ++i)
        collector.Add(6);
    EXPECT_NEAR(collector.BitsGathered(), 3 * std::log2(6.0), 1e-9);
    EXPECT_EQ(collector.RollsStillNeeded(), 1);
    collector.Add(6);
    // R = 1295 is recounted as 15 below 16: four bits kept, and 16 x 6^2 is
    // the first to reach 256.
    EXPECT_FALSE(collector.Complete());
    EXPECT_EQ(collector.Recounts(), 1);
    EXPECT_NEAR(collector.BitsGathered(), 4, 1e-9);
    EXPECT_EQ(collector.RollsStillNeeded(), 2);
    EXPECT_EQ(collector.RollsTaken(), 4);

    collector.RemoveLast();
    EXPECT_EQ(collector.Recounts(), 0);
    EXPECT_EQ(collector.RollsStillNeeded(), 1);
    collector.RemoveLast();
    collector.Add(1);
    collector.Add(1);
    ASSERT_TRUE(collector.Complete());
    EXPECT_FALSE(collector.Add(1));
    EXPECT_EQ(collector.RollsTaken(), 4);
    EXPECT_EQ(collector.RollsStillNeeded(), 0);
    EXPECT_NEAR(collector.BitsGathered(), 8, 1e-12);
    std::uint8_t out = 0;
    collector.CopyBytes(&out);
    EXPECT_EQ(out, 1260 % 256); // 6611 is 5 x 216 + 5 x 36 + 0 + 0

    collector.Clear();
    EXPECT_EQ(collector.RollsTaken(), 0);
    EXPECT_EQ(collector.RollsStillNeeded(), 4);
    EXPECT_FALSE(collector.Add(7));
    EXPECT_FALSE(collector.Add(0));
    EXPECT_EQ(collector.RollsTaken(), 0);
}

TEST(DiceBytes, TheFirstRollIsTheMostSignificantDigit)
{
    // 50 rolls for 16 bytes: 1 then 49 ones is 0; a last roll of 2 is 1;
    // a first roll of 1 with all else 6 is 6^49 - 1, below M = 2 x 2^128.
    TDiceCollector collector({6, 0, 0, 16});
    for (int i = 0; i < 49; ++i)
        collector.Add(1);
    collector.Add(2);
    ASSERT_TRUE(collector.Complete());
    std::uint8_t out[16] = {};
    collector.CopyBytes(out);
    EXPECT_EQ(out[0], 1);
    EXPECT_TRUE(std::all_of(out + 1, out + 16, [](std::uint8_t b) { return b == 0; }));
}

TEST(DiceBytes, ChiSquareOverSimulatedRollsOfEveryDie)
{
    // 100,000 requests of two bytes for each die; the counts of each byte
    // value at each place, 255 degrees of freedom. 360 is passed by chance
    // about once in ten thousand runs; the seed is fixed, so the test is
    // steady, and a bias of one part in a hundred fails it by far.
    std::mt19937_64 engine(20261225);
    for (const int sides : DiceSidesChoices) {
        SCOPED_TRACE(sides);
        std::uniform_int_distribution<int> die(1, sides);
        std::vector<std::uint64_t> low(256), high(256);
        constexpr int requests = 100000;
        int recounts = 0;
        for (int i = 0; i < requests; ++i) {
            TDiceCollector collector({sides, 0, 0, 2});
            while (!collector.Complete())
                collector.Add(die(engine));
            recounts += collector.Recounts();
            std::uint8_t out[2] = {};
            collector.CopyBytes(out);
            ++low[out[0]];
            ++high[out[1]];
        }
        for (const auto* counts : {&low, &high}) {
            double chi = 0;
            const double expected = requests / 256.0;
            for (const std::uint64_t count : *counts)
                chi += (static_cast<double>(count) - expected) * (static_cast<double>(count) - expected) / expected;
            EXPECT_LT(chi, 360.0);
        }
        if (sides == 2 || sides == 4 || sides == 8) {
            EXPECT_EQ(recounts, 0);
        }
    }
}

TEST(DiceWords, EachWordIsTheRollsReadAsABaseSixNumber)
{
    TDiceCollector collector({6, 2, 5, 0});
    EXPECT_EQ(collector.RollsAtFirst(), 10);
    EXPECT_NEAR(collector.BitsNeeded(), 10 * std::log2(6.0), 1e-9);
    for (const int roll : {2, 4, 2, 5, 5})
        collector.Add(roll);
    EXPECT_EQ(collector.WordsFound(), 1);
    EXPECT_EQ(collector.WordNumber(0), "24255");
    // (1, 3, 1, 4, 4) in base 6.
    EXPECT_EQ(collector.WordIndex(0), 1296u + 3 * 216 + 36 + 4 * 6 + 4);
    for (const int roll : {6, 6, 6, 6})
        collector.Add(roll);
    EXPECT_EQ(collector.WordsFound(), 1);
    EXPECT_FALSE(collector.Complete());
    collector.Add(6);
    EXPECT_TRUE(collector.Complete());
    EXPECT_EQ(collector.WordIndex(1), 7775u);
    collector.RemoveLast();
    EXPECT_EQ(collector.WordsFound(), 1);
}

TEST(DiceWords, WordsThenBytesFromTheRollsAfterThem)
{
    TDiceCollector collector({6, 1, 4, 1});
    EXPECT_EQ(collector.RollsAtFirst(), 8);
    for (const int roll : {1, 1, 1, 2})
        collector.Add(roll);
    EXPECT_EQ(collector.WordsFound(), 1);
    EXPECT_EQ(collector.WordIndex(0), 1u);
    EXPECT_EQ(collector.RollsStillNeeded(), 4);
    for (const int roll : {1, 1, 1, 4})
        collector.Add(roll);
    ASSERT_TRUE(collector.Complete());
    std::uint8_t out = 0;
    collector.CopyBytes(&out);
    EXPECT_EQ(out, 3);
}

TEST(DiceWords, TheBuiltInListsAreInDiceOrder)
{
    // The lists are shipped without their dice numbers, one word a line in
    // the published order, which is the order of the dice numbers; the
    // numbers below are the published ones.
    struct TCase {
        std::string_view list;
        const char* number;
        const char* word;
    };
    const TCase cases[] = {
        {WordListEffLong, "11111", "abacus"},    {WordListEffLong, "11112", "abdomen"},
        {WordListEffLong, "15455", "cherub"},    {WordListEffLong, "24255", "drop-down"},
        {WordListEffLong, "24256", "dropbox"},   {WordListEffLong, "26522", "felt-tip"},
        {WordListEffLong, "66666", "zoom"},      {WordListEffShort, "1111", "acid"},
        {WordListEffShort, "1112", "acorn"},     {WordListEffShort, "1113", "acre"},
        {WordListEffShort, "6666", "zoom"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.number);
        const TWordList& list = *BuiltInWordList(c.list);
        const int rollsPerWord = EffDiceRollsPerWord(c.list);
        ASSERT_EQ(rollsPerWord, static_cast<int>(std::string_view(c.number).size()));
        TDiceCollector collector({6, 1, rollsPerWord, 0});
        for (const char digit : std::string_view(c.number))
            collector.Add(digit - '0');
        EXPECT_EQ(collector.WordNumber(0), c.number);
        EXPECT_EQ(list.Words.at(collector.WordIndex(0)), c.word);
    }
    // Every word in its place: a list in dice order is sorted, and one word
    // out of place would break the order.
    for (const auto& [name, size] : {std::pair{WordListEffLong, 7776u}, std::pair{WordListEffShort, 1296u}}) {
        const TWordList& list = *BuiltInWordList(name);
        EXPECT_EQ(list.Words.size(), size);
        EXPECT_TRUE(std::is_sorted(list.Words.begin(), list.Words.end()));
        EXPECT_EQ(std::adjacent_find(list.Words.begin(), list.Words.end()), list.Words.end());
    }
    EXPECT_EQ(EffDiceRollsPerWord("words.txt"), 0);
}

TPassphraseRecipe Recipe(TWordCase wordCase, bool addDigit, int words = 3)
{
    TPassphraseRecipe recipe;
    recipe.List = BuiltInWordList(WordListEffLong);
    recipe.Words = words;
    recipe.Case = wordCase;
    recipe.AddDigit = addDigit;
    return recipe;
}

TEST(DicePassphrase, TheWordsAreTheOnesGivenAndTheChoicesComeFromTheDraw)
{
    const std::vector<std::size_t> words{0, 2008, 7775};
    TPassphrase passphrase;
    int requests = 0;
    const TGetRandomData none = [&](int, TLargeNumber&) {
        ++requests;
        return false;
    };
    // Nothing left to choose: no random data.
    EXPECT_EQ(PassphraseChoiceRequestBits(Recipe(TWordCase::Title, false)), 0);
    ASSERT_TRUE(GeneratePassphraseFromWords(Recipe(TWordCase::Title, false), words, passphrase, none));
    EXPECT_EQ(passphrase.Text, "Abacus Drop-down Zoom");
    EXPECT_EQ(requests, 0);

    // Random case and a digit: 2^3 x 3 x 10 values, ceil(log2 240) + 16 = 24
    // bits. The draw's digits, least significant first: the words' cases,
    // the word that takes the digit, the digit.
    const TPassphraseRecipe recipe = Recipe(TWordCase::Random, true);
    EXPECT_EQ(PassphraseChoiceRequestBits(recipe), 24);
    const std::uint32_t draw = 1 + 0 * 2 + 1 * 4 + 8 * 2 + 8 * 3 * 7;
    const TGetRandomData fixed = [&](int bits, TLargeNumber& buffer) {
        EXPECT_EQ(bits, 24);
        ++requests;
        buffer[0] = static_cast<std::uint8_t>(draw);
        buffer[1] = static_cast<std::uint8_t>(draw >> 8);
        return true;
    };
    ASSERT_TRUE(GeneratePassphraseFromWords(recipe, words, passphrase, fixed));
    EXPECT_EQ(passphrase.Text, "ABACUS drop-down ZOOM7");
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(passphrase.Words.size(), 3u);
    EXPECT_TRUE(passphrase.Words[2].Digit);

    // Refused: too few words, a word beyond the list, no data.
    EXPECT_FALSE(GeneratePassphraseFromWords(recipe, {0, 1}, passphrase, fixed));
    EXPECT_FALSE(GeneratePassphraseFromWords(recipe, {0, 1, 7776}, passphrase, fixed));
    EXPECT_FALSE(GeneratePassphraseFromWords(recipe, words, passphrase, none));
    EXPECT_TRUE(passphrase.Text.empty());
}

TEST(DicePassword, ChiSquareOverPasswordsFromSimulatedRolls)
{
    // 100,000 passwords of eight hexadecimal digits from rolls of a
    // six-sided die: four bytes a password, every digit at every place
    // equally likely. 15 degrees of freedom at each place; 45 is passed by
    // chance about once in ten thousand runs.
    std::mt19937_64 engine(1225);
    std::uniform_int_distribution<int> die(1, 6);
    const std::string charset = "0123456789abcdef";
    const TGetRandomData dice = [&](int bits, TLargeNumber& buffer) {
        TDiceCollector collector({6, 0, 0, bits / 8});
        while (!collector.Complete())
            collector.Add(die(engine));
        collector.CopyBytes(buffer.data());
        return true;
    };
    constexpr int passwords = 100000;
    std::vector<std::array<std::uint64_t, 16>> counts(8);
    std::string password;
    for (int i = 0; i < passwords; ++i) {
        ASSERT_TRUE(GeneratePasswordByLength(charset, 8, password, dice));
        ASSERT_EQ(password.size(), 8u);
        for (std::size_t place = 0; place < 8; ++place)
            ++counts[place][charset.find(password[place])];
    }
    for (std::size_t place = 0; place < 8; ++place) {
        SCOPED_TRACE(place);
        double chi = 0;
        const double expected = passwords / 16.0;
        for (const std::uint64_t count : counts[place])
            chi += (static_cast<double>(count) - expected) * (static_cast<double>(count) - expected) / expected;
        EXPECT_LT(chi, 45.0);
    }
}

} // namespace
