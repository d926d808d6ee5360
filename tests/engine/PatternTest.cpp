/*
 * Checks the pattern and syllable generators against exhaustive enumeration, statistics and fixed
 * messages. Pattern text goes through ParsePattern and MakePatternRecipe into a recipe, which a
 * generator turns into passwords from the random bytes of a source. Small recipes are run over
 * each number they can draw, and the passwords that result are held against the computed entropy
 * and the count of valid ones under several rule tables. Larger recipes are drawn from seeded
 * engines and judged by chi-square. The last tests go through MakeGenerationPlan and check which
 * kind, status and message the settings lead to.
 */
#include "FormatCount.h"
#include "GenerationPlan.h"
#include "SettingsTable.h"
#include "Pattern.h"
#include "Syllables.h"
#include "UniformDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

// A source that hands out one given number (little-endian) per draw.
TGetRandomData Fixed(const std::vector<std::uint32_t>& limbs)
{
    // The limbs are captured by copy because callers pass a temporary vector that is gone before
    // the source is called.
    return [limbs](int bits, TLargeNumber& buffer) {
        // Stops at whichever is shorter, the limbs or the request, so bytes past the given limbs
        // are not written here. The limb 0x01020304 fills the buffer with 04 03 02 01.
        for (std::size_t i = 0; i < limbs.size() * 4 && i < static_cast<std::size_t>(bits / 8); ++i)
            buffer[i] = static_cast<std::uint8_t>(limbs[i / 4] >> (8 * (i % 4)));
        return true;
    };
}

// A source from a seeded generator: deterministic, but with no structure
// the draw could follow.
TGetRandomData Seeded(std::mt19937_64& engine)
{
    // The engine is held by reference: it must outlive the source, and a new source made from the
    // same engine continues its stream instead of repeating it. Each byte is the low eight bits of
    // one engine output.
    return [&engine](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(engine());
        return true;
    };
}

// Every output of a generator over the product of its radices (below 2^32),
// each number drawn once: the draw takes it as it is, since the request
// holds far more than the product.
template <typename TGenerate>
std::map<std::string, int> AllOutputs(const std::vector<std::uint32_t>& radices, const TGenerate& generate)
{
    // Multiplied in 64 bits, but x is cast to 32 bits below, so the radices must stay within the
    // limit given above or numbers would repeat.
    std::uint64_t product = 1;
    for (const std::uint32_t radix : radices)
        product *= radix;
    std::map<std::string, int> outputs;
    for (std::uint64_t x = 0; x < product; ++x) {
        std::string password;
        // A new source for each x. It returns the same number however often it is asked, so the
        // enumeration relies on the generator making a single draw.
        EXPECT_TRUE(generate(Fixed({static_cast<std::uint32_t>(x)}), password));
        ++outputs[password];
    }
    return outputs;
}

TPatternSets DefaultSets()
{
    // Kept to a handful of characters so that brute force over a placeholder drawing from these
    // sets stays quick.
    TPatternSets sets;
    sets.Punctuation = "!#-";
    sets.Selected = "ABab01";
    return sets;
}

TPatternRecipe Recipe(std::string_view text, bool shuffle, const TPatternSets& sets = DefaultSets())
{
    TPatternRecipe recipe;
    // A refusal is reported as a test failure but does not stop the caller, which then goes on
    // with whatever the recipe holds.
    const std::string error = MakePatternRecipe(ParsePattern(text), sets, shuffle, recipe);
    EXPECT_EQ(error, "") << text;
    return recipe;
}

