/*
 * Checks the figures computed for passwords under a set of rules: how many drawn values give a
 * valid password, what fraction that is, and the entropy left. For small alphabets the expected
 * figures come from turning each possible draw into a password with the real generator, filtering
 * with IsPasswordValid and tallying. Where enumeration is out of reach, the counting functions are
 * compared with one another and the lower bound with the count. The last test has several threads
 * ask for one shared count at the same time. The charset, the generation figures and the validity
 * table travel as three separate arguments, so helpers keep them in step for the larger cases.
 */
#include "Charset.h"
#include "Generation.h"
#include "RuleCount.h"
#include "Validity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Expected figures from enumeration. ValidValues counts drawn values, not distinct passwords: a
// password reached from two values adds two. Both stay 0 when no value passes the rules.
struct TBruteForce {
    double ValidValues = 0;
    double Entropy = 0;
};

// The password of every value one attempt can draw, through the generator itself.
std::vector<std::string> EveryPassword(const std::string& charset, const TGenerationFigures& figures)
{
    // The work and memory double with each request bit, so callers must keep RequestBits small;
    // the one caller here stops at 16, which is 65,536 passwords.
    const long values = 1L << figures.RequestBits;
    std::vector<std::string> passwords;
    passwords.reserve(static_cast<std::size_t>(values));
    for (long v = 0; v < values; ++v) {
        // Stands in for the random source by writing v into the number, least significant byte
        // first. For 16 bits and v = 258 the bytes are 2 and 1. Looping v over the whole range
        // therefore presents each bit pattern exactly once, which is what makes the tally exact
        // rather than a sample.
        const auto draw = [v](int bits, TLargeNumber& number) {
            for (int i = 0; i < bits / 8; ++i)
                number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
            return true;
        };
        std::string password;
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(GeneratePassword(charset, figures, password, draw));
        passwords.push_back(std::move(password));
    }
    return passwords;
}

// Groups equal passwords before working out the entropy, since several drawn values may lead to
// the same password and it is then proportionally more likely.
TBruteForce Tally(const std::vector<std::string>& passwords, const TValidityTable& rules)
{
    std::unordered_map<std::string, long> reached;
    for (const std::string& password : passwords) {
        if (IsPasswordValid(rules, password))
            ++reached[password];
    }
    TBruteForce result;
    // The total has to be complete before the next loop, which divides each count by it. If
    // nothing was valid the map is empty, neither loop runs and there is no division by zero.
    for (const auto& [password, count] : reached)
        result.ValidValues += static_cast<double>(count);
    for (const auto& [password, count] : reached) {
        // Probability given that the draw was valid, so rejected values don't enter the entropy.
        // Counts of 2, 1 and 1 give p = 0.5, 0.25 and 0.25, and 0.5 + 0.5 + 0.5 = 1.5 bits.
        const double p = static_cast<double>(count) / result.ValidValues;
        result.Entropy -= p * std::log2(p);
    }
    return result;
}

TKorimboSettings Selecting(bool upper, bool lower, bool digits, const std::string& punctuation, bool space)
{
    TKorimboSettings settings;
    settings.UseUppercase = upper;
    settings.UseLowercase = lower;
    settings.UseNumbers = digits;
    // Punctuation has no flag of its own among the parameters: an empty string switches it off.
    settings.UsePunctuation = !punctuation.empty();
    settings.PunctuationSet = punctuation;
    settings.UseSpace = space;
    return settings;
}

// Every minimum and the longest run at their largest, the space rule, the
// every-set rule with the space, over the usual characters.
TKorimboSettings EveryRuleAtItsLargest()
{
    TKorimboSettings heavy = Selecting(true, true, true, "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~", true);
    heavy.ForceCharFromEachSelectedCharSet = true;
    heavy.NoStartEndInSpace = true;
    heavy.MinimumUppercase = heavy.MinimumLowercase = heavy.MinimumNumbers = heavy.MinimumPunctuation = 5;
    heavy.MaximumConsecutive = 5;
    return heavy;
}

// What the count is given for the settings and a target; an empty set when
// the settings give no usable one.
struct TCountInput {
    // On failure the rules and figures keep their default state and only the empty charset tells,
    // so a test must assert that charset is not empty before using the other two.
    TCountInput(const TKorimboSettings& settings, bool byLength, int target)
    {
        if (BuildCharset(settings, charset) != TCharsetStatus::Ok) {
            charset.clear();
            return;
        }
        rules = BuildValidityTable(settings);
        figures = GenerationFigures(charset, byLength, target);
    }
    // The tests unpack this struct with structured bindings, which go by declaration order.
    // Reordering these members would silently attach the names to the wrong ones.
    std::string charset;
    TValidityTable rules;
    TGenerationFigures figures;
};

} // namespace

