/*
 * Counts exactly how many passwords of a pattern or syllable recipe meet the validity rules,
 * without listing them. It walks the password from left to right and keeps, for each state of the
 * rules, the number of partial passwords that reach it; characters the rules cannot tell apart are
 * counted together. At the end only the states with every required minimum reached are summed, and
 * Result turns the sum into bits and a share. Callers narrow the rules with FormatValidityTable
 * first, since a required set the format cannot supply leaves nothing to count.
 */
#include "FormatCount.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {


// The characters counted per required set, each up to its minimum, as one
// number: the state of the every-set rule.
class TCountStates {
public:
    explicit TCountStates(const TValidityTable& rules) : FRules(rules)
    {
        // A mixed-radix number: each required set is a digit running from 0 to its minimum, and
        // the other sets take no room. With two required sets of minimums 2 and 1 the bases are 1
        // and 3, so there are 2 * 3 = 6 states, and the full one is 2 * 1 + 1 * 3 = 5.
        int base = 1;
        for (int set = 0; set < RuleSetCount; ++set) {
            FBase[static_cast<std::size_t>(set)] = base;
            if ((rules.Required >> set & 1u) != 0)
                base *= rules.Minimum[static_cast<std::size_t>(set)] + 1;
        }
        FSize = base;
        for (int set = 0; set < RuleSetCount; ++set) {
            if ((rules.Required >> set & 1u) != 0)
                FFull += rules.Minimum[static_cast<std::size_t>(set)] * FBase[static_cast<std::size_t>(set)];
        }
    }

    int Size() const { return FSize; }
    int Full() const { return FFull; }

    /// The required sets a character counts for.
    TRuleSets Mask(char c) const
    {
        return static_cast<TRuleSets>(FRules.Sets[static_cast<unsigned char>(c)] & FRules.Required);
    }

    /// The state after one more character.
    int Add(int state, char c) const { return AddMask(state, Mask(c)); }

    /// The state after one more character of the sets in `sets`.
    int AddMask(int state, TRuleSets sets) const
    {
        // A digit already at its minimum stays there, so no digit carries into the next and the
        // order of the sets does not matter. With minimums 2 and 1, state 2 plus a character of
        // both sets leaves the first digit at 2 and raises the second, giving 2 + 3 = 5.
        for (int set = 0; set < RuleSetCount; ++set) {
            if ((FRules.Required >> set & 1u) == 0 || (sets >> set & 1u) == 0)
                continue;
            const auto s = static_cast<std::size_t>(set);
            const int have = state / FBase[s] % (FRules.Minimum[s] + 1);
            if (have < FRules.Minimum[s])
                state += FBase[s];
        }
        return state;
    }

private:
    // Held by reference, so the table must outlive this object.
    const TValidityTable& FRules;
    std::array<int, RuleSetCount> FBase{};
    int FSize = 1;
    int FFull = 0;
};

// Counts kept as long doubles scaled by a power of two held apart, so that
// thousands of positions neither overflow nor lose the small terms: every
// sum is of positive terms.
struct TScaled {
    // The true count of a state is its value times 2 to the power Log2Scale. One scale serves the
    // whole vector, so values may be added together only under the same scale.
    std::vector<long double> Values;
    long double Log2Scale = 0;

    void Rescale()
    {
        // Brings the largest value into [1, 2) and moves the power of two into Log2Scale: a top of
        // 40 has exponent 5 and becomes 1.25. When all are zero there is no exponent to take, and
        // the values stay as they are.
        const long double top = *std::max_element(Values.begin(), Values.end());
        if (top <= 0)
            return;
        const int exponent = std::ilogb(top);
        for (long double& value : Values)
            value = std::ldexp(value, -exponent);
        Log2Scale += exponent;
    }
};

// `valid` times 2 to the power log2Scale is the number of valid passwords, and totalBits is log2
// of all that can be drawn. With 10 bits in total and 9 valid, the share is 2^-1 = 0.5. A zero
// count returns the default, which is not meetable.
TFormatCount Result(long double valid, long double log2Scale, double totalBits)
{
    TFormatCount count;
    if (valid <= 0)
        return count;
    count.Meetable = true;
    count.EntropyBits = static_cast<double>(std::log2(valid) + log2Scale);
    // Both figures are capped, because rounding in the logarithms can put the valid count slightly
    // above the total when every password is valid.
    count.ValidFraction = std::min(1.0, std::exp2(count.EntropyBits - totalBits));
    if (count.EntropyBits > totalBits)
        count.EntropyBits = totalBits;
    return count;
}