// Rule tables to hold the counts against: none, the every-set rule with
// minimums, the longest run, the space rule, and all of them.
std::vector<TValidityTable> RuleTables()
{
    // One settings object is changed step by step and each table is built from its state at that
    // moment. A value set for one table therefore stays in force for the later ones until it is
    // set again, and the order of these lines matters.
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = settings.UsePunctuation = true;
    settings.UseSpace = true;
    settings.PunctuationSet = "!#-";
    std::vector<TValidityTable> tables;
    tables.push_back(BuildValidityTable(settings));
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    tables.push_back(BuildValidityTable(settings));
    settings.MinimumLowercase = 2;
    settings.MinimumNumbers = 2;
    tables.push_back(BuildValidityTable(settings));
    // Takes back the every-set rule and its minimums, which would otherwise carry over and hide
    // what the run limit does alone.
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    settings.MinimumLowercase = settings.MinimumNumbers = 1;
    settings.MaximumConsecutive = 1;
    tables.push_back(BuildValidityTable(settings));
    settings.MaximumConsecutive = 2;
    settings.NoStartEndInSpace = true;
    tables.push_back(BuildValidityTable(settings));
    // The space rule is still on from the table before, so this one combines it with the every-set
    // rule, a minimum of two upper-case letters and a run limit of 1.
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.MinimumUppercase = 2;
    settings.MaximumConsecutive = 1;
    tables.push_back(BuildValidityTable(settings));
    // Required groups, overlapping one another and the sets, alone and
    // beside the other rules.
    TKorimboSettings grouped = settings;
    // Works on a copy, so that the combined rules are still in place in settings for the last
    // table.
    grouped.ForceCharFromEachSelectedCharSet = false;
    grouped.MaximumConsecutive = 0;
    grouped.NoStartEndInSpace = false;
    // One character may serve several groups: in "Ab" the A meets the first group and the b meets
    // both others. A count that treated the groups as independent would go wrong here.
    grouped.RequiredGroups = "upper, digit; [ab!]; [b-]";
    tables.push_back(BuildValidityTable(grouped));
    settings.RequiredGroups = "lower, [#]";
    tables.push_back(BuildValidityTable(settings));
    return tables;
}

// The count against every output: the distinct outputs are as many as the
// entropy says, each reached equally often, and the valid ones as many as
// the count says.
template <typename TGenerate, typename TCount>
void CheckAgainstBruteForce(const std::vector<std::uint32_t>& radices, double entropy, const TGenerate& generate,
                            const TCount& count, std::string_view chars)
{
    // The outputs are gathered once and reused for all rule tables, since the rules do not
    // influence what the generator gives.
    const std::map<std::string, int> outputs = AllOutputs(radices, generate);
    ASSERT_FALSE(outputs.empty());
    EXPECT_NEAR(std::log2(static_cast<double>(outputs.size())), entropy, 1e-9);
    // Equal counts are asked for, not a count of one: several numbers may lead to the same
    // password, as long as no password gets more of them than another.
    const int times = outputs.begin()->second;
    for (const auto& [password, seen] : outputs)
        EXPECT_EQ(seen, times) << password;
    int table = 0;
    for (const TValidityTable& rules : RuleTables()) {
        SCOPED_TRACE("rule table " + std::to_string(table++));
        // Fits the rules to the characters the format can give, so that a selected set it lacks is
        // no longer asked for. Both the brute-force check and the count use this fitted table;
        // otherwise they would answer different questions.
        const TValidityTable format = FormatValidityTable(rules, chars);
        std::size_t valid = 0;
        for (const auto& entry : outputs)
            valid += IsPasswordValid(format, entry.first) ? 1 : 0;
        const TFormatCount counted = count(format);
        // A count may decline a combination of rules, and then there is no figure to compare.
        // PatternCount tests separately that shuffles under order rules are declined.
        if (!counted.Uncountable.empty())
            continue;
        // Meetable has to agree with brute force in both directions. The logarithm is taken only
        // when something is valid, as log2(0) is not finite.
        EXPECT_EQ(counted.Meetable, valid > 0);
        if (valid > 0) {
            // For [ab][abc]-[xy] with a run limit of 1, the passwords starting with aa or bb drop
            // out: 8 of 12 remain, which gives 3 bits and a fraction of 2/3.
            EXPECT_NEAR(counted.EntropyBits, std::log2(static_cast<double>(valid)), 1e-9);
            EXPECT_NEAR(counted.ValidFraction, static_cast<double>(valid) / static_cast<double>(outputs.size()), 1e-9);
        }
    }
}

TEST(PatternParse, ErrorsNameThePosition)
{
    // Positions count from 1 and refer to the pattern as written: in d{2}{3} the second brace is
    // the fifth character. The limit of 1,246 characters has three messages, depending on whether
    // a single repeat, a later element or the length of the literal text exceeds it.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"ab[cd", "unclosed [ at position 3"},
        {"ab[c\\", "unclosed [ at position 3"},
        {"[]", "an empty set [] at position 1"},
        {"[^]", "an empty set [] at position 1"},
        {"d[z-a]", "the range z-a at position 3 runs backwards"},
        {"[^ -~]", "a set at position 1 that holds no character"},
        {"dd{", "unclosed { at position 3"},
        {"{3}", "{ at position 1 repeats nothing"},
        {"d{2}{3}", "{ at position 5 repeats nothing"},
        {"d{0}", "{0} at position 2 repeats nothing"},
        {"d{x}", "the repeat { at position 2 holds no number from 1 to 9999"},
        {"d{}", "the repeat { at position 2 holds no number from 1 to 9999"},
        {"d{12345}", "the repeat { at position 2 holds no number from 1 to 9999"},
        {"ab\\", "\\ at position 3 escapes nothing"},
        {"d\x01", "a control character at position 2"},
        {"[a\x01]", "a control character at position 3"},
        {"", "an empty pattern"},
        {"d{1246}x", "a pattern that gives more than 1,246 characters"},
        {"x{1247}", "a pattern that gives more than 1,246 characters (the repeat at position 2)"},
        {std::string(1247, '-'), "a pattern of more than 1,246 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TPatternParse parse = ParsePattern(c.text);
        EXPECT_EQ(parse.Error, c.error);
        // A refused pattern leaves no elements behind, even if the error comes late, as in
        // d{1246}x where 1,246 characters had been accepted before the x.
        EXPECT_TRUE(parse.Elements.empty());
    }
}