// Compares the count with brute force for each combination of alphabet, rule set and target that
// is small enough. Charsets are written out by hand instead of coming from BuildCharset; the
// settings only say which sets and rules the validity table is built from.
TEST(CountValidPasswords, MatchesEveryDrawnValueForSmallSetsAndTargets)
{
    // Small alphabets whose characters fall into the sets in different ways;
    // the joined set is cut to the first few characters of each.
    struct Alphabet {
        const char* charset;
        TKorimboSettings settings;
    };
    const Alphabet alphabets[] = {
        {"AB", Selecting(true, false, false, "", false)},
        {"Ab0", Selecting(true, true, true, "", false)},
        {"AB0 ", Selecting(true, false, true, "", true)},
        {"ab01!", Selecting(false, true, true, "!", false)},
        {"AZaz09 ", Selecting(true, true, true, "", true)},
        {"Aa0!x ", Selecting(true, true, true, "!x", true)}, // x in two sets
        {"ABCDEFGHIJKLM", Selecting(true, false, false, "", false)},
        {" a", Selecting(false, true, false, "", true)}, // the space as digit 0
    };
    struct Rules {
        const char* what;
        // Changes a copy of the alphabet's settings, so one rule set can be laid over any of the
        // alphabets.
        std::function<void(TKorimboSettings&)> apply;
    };
    const Rules ruleSets[] = {
        {"none", [](TKorimboSettings&) {}},
        {"every set", [](TKorimboSettings& s) { s.ForceCharFromEachSelectedCharSet = true; }},
        {"every set but space", [](TKorimboSettings& s) { s.ForceCharFromEachSelectedCharSetNotSpace = true; }},
        {"no edge space", [](TKorimboSettings& s) { s.NoStartEndInSpace = true; }},
        {"two of each",
         [](TKorimboSettings& s) {
             s.ForceCharFromEachSelectedCharSetNotSpace = true;
             s.MinimumUppercase = s.MinimumLowercase = s.MinimumNumbers = s.MinimumPunctuation = 2;
         }},
        {"runs of one", [](TKorimboSettings& s) { s.MaximumConsecutive = 1; }},
        {"runs of two, every set, no edge space",
         [](TKorimboSettings& s) {
             s.MaximumConsecutive = 2;
             s.ForceCharFromEachSelectedCharSet = true;
             s.NoStartEndInSpace = true;
             s.MinimumUppercase = 3;
         }},
        // A group is met by one character of it, wherever it overlaps.
        {"a group of either case", [](TKorimboSettings& s) { s.RequiredGroups = "lower, upper"; }},
        {"overlapping groups beside two of each",
         [](TKorimboSettings& s) {
             s.ForceCharFromEachSelectedCharSetNotSpace = true;
             s.MinimumUppercase = s.MinimumNumbers = 2;
             // The groups share characters on purpose: 0 lies in the first two, so a single 0 can
             // meet both, while it also counts towards the minimum for numbers.
             s.RequiredGroups = "[A0]; [0!x ]; [B]";
         }},
        {"groups, runs of two, no edge space",
         [](TKorimboSettings& s) {
             s.MaximumConsecutive = 2;
             s.NoStartEndInSpace = true;
             s.RequiredGroups = "upper, digit; [a ]";
         }},
    };
    for (const Alphabet& alphabet : alphabets) {
        const std::string charset = alphabet.charset;
        for (const bool byLength : {false, true}) {
            // By strength 1 to 8 bits draw one byte and 9 to 16 two: a few
            // targets of each cover every padding; by length every length
            // that draws at most two bytes.
            for (const int target : byLength ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}
                                             : std::vector<int>{1, 5, 8, 9, 12, 16}) {
                const TGenerationFigures figures = GenerationFigures(charset, byLength, target);
                // Leaves out targets whose enumeration would exceed 65,536 values, and lengths
                // beyond what the charset allows.
                if (figures.RequestBits > 16 || (byLength && target > MaxPasswordLength(charset)))
                    continue;
                // Generation depends on the charset and figures alone, so one enumeration serves
                // all the rule sets below.
                const std::vector<std::string> passwords = EveryPassword(charset, figures);
                for (const Rules& ruleSet : ruleSets) {
                    // A fresh copy each time; otherwise the rules of one set would carry over into
                    // the next.
                    TKorimboSettings settings = alphabet.settings;
                    ruleSet.apply(settings);
                    const TValidityTable rules = BuildValidityTable(settings);
                    SCOPED_TRACE(std::string("set '") + charset + "', rules " + ruleSet.what +
                                 (byLength ? ", length " : ", strength ") + std::to_string(target));
                    const TBruteForce expected = Tally(passwords, rules);
                    const TRuleCount counted = CountValidPasswords(charset, figures, rules);
                    // Fatal, because the comparisons further down make sense only if both sides
                    // agree on whether any value is valid.
                    ASSERT_EQ(counted.Meetable, expected.ValidValues > 0);
                    // Checked before the skip below, so that unmeetable rules are covered too:
                    // there the bound may not rise above 0, apart from rounding slack.
                    EXPECT_LE(ValidFractionLowerBound(charset, figures, rules),
                              expected.ValidValues / std::exp2(figures.RequestBits) + 1e-12);
                    // With no valid value the expected logarithm would be that of 0, minus
                    // infinity, and could not be compared.
                    if (!counted.Meetable)
                        continue;
                    EXPECT_NEAR(counted.ValidValuesLog2, std::log2(expected.ValidValues), 1e-9);
                    // The fraction is taken over all values of the request: 64 valid ones out of
                    // 2^8 = 256 give 0.25, and their logarithm above is 6.
                    EXPECT_NEAR(counted.ValidFraction, expected.ValidValues / std::exp2(figures.RequestBits), 1e-12);
                    EXPECT_NEAR(counted.EntropyBits, expected.Entropy, 1e-9);
                    // Compared with the count just checked against brute force, so agreement here
                    // ties the portable form to the enumeration as well.
                    const TRuleCount portable = CountValidPasswordsPortably(charset, figures, rules);
                    EXPECT_NEAR(portable.ValidValuesLog2, counted.ValidValuesLog2, 1e-9);
                    EXPECT_NEAR(portable.EntropyBits, counted.EntropyBits, 1e-9);
                }
            }
        }
    }
}