// The count over positions in order, each with its characters.
TFormatCount CountPositions(const std::vector<std::string>& positions, const TValidityTable& rules, double totalBits,
                            double extraBits)
{
    const TCountStates counts(rules);
    const int maxRun = rules.MaxConsecutive;
    // With a longest run the state also holds the class of the last
    // character and its run. Characters of one class (the same sets, each
    // allowed at the same positions, the space apart for the space rule) are
    // interchangeable, so the state holds the sum over the class; without a
    // longest run, characters of the same sets are counted together.
    std::vector<std::array<bool, 256>> allowed(positions.size());
    for (std::size_t p = 0; p < positions.size(); ++p) {
        for (const char ch : positions[p])
            allowed[p][static_cast<unsigned char>(ch)] = true;
    }
    std::vector<int> classSize;
    std::vector<char> classExample;
    if (maxRun > 0) {
        std::map<std::string, int> ids;
        std::array<bool, 256> seen{};
        for (const std::string& position : positions) {
            for (const char ch : position) {
                const auto byte = static_cast<unsigned char>(ch);
                if (seen[byte])
                    continue;
                seen[byte] = true;
                // The key spells out all that the count can notice about a character. For
                // positions "ab" and "a" with equal sets, `a` ends in "11" and `b` in "10", so
                // they are two classes. As members share their positions, a class is present or
                // absent as a whole, which the step from one character to the next relies on.
                const TRuleSets mask = counts.Mask(ch);
                std::string key{static_cast<char>(mask & 0xFF), static_cast<char>(mask >> 8)};
                key += ch == ' ' ? 'S' : '-';
                for (std::size_t p = 0; p < positions.size(); ++p)
                    key += allowed[p][byte] ? '1' : '0';
                // The number of classes so far is the id a new class gets, so it must be read
                // before the vectors grow. For a known key emplace changes nothing and `at` points
                // to the class found earlier.
                const auto [at, added] = ids.emplace(std::move(key), static_cast<int>(classSize.size()));
                if (added) {
                    classSize.push_back(0);
                    classExample.push_back(ch);
                }
                ++classSize[static_cast<std::size_t>(at->second)];
            }
        }
    }
    const int runs = maxRun > 0 ? maxRun : 1;
    const int chars = maxRun > 0 ? std::max(static_cast<int>(classSize.size()), 1) : 1;
    // Runs are counted from 1 and stored from 0. Without a longest run there is one class and one
    // run, so the index comes down to the state alone.
    auto index = [&](int state, int c, int run) {
        return (static_cast<std::size_t>(state) * static_cast<std::size_t>(chars) + static_cast<std::size_t>(c)) *
                   static_cast<std::size_t>(runs) +
               static_cast<std::size_t>(run - 1);
    };
    const std::size_t size = static_cast<std::size_t>(counts.Size()) * static_cast<std::size_t>(chars) *
                             static_cast<std::size_t>(runs);
    TScaled current;
    current.Values.assign(size, 0);
    bool first = true;
    std::vector<long double> totals(static_cast<std::size_t>(counts.Size()));
    // Per state: the sum of each class, and of all classes before and after
    // it, so that "every class but this one" is a sum, not a difference.
    std::vector<long double> perClass(static_cast<std::size_t>(chars)), before(static_cast<std::size_t>(chars) + 1),
        after(static_cast<std::size_t>(chars) + 1);
    for (std::size_t p = 0; p < positions.size(); ++p) {
        // A single position is both the start and the end.
        const bool edge = p == 0 || p + 1 == positions.size();
        TScaled next;
        next.Values.assign(size, 0);
        next.Log2Scale = current.Log2Scale;
        if (!first && maxRun == 0) {
            for (int state = 0; state < counts.Size(); ++state)
                totals[static_cast<std::size_t>(state)] = current.Values[index(state, 0, 1)];
        }
        if (maxRun > 0) {
            const auto present = [&](int k) {
                const char example = classExample[static_cast<std::size_t>(k)];
                return allowed[p][static_cast<unsigned char>(example)] &&
                       !(edge && rules.NoStartEndInSpace && example == ' ');
            };
            for (int state = 0; state < counts.Size(); ++state) {
                if (first) {
                    // Before the first character nothing has been counted, so only state 0 can be
                    // left. Each class then contributes its number of characters, all with a run
                    // of 1.
                    if (state != 0)
                        continue;
                    for (int k = 0; k < chars; ++k) {
                        if (present(k))
                            next.Values[index(counts.AddMask(0, counts.Mask(classExample[static_cast<std::size_t>(k)])),
                                              k, 1)] += classSize[static_cast<std::size_t>(k)];
                    }
                    continue;
                }
                bool any = false;
                for (int k = 0; k < chars; ++k) {
                    long double sum = 0;
                    for (int run = 1; run <= runs; ++run)
                        sum += current.Values[index(state, k, run)];
                    perClass[static_cast<std::size_t>(k)] = sum;
                    any = any || sum != 0;
                }
                // No partial password reaches this state, so it has nothing to pass on.
                if (!any)
                    continue;
                before[0] = 0;
                for (int k = 0; k < chars; ++k)
                    before[static_cast<std::size_t>(k) + 1] = before[static_cast<std::size_t>(k)] + perClass[static_cast<std::size_t>(k)];
                after[static_cast<std::size_t>(chars)] = 0;
                for (int k = chars; k-- > 0;)
                    after[static_cast<std::size_t>(k)] = after[static_cast<std::size_t>(k) + 1] + perClass[static_cast<std::size_t>(k)];
                for (int k = 0; k < chars; ++k) {
                    if (!present(k))
                        continue;
                    const auto n = static_cast<long double>(classSize[static_cast<std::size_t>(k)]);
                    const int to = counts.AddMask(state, counts.Mask(classExample[static_cast<std::size_t>(k)]));
                    // Passwords that end in another class can be followed by all n characters of
                    // this one, those that end in this class by n - 1 different ones. With n = 3,
                    // 10 passwords of other classes and 6 of this one, 3 * 10 + 2 * 6 = 42 start a
                    // new run.
                    const long double others = before[static_cast<std::size_t>(k)] + after[static_cast<std::size_t>(k) + 1];
                    // A new character: any of the class after another class,
                    // any other of it after one of it; or the same one again.
                    next.Values[index(to, k, 1)] += n * others + (n - 1) * perClass[static_cast<std::size_t>(k)];
                    // Repeating the last character is one way per password and lengthens its run
                    // by one. Passwords whose run is already maxRun get no such step, and this is
                    // where the rule removes them. The repeated character still counts for its
                    // sets, hence the state `to`.
                    for (int run = 1; run < maxRun; ++run)
                        next.Values[index(to, k, run + 1)] += current.Values[index(state, k, run)];
                }
            }
            // Done after every position, so growth is limited to one position's factor between two
            // rescalings.
            next.Rescale();
            current = std::move(next);
            first = false;
            continue;
        }
        // How many characters of the position count for each mask of sets.
        std::map<TRuleSets, int> perMask;
        for (const char ch : positions[p]) {
            if (!(edge && rules.NoStartEndInSpace && ch == ' '))
                ++perMask[counts.Mask(ch)];
        }
        {
            for (const auto& [mask, many] : perMask) {
                if (first) {
                    next.Values[index(counts.AddMask(0, mask), 0, 1)] += many;
                    continue;
                }
                for (int state = 0; state < counts.Size(); ++state) {
                    // The totals were taken from `current` before this loop, so each mask
                    // multiplies the counts of the previous position and not those just written.
                    const long double total = totals[static_cast<std::size_t>(state)];
                    if (total != 0)
                        next.Values[index(counts.AddMask(state, mask), 0, 1)] += total * many;
                }
            }
        }
        next.Rescale();
        current = std::move(next);
        first = false;
    }
    // Every class and run still present obeys the longest run, so only the minimums remain to be
    // checked: the full state alone counts. With no positions at all the sum is 0 and the result
    // is not meetable.
    long double valid = 0;
    for (int c = 0; c < chars; ++c) {
        for (int run = 1; run <= runs; ++run)
            valid += current.Values[index(counts.Full(), c, run)];
    }
    return Result(valid, current.Log2Scale + extraBits, totalBits);
}

} // namespace