TEST(PatternParse, ElementsOfGoodPatterns)
{
    // Covers what is easily misread: an escaped d is a literal, a } or ] without its opening
    // partner is a literal too, and a repeat applies just to the element before it, so }]{2} gives
    // one } and two ].
    const struct {
        std::string text;
        std::string placeholders; // one per character given: the letter, '[' or '.' for a literal
    } cases[] = {
        {"uuuu-dddd-llll", "uuuu.dddd.llll"},
        {"d{6}", "dddddd"},
        {"h{8}-h{4}-4h{3}", "hhhhhhhh.hhhh..hhh"},
        {"\\d\\\\[ab]{2}", "..[["},
        {"}]{2}", ".]]"},
        {"LaAsHx", "LaAsHx"},
        {std::string(1246, 'd'), std::string(1246, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TPatternParse parse = ParsePattern(c.text);
        ASSERT_TRUE(parse.Ok()) << parse.Error;
        std::string placeholders;
        // A Placeholder of 0 marks a literal. The literal ] is shown as itself, not as a dot, so
        // that the case }]{2} proves which of the two characters was repeated.
        for (const TPatternElement& element : parse.Elements)
            placeholders += element.Placeholder == 0 ? (element.Chars == "]" ? ']' : '.') : element.Placeholder;
        EXPECT_EQ(placeholders, c.placeholders);
    }
    // A set comes out in character order whatever order it was written in, hence the digits before
    // the letters.
    EXPECT_EQ(ParsePattern("[a-f0-9]").Elements.at(0).Chars, "0123456789abcdef");
    // Escapes lose their backslash, a - at the end is a plain character, and the hyphen given
    // twice is kept once.
    EXPECT_EQ(ParsePattern("[\\]\\-x-]").Elements.at(0).Chars, "-]x");
    // The complement is taken within the 95 printable ASCII characters, space included. Leaving
    // out ! to ~ keeps just the space, and leaving out a to z keeps 69.
    EXPECT_EQ(ParsePattern("[^!-~]").Elements.at(0).Chars, " ");
    EXPECT_EQ(ParsePattern("[^a-z]").Elements.at(0).Chars.size(), 95u - 26u);
    // Repeated copies keep the position of the placeholder they come from, so a later message
    // points into the written pattern and not into the expanded one.
    EXPECT_EQ(ParsePattern("d{3}").Elements.at(2).Position, 1u);
}

TEST(PatternRecipe, SetsAndRefusals)
{
    TPatternSets sets = DefaultSets();
    for (const char c : std::string_view("0O1lI|"))
        sets.Excluded[static_cast<unsigned char>(c)] = true;
    TPatternRecipe recipe;
    ASSERT_EQ(MakePatternRecipe(ParsePattern("L0d"), sets, false, recipe), "");
    EXPECT_EQ(recipe.Positions[0].Chars.size(), 52u - 3u);
    EXPECT_TRUE(recipe.Positions[1].Literal); // literals stay as written
    EXPECT_EQ(recipe.Positions[2].Chars, "23456789");

    // The bounds are tested from both sides. [ab] gives exactly 1 bit and passes, while -#- and
    // [a]\d leave nothing to choose. Under a shuffle two sets must be equal or disjoint: with d
    // and a, a password of two digits could come from either order but one with a single digit
    // from one order, so the chances would differ.
    const struct {
        std::string text;
        bool shuffle;
        std::string error;
    } refused[] = {
        {"d[01O]", false, "every character of the set [...] at position 2 is left out"},
        {"-#-", false, "a pattern that gives fewer than 1 bit"},
        {"[a]\\d", false, "a pattern that gives fewer than 1 bit"},
        {"[ab]", false, ""},
        {"[ab]", true, ""},
        {"d-a", true, "with the shuffle, d at position 1 and a at position 3 share some characters but not all"},
        {"dldd", true, ""},
        {"d{1246}", false, ""},
        {"x{1246}", true, "a pattern that needs more than 8192 random bits in one draw"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakePatternRecipe(ParsePattern(c.text), sets, c.shuffle, recipe), c.error);
    }
    // An error from parsing passes through MakePatternRecipe unchanged, so a caller may check the
    // recipe's error alone.
    EXPECT_EQ(MakePatternRecipe(ParsePattern("[a"), sets, false, recipe), "unclosed [ at position 1");
}

TEST(PatternEntropy, KnownFigures)
{
    // Literals add nothing to the entropy: the second pattern has 8 + 4 + 3 = 15 hexadecimal
    // digits of 4 bits each, and its hyphens and fixed 4 count for zero.
    EXPECT_NEAR(PatternEntropy(Recipe("d{6}", false)), 6 * std::log2(10.0), 1e-12);
    EXPECT_NEAR(PatternEntropy(Recipe("h{8}-h{4}-4h{3}", false)), 60, 1e-12);
    // Four upper, four digits, four lower in any order: 12! / (4! 4! 4!) orders.
    EXPECT_NEAR(PatternEntropy(Recipe("uuuu-dddd-llll", true)),
                4 * std::log2(26.0) * 2 + 4 * std::log2(10.0) + std::log2(34650.0), 1e-9);
}

TEST(PatternGeneration, EveryOutputOnceAgainstBruteForce)
{
    // The shuffled cases mix equal sets, disjoint sets and literals. Literals keep their places in
    // a shuffle, as the 12! orders of uuuu-dddd-llll above imply, and just the drawn characters
    // move.
    const struct {
        std::string text;
        bool shuffle;
    } cases[] = {
        {"[ab][abc]-[xy]", false},
        {"[ab]d", true},
        {"[ab][ab]-d[ !]", true},
        {"[ -!]{2}a[aA]", false},
        {"-[aA][aA]-", true},
        {"[ab] [ab]{2}", false},
        {"x-[ #]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.shuffle ? " shuffled" : ""));
        const TPatternRecipe recipe = Recipe(c.text, c.shuffle);
        // Radices, entropy, generator, count and character list come from the same recipe, so a
        // disagreement between any two of them shows up here.
        CheckAgainstBruteForce(
            PatternRadices(recipe), PatternEntropy(recipe),
            [&](const TGetRandomData& source, std::string& password) {
                return GeneratePatternPassword(recipe, password, source);
            },
            [&](const TValidityTable& rules) { return CountValidPatternPasswords(recipe, rules); },
            PatternCharacters(recipe));
    }
}

TEST(PatternCount, ShuffleUnderOrderRulesIsRefusedNotMiscounted)
{
    // Whether a run or an outer space occurs depends on the order the shuffle picks, so the count
    // must return a reason in Uncountable instead of a wrong figure.
    const TPatternRecipe recipe = Recipe("[ab]d[ x]", true);
    TValidityTable rules;
    rules.MaxConsecutive = 2;
    EXPECT_NE(CountValidPatternPasswords(recipe, rules).Uncountable, "");
    rules.MaxConsecutive = 0;
    rules.NoStartEndInSpace = true;
    EXPECT_NE(CountValidPatternPasswords(recipe, rules).Uncountable, "");
    // This pattern can give no space, so the space rule does not depend on the order and the count
    // goes ahead.
    EXPECT_EQ(CountValidPatternPasswords(Recipe("-[ab]d-", true), rules).Uncountable, "");
}

TEST(PatternCount, LongPatternsStayFinite)
{
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = true;
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.MinimumNumbers = 5;
    settings.MaximumConsecutive = 2;
    // 62 characters in 1,246 places make about 2^7419 passwords, far above the 2^1024 a double can
    // hold. A count kept as a plain double would overflow to infinity.
    const TPatternRecipe recipe = Recipe("A{1246}", false);
    const TFormatCount count =
        CountValidPatternPasswords(recipe, FormatValidityTable(BuildValidityTable(settings), PatternCharacters(recipe)));
    ASSERT_TRUE(count.Meetable);
    EXPECT_GT(count.EntropyBits, 7400);
    // Strictly less, because the rules do reject some passwords; an equal figure would mean that
    // they had been ignored.
    EXPECT_LT(count.EntropyBits, PatternEntropy(recipe));
}

// Chi-square of counts against equal chances; the bound is far out in the
// tail (about 6 standard deviations) so that a fixed seed cannot fail it by
// chance, yet a bias of a few per cent over these draws does.
void ExpectUniform(const std::map<char, int>& counts, std::size_t categories, int draws)
{
    // A character that never came up has no entry in the map, so this size check is what catches
    // it; the sum below would pass over it. ASSERT leaves just this helper, not the calling test.
    ASSERT_EQ(counts.size(), categories);
    const double expected = static_cast<double>(draws) / static_cast<double>(categories);
    double chi2 = 0;
    for (const auto& [c, n] : counts)
        chi2 += (n - expected) * (n - expected) / expected;
    // Needs at least two categories: with one, both the sum and the bound are 0 and the comparison
    // fails, which is why callers skip fixed places. For ten digits the bound is 9 + 6 * sqrt(18),
    // about 34.5.
    const double df = static_cast<double>(categories - 1);
    EXPECT_LT(chi2, df + 6 * std::sqrt(2 * df));
}

TEST(PatternGeneration, ChiSquarePerPosition)
{
    std::mt19937_64 engine(24);
    const TPatternRecipe recipe = Recipe("Hd-[a-e]A", false);
    constexpr int Draws = 20000;
    std::vector<std::map<char, int>> counts(recipe.Positions.size());
    std::string password;
    for (int i = 0; i < Draws; ++i) {
        ASSERT_TRUE(GeneratePatternPassword(recipe, password, Seeded(engine)));
        // Relies on each position giving exactly one character, so that an index into the password
        // is also an index into the recipe and into counts.
        for (std::size_t p = 0; p < password.size(); ++p)
            ++counts[p][password[p]];
    }
    for (std::size_t p = 0; p < recipe.Positions.size(); ++p) {
        SCOPED_TRACE(p);
        if (!recipe.Positions[p].Literal)
            ExpectUniform(counts[p], recipe.Positions[p].Chars.size(), Draws);
    }
    // Shuffled: each place holds a digit as often as the share of digits says.
    const TPatternRecipe shuffled = Recipe("ddLLLL", true);
    std::vector<int> digits(6);
    for (int i = 0; i < Draws; ++i) {
        ASSERT_TRUE(GeneratePatternPassword(shuffled, password, Seeded(engine)));
        for (std::size_t p = 0; p < password.size(); ++p)
            digits[p] += password[p] >= '0' && password[p] <= '9' ? 1 : 0;
    }
    // Two of six places are digits, so about 6,667 of the 20,000 draws are expected at each place.
    // The standard deviation is about 67, which allows 400 either way.
    for (const int n : digits)
        EXPECT_NEAR(n, Draws / 3.0, 6 * std::sqrt(Draws * (1 / 3.0) * (2 / 3.0)));
}

TSyllableRecipe SmallSyllables(int syllables, int group, std::string separator, bool capital, bool digit)
{
    // Fills the sets directly, without MakeSyllableSets, to keep the enumeration small. The b is
    // both an onset and a coda on purpose of coverage: two syllable sequences must still not
    // collapse into one password.
    TSyllableRecipe recipe;
    recipe.Syllables = syllables;
    recipe.Group = group;
    recipe.Separator = std::move(separator);
    recipe.Capital = capital;
    recipe.Digit = digit;
    recipe.Onsets = "bd";
    recipe.Vowels = "ae";
    recipe.Codas = "bk";
    recipe.Digits = "23";
    return recipe;
}

TEST(SyllableGeneration, EveryOutputOnceAgainstBruteForce)
{
    // Covers a single syllable, a last group that is not full (3 in groups of 2), groups of one,
    // an empty separator, one of two characters, and separators that the space and required-group
    // rules react to.
    const struct {
        int syllables, group;
        std::string separator;
        bool capital, digit;
    } cases[] = {
        {1, 2, "-", true, true},   {3, 2, "-", true, true},  {3, 2, "", true, true},
        {3, 1, "--", false, true}, {4, 2, " ", true, false}, {2, 1, "", false, false},
        {4, 3, "#", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.syllables) + " in " + std::to_string(c.group) + " '" + c.separator + "' " +
                     (c.capital ? "capital " : "") + (c.digit ? "digit" : ""));
        const TSyllableRecipe recipe = SmallSyllables(c.syllables, c.group, c.separator, c.capital, c.digit);
        CheckAgainstBruteForce(
            SyllableRadices(recipe), SyllableEntropy(recipe),
            [&](const TGetRandomData& source, std::string& password) {
                return GenerateSyllablePassword(recipe, password, source);
            },
            [&](const TValidityTable& rules) { return CountValidSyllablePasswords(recipe, rules); },
            SyllableCharacters(recipe));
    }
}

TEST(SyllableGeneration, ShapeOfTheDefaults)
{
    std::mt19937_64 engine(7);
    TSyllableRecipe recipe;
    std::array<bool, 256> none{};
    // The sets must be made before entropy or generation is asked for, here with nothing excluded.
    // The 75 in the figure below is 15 consonants times 5 vowels.
    ASSERT_EQ(MakeSyllableSets(none, recipe), "");
    EXPECT_NEAR(SyllableEntropy(recipe),
                std::log2(8.0 * 75 * 35) + 7 * std::log2(75.0 * 12) + std::log2(5.0) + std::log2(8.0), 1e-9);
    std::string password;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(GenerateSyllablePassword(recipe, password, Seeded(engine)));
        // Each comparison adds 0 or 1, so the three sums count the capitals, digits and hyphens of
        // one password. Eight syllables in groups of two need three separators.
        int upper = 0, digits = 0, separators = 0;
        for (const char c : password) {
            upper += c >= 'A' && c <= 'Z';
            digits += c >= '0' && c <= '9';
            separators += c == '-';
        }
        EXPECT_EQ(upper, 1) << password;
        EXPECT_EQ(digits, 1) << password;
        EXPECT_EQ(separators, 3) << password;
        EXPECT_GE(password.size(), ShortestSyllablePassword(recipe));
        EXPECT_LE(password.size(), LongestSyllablePassword(recipe));
    }
    // Eight syllables give about 88 bits, and one syllable fewer costs about ten, which falls
    // below 80.
    EXPECT_EQ(FewestSyllablesFor(recipe, 80), 8);
    // Measured by the shortest password: eight syllables of two letters, three separators and a
    // digit make exactly 20, while seven make 18.
    EXPECT_EQ(SyllablesForLength(recipe, 20), 8);
}

TEST(SyllableGeneration, ChiSquarePerPosition)
{
    // Without codas every place is known: consonant, vowel, consonant, ...
    std::mt19937_64 engine(42);
    TSyllableRecipe recipe;
    recipe.Syllables = 3;
    recipe.Capital = false;
    recipe.Digit = false;
    // A syllable without a coda always has two letters. With the capital and the digit off as
    // well, each password has the same seven places, which the size check in the loop confirms.
    recipe.Codas.clear();
    constexpr int Draws = 30000;
    std::vector<std::map<char, int>> counts(7);
    std::string password;
    for (int i = 0; i < Draws; ++i) {
        ASSERT_TRUE(GenerateSyllablePassword(recipe, password, Seeded(engine)));
        ASSERT_EQ(password.size(), 7u);
        for (std::size_t p = 0; p < password.size(); ++p)
            ++counts[p][password[p]];
    }
    // Characters possible at each place: two syllables, the separator, then the third syllable.
    // The 1 stands for the separator, which has nothing to test.
    const std::size_t sizes[] = {15, 5, 15, 5, 1, 15, 5};
    for (std::size_t p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        if (sizes[p] > 1)
            ExpectUniform(counts[p], sizes[p], Draws);
    }
}

TEST(SyllableSets, Refusals)
{
    std::array<bool, 256> excluded{};
    TSyllableRecipe recipe;
    recipe.Separator = "a";
    EXPECT_NE(MakeSyllableSets(excluded, recipe), "");
    recipe.Separator = "-";
    // Just the capital B is excluded, yet b has to go while a capital is wanted, since raising it
    // would give an excluded character.
    excluded[static_cast<unsigned char>('B')] = true;
    ASSERT_EQ(MakeSyllableSets(excluded, recipe), "");
    EXPECT_EQ(recipe.Onsets.find('b'), std::string::npos); // its capital is left out
    recipe.Capital = false;
    // The sets are built anew on each call and not narrowed further, so b returns once no capital
    // is asked for.
    ASSERT_EQ(MakeSyllableSets(excluded, recipe), "");
    EXPECT_NE(recipe.Onsets.find('b'), std::string::npos);
    for (const char c : SyllableDigits)
        excluded[static_cast<unsigned char>(c)] = true;
    // Refused because the recipe still asks for a digit and none is left; turning Digit off below
    // makes the same exclusions acceptable.
    EXPECT_NE(MakeSyllableSets(excluded, recipe), "");
    EXPECT_EQ(SyllableEntropy(recipe), 0); // no digit to draw: no passwords, not log2(0)
    recipe.Digit = false;
    EXPECT_EQ(MakeSyllableSets(excluded, recipe), "");
}

TEST(FormatCount, UnmeetableRulesAreNamed)
{
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = settings.UsePunctuation = true;
    settings.PunctuationSet = "-";
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    // A syllable password has exactly one capital here, so a minimum of two cannot be met although
    // the set itself occurs.
    settings.MinimumUppercase = 2;
    TSyllableRecipe recipe;
    std::array<bool, 256> none{};
    ASSERT_EQ(MakeSyllableSets(none, recipe), "");
    const TValidityTable rules = FormatValidityTable(BuildValidityTable(settings), SyllableCharacters(recipe));
    // The message function takes the counting as a callable, which lets it serve syllables and
    // patterns alike.
    const auto count = [&](const TValidityTable& table) { return CountValidSyllablePasswords(recipe, table); };
    EXPECT_EQ(UnmeetableFormatMessage(rules, "syllable password", count),
              "The rule that every selected character set occurs asks for 2 upper-case letters, which no syllable "
              "password of these settings has.");

    const TPatternRecipe pin = Recipe("d{6}", false);
    // Uses the same settings as the syllables above: the minimum of two upper-case letters no
    // longer matters, because the fitted table drops a set the pattern cannot give.
    const TValidityTable pinRules = FormatValidityTable(BuildValidityTable(settings), PatternCharacters(pin));
    EXPECT_EQ(pinRules.Required, 1u << 2); // a PIN asks only for its digits
    EXPECT_TRUE(CountValidPatternPasswords(pin, pinRules).Meetable);
    // The pattern has four digits, so five cannot be met. The run limit can be met on its own, and
    // the message must name the minimum and not the limit.
    settings.MinimumNumbers = 5;
    settings.MaximumConsecutive = 1;
    const TPatternRecipe code = Recipe("dddd-llll", false);
    const TValidityTable codeRules = FormatValidityTable(BuildValidityTable(settings), PatternCharacters(code));
    EXPECT_EQ(UnmeetableFormatMessage(codeRules, "pattern",
                                      [&](const TValidityTable& table) { return CountValidPatternPasswords(code, table); }),
              "The rule that every selected character set occurs asks for 5 digits, which no pattern of these "
              "settings has.");
}

} // namespace