// These targets are far too large to enumerate, so the two forms of the count check each other,
// and the entropy is held to a narrow band below the figure without rules.
TEST(CountValidPasswords, LargeTargetsAgreeInBothNumberFormsAndStayBelowTheUsualFigure)
{
    TKorimboSettings settings = Selecting(true, true, true, "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~", true);
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.MinimumNumbers = 3;
    settings.MaximumConsecutive = 3;
    settings.NoStartEndInSpace = true;
    std::string charset;
    ASSERT_EQ(BuildCharset(settings, charset), TCharsetStatus::Ok);
    const TValidityTable rules = BuildValidityTable(settings);
    const std::pair<bool, int> targets[] = {{false, 128}, {false, 8192}, {true, 16}, {true, 1246}};
    for (const auto& [byLength, target] : targets) {
        SCOPED_TRACE((byLength ? "length " : "strength ") + std::to_string(target));
        const TGenerationFigures figures = GenerationFigures(charset, byLength, target);
        const TRuleCount counted = CountValidPasswords(charset, figures, rules);
        const TRuleCount portable = CountValidPasswordsPortably(charset, figures, rules);
        ASSERT_TRUE(counted.Meetable);
        // The tolerance is wider than for small targets, as the entropy here runs to thousands of
        // bits and rounding grows with it.
        EXPECT_NEAR(portable.EntropyBits, counted.EntropyBits, 1e-6);
        EXPECT_NEAR(portable.ValidFraction, counted.ValidFraction, 1e-9);
        // Entropy if no password were rejected: length times bits per character, or the request
        // bits for a strength target.
        const double usual = byLength ? target * BitsPerChar(charset) : static_cast<double>(figures.RequestBits);
        // The rules must cost something, but less than 3 bits, which for equally likely passwords
        // means that more than one in eight survives.
        EXPECT_LT(counted.EntropyBits, usual);
        EXPECT_GT(counted.EntropyBits, usual - 3);
    }
}