std::string FormatRuleName(const TValidityTable& rules, int set)
{
    return RuleSetsAsked(rules, set, rules.Minimum[static_cast<std::size_t>(set)]);
}

// Copies the rules and drops the fixed sets that no character in `chars` belongs to. A dropped set
// also has its minimum set to 0, and Counts is worked out again: it is true only if a set still
// required asks for more than one character.
TValidityTable FormatValidityTable(const TValidityTable& rules, std::string_view chars)
{
    TValidityTable table = rules;
    // A required group is a rule of its own, named by the user or a site:
    // a format that cannot give one of its characters is refused, not
    // let through without it.
    TRuleSets drawn = static_cast<TRuleSets>(~((1u << FixedRuleSetCount) - 1));
    for (const char c : chars)
        drawn |= rules.Sets[static_cast<unsigned char>(c)];
    table.Required &= drawn;
    table.Counts = false;
    for (int set = 0; set < RuleSetCount; ++set) {
        if ((table.Required >> set & 1u) == 0)
            table.Minimum[static_cast<std::size_t>(set)] = 0;
        else
            table.Counts = table.Counts || table.Minimum[static_cast<std::size_t>(set)] > 1;
    }
    return table;
}

// Gives each character once, in the order of its first appearance.
std::string PatternCharacters(const TPatternRecipe& recipe)
{
    std::array<bool, 256> seen{};
    std::string chars;
    for (const TPatternPosition& position : recipe.Positions) {
        for (const char c : position.Chars) {
            if (!seen[static_cast<unsigned char>(c)]) {
                seen[static_cast<unsigned char>(c)] = true;
                chars += c;
            }
        }
    }
    return chars;
}