TEST(FormatPlan, KindFollowsPassphraseModeUntilItNamesAnother)
{
    // PassphraseMode yields only to syllables and pattern: "characters" with the flag set is still
    // a passphrase. Names are matched by case, so "Pattern" counts as unknown and falls back to
    // the flag.
    const struct {
        const char* kind;
        bool passphraseMode;
        TGenerationKind expected;
    } cases[] = {
        {"", false, TGenerationKind::Characters},      {"", true, TGenerationKind::Passphrase},
        {"characters", true, TGenerationKind::Passphrase}, {"passphrase", false, TGenerationKind::Passphrase},
        {"syllables", true, TGenerationKind::Syllables}, {"pattern", false, TGenerationKind::Pattern},
        {"Pattern", false, TGenerationKind::Characters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.passphraseMode ? " with PassphraseMode" : ""));
        TKorimboSettings settings = DefaultSettings();
        settings.Kind = c.kind;
        settings.PassphraseMode = c.passphraseMode;
        EXPECT_EQ(SettingsKind(settings), c.expected);
        // Writing the kind must bring the flag into line and read back as the same kind, whatever
        // combination the settings started from.
        SetSettingsKind(settings, c.expected);
        EXPECT_EQ(settings.PassphraseMode, c.expected == TGenerationKind::Passphrase);
        EXPECT_EQ(SettingsKind(settings), c.expected);
    }
}