TEST(CountValidPasswords, SettingAsideNegligibleStatesKeepsEveryFigure)
{
    // Long numerals, where the count sets states aside, against the count
    // through every state: heavy rules on the usual set, a small set whose
    // one-character kinds fill their minimums late, and a strength whose
    // longest numerals run into the bound.
    struct Case {
        const char* what;
        TKorimboSettings settings;
        bool byLength;
        int target;
    };
    const TKorimboSettings heavy = EveryRuleAtItsLargest();
    TKorimboSettings small = Selecting(true, false, true, "", true);
    small.PunctuationSet.clear();
    small.ForceCharFromEachSelectedCharSet = true;
    small.MinimumNumbers = 4;
    small.MaximumConsecutive = 2;
    TKorimboSettings runsOnly = Selecting(true, true, true, "!", false);
    runsOnly.MaximumConsecutive = 1;
    const Case cases[] = {
        {"every rule at its largest, 160 characters", heavy, true, 160},
        {"every rule at its largest, 1024 bits", heavy, false, 1024},
        {"26 letters, 10 digits, a space, 600 characters", small, true, 600},
        {"runs of one, 2048 bits", runsOnly, false, 2048},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TCountInput input(test.settings, test.byLength, test.target);
        ASSERT_FALSE(input.charset.empty());
        const auto& [charset, rules, figures] = input;
        const TRuleCount quick = CountValidPasswords(charset, figures, rules);
        const TRuleCount reference = CountValidPasswordsThroughEveryState(charset, figures, rules);
        // Both must be meetable before the ratio below is taken, since it divides by the reference
        // fraction.
        ASSERT_TRUE(reference.Meetable);
        ASSERT_TRUE(quick.Meetable);
        EXPECT_NEAR(quick.ValidValuesLog2, reference.ValidValuesLog2, 1e-9);
        EXPECT_NEAR(quick.EntropyBits, reference.EntropyBits, 1e-9);
        // A ratio and not a difference: a tiny fraction would pass an absolute tolerance even if
        // it were wrong by a large factor.
        EXPECT_NEAR(quick.ValidFraction / reference.ValidFraction, 1.0, 1e-12);
    }
}

// Tests the bound from both sides: it may never exceed the counted fraction, yet must reach
// atLeast. Without the second check a bound that returned 0 throughout would pass.
TEST(ValidFractionLowerBound, StaysBelowTheCountAndTellsEnoughForLongPasswords)
{
    const TKorimboSettings heavy = EveryRuleAtItsLargest();
    TKorimboSettings runsOfOne = heavy;
    runsOfOne.MaximumConsecutive = 1;
    struct Case {
        const char* what;
        TKorimboSettings settings;
        bool byLength;
        int target;
        double atLeast; // what the bound must reach to be of use
    };
    const Case cases[] = {
        {"every rule at its largest, 1246 characters", heavy, true, 1246, 0.4},
        {"every rule at its largest, 8192 bits", heavy, false, 8192, 0.4},
        {"every rule at its largest, 300 characters", heavy, true, 300, 0.4},
        {"every rule at its largest, 2000 bits", heavy, false, 2000, 0.004},
        {"runs of one, 1246 characters: the bound tells nothing", runsOfOne, true, 1246, 0},
        {"runs of one, 40 characters", runsOfOne, true, 40, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const TCountInput input(test.settings, test.byLength, test.target);
        ASSERT_FALSE(input.charset.empty());
        const auto& [charset, rules, figures] = input;
        const double bound = ValidFractionLowerBound(charset, figures, rules);
        // No rounding slack here, unlike in the brute-force comparison. Where atLeast is 0, the
        // next check only demands that the bound isn't negative.
        EXPECT_LE(bound, CountValidPasswords(charset, figures, rules).ValidFraction);
        EXPECT_GE(bound, test.atLeast);
    }
}

TEST(SharedRuleCount, CallersOnSeveralThreadsShareOneCount)
{
    // A length no other test counts, so that the first caller makes it.
    const TCountInput input(EveryRuleAtItsLargest(), true, 211);
    ASSERT_FALSE(input.charset.empty());
    const auto& [charset, rules, figures] = input;
    // Has to come before the threads start: it shows that the count isn't known yet, so they
    // really meet on an unfinished one.
    ASSERT_FALSE(SharedRuleCountIfKnown(charset, figures, rules));
    // Sized up front because each thread keeps a reference to its own element; growing the vector
    // later would leave those references dangling.
    std::vector<TRuleCount> counts(4);
    std::vector<std::thread> threads;
    for (TRuleCount& count : counts)
        threads.emplace_back([&input, &count] { count = SharedRuleCount(input.charset, input.figures, input.rules); });
    // Joining makes the results visible to this thread, and must come before counts is read. It
    // also keeps input and counts alive for as long as the threads use them.
    for (std::thread& thread : threads)
        thread.join();
    const TRuleCount direct = CountValidPasswords(charset, figures, rules);
    for (const TRuleCount& count : counts) {
        // Exact equality, with no tolerance: the shared result has to be the same double that a
        // direct count gives.
        EXPECT_EQ(count.EntropyBits, direct.EntropyBits);
        EXPECT_EQ(count.ValidFraction, direct.ValidFraction);
    }
    // Fatal, since the next line dereferences the result. The lookup that failed before the
    // threads ran must now succeed.
    ASSERT_TRUE(SharedRuleCountIfKnown(charset, figures, rules));
    EXPECT_EQ(SharedRuleCountIfKnown(charset, figures, rules)->EntropyBits, direct.EntropyBits);
}