std::string SyllableCharacters(const TSyllableRecipe& recipe)
{
    std::string chars = recipe.Onsets + recipe.Vowels + recipe.Codas;
    if (recipe.Capital) {
        // The loop appends to `chars`, so it has to run over a copy. The sum maps lower-case ASCII
        // letters only, such as 'b' to 'B'. A letter that is both an onset and a coda appears
        // twice, which does no harm where only the sets of the characters are looked up.
        const std::string letters = chars;
        for (const char c : letters)
            chars += static_cast<char>(c - 'a' + 'A');
    }
    if (recipe.Digit)
        chars += recipe.Digits;
    if (SyllableGroups(recipe) > 1)
        chars += recipe.Separator;
    return chars;
}

TFormatCount CountValidPatternPasswords(const TPatternRecipe& recipe, const TValidityTable& rules)
{
    const double totalBits = PatternEntropy(recipe);
    std::vector<std::string> positions;
    for (const TPatternPosition& position : recipe.Positions)
        positions.push_back(position.Chars);
    if (!recipe.Shuffle || recipe.Positions.empty())
        return CountPositions(positions, rules, totalBits, 0);

    // The shuffle moves characters, not their sets: the every-set rule counts
    // the same in every order, and the number of orders multiplies. The
    // longest run and the space at an edge depend on the order.
    bool edgeSpace = false;
    std::size_t drawn = 0;
    for (const TPatternPosition& position : recipe.Positions) {
        if (position.Literal)
            continue;
        ++drawn;
        edgeSpace = edgeSpace || position.Chars.find(' ') != std::string::npos;
    }
    // Literals keep their places in a shuffle, so a drawn space can reach an end only if the
    // position there is itself drawn.
    const bool edgeDrawn = !recipe.Positions.front().Literal || !recipe.Positions.back().Literal;
    TFormatCount count;
    // With a single drawn position there is nothing to exchange, so the order cannot change a run.
    if (rules.MaxConsecutive > 0 && drawn > 1) {
        count.Uncountable = "The rule of at most " + std::to_string(rules.MaxConsecutive) +
                            " of one character in a row cannot be counted exactly over a shuffled pattern: "
                            "please turn the shuffle or the rule off.";
        return count;
    }
    if (rules.NoStartEndInSpace && edgeSpace && edgeDrawn) {
        count.Uncountable = "The rule of no space at the start or the end cannot be counted exactly over a "
                            "shuffled pattern that can put a space there: please turn the shuffle or the rule off.";
        return count;
    }
    TPatternRecipe unshuffled = recipe;
    unshuffled.Shuffle = false;
    // The two entropies differ by log2 of the number of orders. As orders multiply the count,
    // their bits are added: 6 orders add about 2.58 bits to the count of the unshuffled positions.
    const double orders = totalBits - PatternEntropy(unshuffled);
    // What is left of the space rule concerns only literals at the ends.
    TValidityTable orderFree = rules;
    orderFree.MaxConsecutive = 0;
    return CountPositions(positions, orderFree, totalBits, orders);
}