TEST(FormatPlan, TargetsStatusesAndMessages)
{
    TKorimboSettings settings = DefaultSettings();
    SetSettingsKind(settings, TGenerationKind::Syllables);
    // With false the number is a target in bits, with true a length in characters.
    TGenerationPlan plan = MakeGenerationPlan(settings, false, 80);
    ASSERT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
    EXPECT_EQ(plan.Syllables.Syllables, 8);
    EXPECT_GE(plan.FormatEntropyBits, 80);
    EXPECT_TRUE(plan.Charset.empty());
    plan = MakeGenerationPlan(settings, true, 16);
    // Six syllables give 15 characters at the least.
    EXPECT_EQ(plan.Syllables.Syllables, 7);
    // Seven syllables make four groups: 14 to 21 letters, three separators and one digit, hence 18
    // to 25.
    EXPECT_EQ(plan.SyllableLengthNotice, "16 characters make 7 syllables, 18 to 25 characters long");
    settings.SyllableSeparator = "x";
    plan = MakeGenerationPlan(settings, false, 80);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatRefused);
    // A recipe that cannot be built is shown as an error, while rules that the format cannot meet
    // are a warning, as checked further down.
    EXPECT_EQ(PlanMessageStyle(plan.Status), TPlanMessageStyle::Error);

    SetSettingsKind(settings, TGenerationKind::Pattern);
    settings.Pattern = "ddd[";
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(PlanStatusMessage(plan), "The pattern cannot be used: unclosed [ at position 4.");
    // x is the alphabet of a password of characters: without excluded characters.
    settings.Pattern = "x";
    settings.ExcludeLookAlike = true;
    plan = MakeGenerationPlan(settings);
    // One character cannot hold every selected set.
    EXPECT_EQ(plan.Status, TPlanStatus::FormatUnmeetable);
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable());
    // All 95 printable characters less the six look-alikes.
    EXPECT_EQ(plan.Pattern.Positions[0].Chars.size(), 95u - 6u);
    settings.Pattern = "dd";
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.MinimumNumbers = 3;
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatUnmeetable);
    EXPECT_EQ(PlanMessageStyle(plan.Status), TPlanMessageStyle::Warning);
    EXPECT_EQ(UnattendedRefusal(plan), PlanStatusMessage(plan));

    // Rules that let through almost nothing are refused as for characters.
    settings.MinimumNumbers = 1;
    // Without two equal neighbours only abab... and baba... remain, 2 of 2^30 passwords, which is
    // the one in 536,870,912 of the message. The plan is refused though such passwords exist.
    settings.Pattern = "[ab]{30}";
    settings.MaximumConsecutive = 1;
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatUnmeetable);
    EXPECT_EQ(PlanStatusMessage(plan),
              "The rules let through only about one in 536,870,912 passwords of the pattern, and the rule of at most 1 "
              "of one character in a row costs most: on its own it lets through one in 536,870,912; please loosen "
              "the rules.");
    // Ten places leave 2 of 1,024, one in 512, which is still accepted.
    settings.Pattern = "[ab]{10}";
    EXPECT_TRUE(MakeGenerationPlan(settings).Usable());
}