TFormatCount CountValidSyllablePasswords(const TSyllableRecipe& recipe, const TValidityTable& rules)
{
    const double totalBits = SyllableEntropy(recipe);
    const int syllables = std::clamp(recipe.Syllables, MinSyllables, MaxSyllables);
    // At least 1, because the loop over the syllables takes a remainder by it.
    const int group = std::max(recipe.Group, 1);
    const int groups = SyllableGroups(recipe);
    const TCountStates counts(rules);
    const int maxRun = rules.MaxConsecutive;
    if (recipe.Onsets.empty() || recipe.Vowels.empty())
        return {};
    // Letters, the digit and the separator share no character, so a run
    // longer than one is a final consonant followed by the same first
    // consonant, or within the separator.
    if (maxRun > 0 && groups > 1) {
        // The separator is the same in every password, so one run in it above the limit rules them
        // all out: "--" reaches a run of 2 and fails a limit of 1. With one group it never appears
        // and is not checked.
        int run = 0;
        for (std::size_t i = 0; i < recipe.Separator.size(); ++i) {
            run = i > 0 && recipe.Separator[i] == recipe.Separator[i - 1] ? run + 1 : 1;
            if (run > maxRun)
                return {};
        }
    }
    const auto upper = [](char c) { return static_cast<char>(c - 'a' + 'A'); };
    const int codas = static_cast<int>(recipe.Codas.size());

    // The state: the counts, the final consonant before (its index, or
    // codas for none or one in upper case), the capital used, the digit set.
    const int ends = codas + 1;
    auto index = [&](int state, int end, int capital, int digit) {
        return ((static_cast<std::size_t>(state) * static_cast<std::size_t>(ends) + static_cast<std::size_t>(end)) * 2 +
                static_cast<std::size_t>(capital)) *
                   2 +
               static_cast<std::size_t>(digit);
    };
    const std::size_t size = static_cast<std::size_t>(counts.Size()) * static_cast<std::size_t>(ends) * 4;
    TScaled current;
    current.Values.assign(size, 0);
    // One way to have written nothing: no sets counted, no final consonant, no capital and no
    // digit.
    current.Values[index(0, codas, 0, 0)] = 1;

    // The ways one syllable goes on from the final consonant before and the
    // capital used, those of the same sets, end and capital counted together.
    struct TSyllableStep {
        std::array<TRuleSets, 3> Masks{};
        int End = 0;
        int Capital = 0;
        long double Ways = 0;
    };
    std::vector<std::vector<TSyllableStep>> steps(static_cast<std::size_t>(ends * 2));
    for (int end = 0; end < ends; ++end) {
        for (int capital = 0; capital < 2; ++capital) {
            std::map<std::tuple<std::array<TRuleSets, 3>, int, int>, long double> ways;
            // The mark is the letter written in upper case: 0 the onset, 1 the vowel, 2 the coda,
            // and -1 for none. Once the capital is used only -1 is left, so a password never holds
            // two.
            const int marks = recipe.Capital && capital == 0 ? 3 : 0;
            for (int shape = 0; shape < (codas > 0 ? 2 : 1); ++shape) {
                const int letters = 2 + shape;
                // A syllable without a coda has only two letters to mark. With 2 onsets, 1 vowel,
                // 1 coda and the capital still free, the open shape gives 3 * 2 = 6 ways and the
                // closed one 4 * 2 = 8, if no onset is barred by the run rule.
                for (int mark = -1; mark < std::min(marks, letters); ++mark) {
                    const int used = capital | (mark >= 0 ? 1 : 0);
                    for (const char onset : recipe.Onsets) {
                        const char o = mark == 0 ? upper(onset) : onset;
                        // Two equal consonants between vowels make a run of 2 at most, so only a
                        // limit of 1 can be broken here. The comparison uses the letter as
                        // written: an upper-case onset does not repeat a lower-case coda.
                        if (maxRun == 1 && end < codas && o == recipe.Codas[static_cast<std::size_t>(end)])
                            continue;
                        for (const char vowel : recipe.Vowels) {
                            const char v = mark == 1 ? upper(vowel) : vowel;
                            if (shape == 0) {
                                // The absent coda has mask 0, which leaves the counts unchanged.
                                ways[{{counts.Mask(o), counts.Mask(v), 0}, codas, used}] += 1;
                                continue;
                            }
                            for (int k = 0; k < codas; ++k) {
                                const char coda = recipe.Codas[static_cast<std::size_t>(k)];
                                const char c = mark == 2 ? upper(coda) : coda;
                                // A coda in upper case is stored as no coda, because the capital
                                // is then used up and the next onset is in lower case, so the two
                                // cannot be equal.
                                ways[{{counts.Mask(o), counts.Mask(v), counts.Mask(c)}, mark == 2 ? codas : k,
                                      used}] += 1;
                            }
                        }
                    }
                }
            }
            for (const auto& [key, many] : ways) {
                TSyllableStep step;
                std::tie(step.Masks, step.End, step.Capital) = key;
                step.Ways = many;
                steps[static_cast<std::size_t>(end * 2 + capital)].push_back(step);
            }
        }
    }

    // Adds the passwords that put their digit at this boundary to those that leave it for later.
    // Only values with the digit unset are extended, so each password gets it once. The digit
    // parts the consonants on either side, so the end is reset to none.
    auto placeDigit = [&](TScaled& values) {
        if (!recipe.Digit)
            return;
        std::vector<long double> placed(size, 0);
        for (int state = 0; state < counts.Size(); ++state) {
            for (int end = 0; end < ends; ++end) {
                for (int capital = 0; capital < 2; ++capital) {
                    const long double value = values.Values[index(state, end, capital, 0)];
                    if (value == 0)
                        continue;
                    for (const char d : recipe.Digits)
                        placed[index(counts.Add(state, d), codas, capital, 1)] += value;
                }
            }
        }
        for (std::size_t i = 0; i < size; ++i)
            values.Values[i] += placed[i];
    };

    for (int i = 0; i < syllables; ++i) {
        if (i % group == 0) {
            // The separator adds its characters to the counts and parts the neighbouring
            // consonants, so all ends merge into none. An empty separator skips this and keeps the
            // end, since the last coda then stands directly before the next onset.
            if (i > 0 && !recipe.Separator.empty()) {
                TScaled separated;
                separated.Values.assign(size, 0);
                separated.Log2Scale = current.Log2Scale;
                for (int state = 0; state < counts.Size(); ++state) {
                    int to = state;
                    for (const char c : recipe.Separator)
                        to = counts.Add(to, c);
                    for (int end = 0; end < ends; ++end) {
                        for (int capital = 0; capital < 2; ++capital) {
                            for (int digit = 0; digit < 2; ++digit)
                                separated.Values[index(to, codas, capital, digit)] +=
                                    current.Values[index(state, end, capital, digit)];
                        }
                    }
                }
                current = std::move(separated);
            }
            // Comes after the separator, so the digit stands at the head of the group. For 6
            // syllables in groups of 2 this runs at 0, 2 and 4; with the call after the loop that
            // makes 4 places.
            placeDigit(current);
        }
        TScaled next;
        next.Values.assign(size, 0);
        next.Log2Scale = current.Log2Scale;
        for (int state = 0; state < counts.Size(); ++state) {
            for (int end = 0; end < ends; ++end) {
                for (int capital = 0; capital < 2; ++capital) {
                    for (int digit = 0; digit < 2; ++digit) {
                        const long double value = current.Values[index(state, end, capital, digit)];
                        if (value == 0)
                            continue;
                        // The table already leaves out the onsets barred after this end and the
                        // capitals barred once one is used, so each step applies as it stands and
                        // multiplies the count by its ways.
                        for (const TSyllableStep& step : steps[static_cast<std::size_t>(end * 2 + capital)]) {
                            int to = state;
                            for (const TRuleSets mask : step.Masks)
                                to = counts.AddMask(to, mask);
                            next.Values[index(to, step.End, step.Capital, digit)] += value * step.Ways;
                        }
                    }
                }
            }
        }
        next.Rescale();
        current = std::move(next);
    }
    // The boundary after the last group.
    placeDigit(current);
    // A capital or digit the recipe asks for must have been placed, so passwords that put it off
    // to the end and never wrote it are left out here. The final consonant is free.
    long double valid = 0;
    for (int end = 0; end < ends; ++end)
        valid += current.Values[index(counts.Full(), end, recipe.Capital ? 1 : 0, recipe.Digit ? 1 : 0)];
    return Result(valid, current.Log2Scale, totalBits);
}