TEST(FormatPlan, RequiredGroupsAreCountedOrRefusedNamingTheGroup)
{
    // A group that is already met must not be blamed: with "[!]; digit" the message names [!]
    // alone. In [ab][ab] the group [a] rejects just bb, leaving 3 of 4 passwords.
    const struct {
        TGenerationKind kind;
        const char* pattern;
        const char* groups;
        TPlanStatus status;
        const char* message;
        double bits; // after the groups, when usable
    } cases[] = {
        {TGenerationKind::Pattern, "d{6}", "[!]", TPlanStatus::FormatUnmeetable,
         "The required group [!] asks for one of its characters, which no pattern of these settings has.", 0},
        {TGenerationKind::Pattern, "d{6}", "[!]; digit", TPlanStatus::FormatUnmeetable,
         "The required group [!] asks for one of its characters, which no pattern of these settings has.", 0},
        {TGenerationKind::Syllables, "", "[!]", TPlanStatus::FormatUnmeetable,
         "The required group [!] asks for one of its characters, which no syllable password of these settings "
         "has.",
         0},
        // Met by every password of the pattern, or by three of its four.
        {TGenerationKind::Pattern, "dd", "digit, [!]", TPlanStatus::Ok, "", std::log2(100.0)},
        {TGenerationKind::Pattern, "[ab][ab]", "[a]", TPlanStatus::Ok, "", std::log2(3.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.groups);
        TKorimboSettings settings = DefaultSettings();
        // With the every-set rule off, the required groups alone decide the status and the
        // entropy.
        settings.ForceCharFromEachSelectedCharSetNotSpace = false;
        SetSettingsKind(settings, c.kind);
        settings.Pattern = c.pattern;
        settings.RequiredGroups = c.groups;
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        EXPECT_EQ(plan.Status, c.status);
        // For a usable plan the refusal text is empty, so the same comparison serves both
        // outcomes.
        EXPECT_EQ(UnattendedRefusal(plan), c.message);
        if (plan.Usable()) {
            EXPECT_NEAR(plan.Count.EntropyBits, c.bits, 1e-9);
        }
    }
}
