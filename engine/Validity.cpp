/*
 * Checks passwords against the rules of the settings, words the rule that was broken and works out
 * how many characters the rules need. BuildValidityTable first condenses the settings into a
 * table: a bit mask of rule sets for each character, a mask of the required sets and a minimum for
 * each set. The checks then need only the table and the password, so one table can serve many
 * passwords. WithoutRules and SetRuleAlone derive smaller tables from it for the same checks.
 */
#include "Validity.h"

#include "PasswordRules.h"
#include "SettingsTable.h"

#include "CharConsts.h"

#include <algorithm>
#include <map>
#include <vector>

TValidityTable BuildValidityTable(const TKorimboSettings& settings)
{
    TValidityTable table;
    // The position in these arrays is the bit number of the set, and `minimums` and RuleSetNames
    // use the same order, so a change to one must be made in all. Characters are marked for
    // unselected sets too; only the Required mask decides what a password must hold.
    const std::string_view sets[] = {UppercaseSet, LowercaseSet, NumbersSet, settings.PunctuationSet, SpaceSet};
    const bool selected[] = {settings.UseUppercase, settings.UseLowercase, settings.UseNumbers,
                             settings.UsePunctuation, settings.UseSpace};
    for (int i = 0; i < 5; ++i) {
        // A character in two sets (a letter the user put into the
        // punctuation) counts for both.
        for (const char c : sets[i])
            table.Sets[static_cast<unsigned char>(c)] |= static_cast<TRuleSets>(1u << i);
    }
    if (settings.ForceCharFromEachSelectedCharSet || settings.ForceCharFromEachSelectedCharSetNotSpace) {
        // With both rules set (a hand-edited file) the one that includes the
        // space wins.
        const int required = settings.ForceCharFromEachSelectedCharSet ? 5 : 4;
        const std::int32_t minimums[] = {settings.MinimumUppercase, settings.MinimumLowercase,
                                         settings.MinimumNumbers, settings.MinimumPunctuation, 1};
        for (int i = 0; i < required; ++i) {
            if (selected[i]) {
                table.Required |= static_cast<TRuleSets>(1u << i);
                table.Minimum[static_cast<std::size_t>(i)] = EffectiveMinimum(minimums[i]);
                // Counts records that some set needs more than one character. IsPasswordValid then
                // has to count instead of just noting which sets occur.
                table.Counts = table.Counts || table.Minimum[static_cast<std::size_t>(i)] > 1;
            }
        }
    }
    if (!settings.RequiredGroups.empty()) {
        const TRequiredGroupsParse groups = ParseRequiredGroups(settings.RequiredGroups);
        // The table has a fixed number of group places; groups past MaxRequiredGroups are dropped
        // here and not enforced.
        const std::size_t kept = std::min<std::size_t>(groups.Groups.size(), MaxRequiredGroups);
        for (std::size_t g = 0; g < kept; ++g) {
            // Groups take the bits after the fixed sets and are required whatever the two force
            // settings say. Their minimum of 1 leaves Counts as it is.
            const int set = FixedRuleSetCount + static_cast<int>(g);
            for (std::size_t c = 0; c < 256; ++c) {
                if (groups.Groups[g][c])
                    table.Sets[c] |= static_cast<TRuleSets>(1u << set);
            }
            table.Required |= static_cast<TRuleSets>(1u << set);
            table.Minimum[static_cast<std::size_t>(set)] = 1;
            table.GroupNames[g] = RequiredGroupText(groups.Groups[g]);
        }
    }
    table.NoStartEndInSpace = settings.NoStartEndInSpace;
    table.MaxConsecutive = EffectiveMaxConsecutive(settings.MaximumConsecutive);
    return table;
}

namespace {

// How many characters of the password each rule set holds.
std::array<std::size_t, RuleSetCount> SetCounts(const TValidityTable& rules, std::string_view password)
{
    // A character adds one to each set it belongs to, so the counts can sum to more than the
    // password's length.
    std::array<std::size_t, RuleSetCount> counts{};
    for (const char c : password) {
        const TRuleSets sets = rules.Sets[static_cast<unsigned char>(c)];
        for (int i = 0; i < RuleSetCount; ++i)
            counts[static_cast<std::size_t>(i)] += (sets >> i) & 1u;
    }
    return counts;
}

} // namespace

// The rules that can fail on position or repetition are tested first, as the set check may return
// early with success. An empty password passes unless a set is required.
bool IsPasswordValid(const TValidityTable& rules, std::string_view password)
{
    if (rules.NoStartEndInSpace && !password.empty() && (password.front() == ' ' || password.back() == ' '))
        return false;
    // A maximum of 0 or less means no limit. With a maximum of 2, "aaab" fails at its third
    // character, where the run reaches 3.
    if (rules.MaxConsecutive > 0) {
        int run = 0;
        for (std::size_t i = 0; i < password.size(); ++i) {
            run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
            if (run > rules.MaxConsecutive)
                return false;
        }
    }
    if (rules.Required == 0)
        return true;
    if (!rules.Counts) {
        // Four characters at a time, and done as soon as every set has
        // been seen: most passwords have all of them well before the end.
        const auto set = [&rules, password](std::size_t i) {
            return rules.Sets[static_cast<unsigned char>(password[i])];
        };
        TRuleSets found = 0;
        std::size_t i = 0;
        for (; i + 4 <= password.size(); i += 4) {
            // Ten characters are read as two blocks of four and then two singly. OR-ing the masks
            // loses how often a set occurs, which is why this path is only for minimums of at most
            // 1.
            found |= static_cast<TRuleSets>(set(i) | set(i + 1) | set(i + 2) | set(i + 3));
            if ((found & rules.Required) == rules.Required)
                return true;
        }
        for (; i < password.size(); ++i)
            found |= set(i);
        return (found & rules.Required) == rules.Required;
    }
    const std::array<std::size_t, RuleSetCount> counts = SetCounts(rules, password);
    for (int i = 0; i < RuleSetCount; ++i) {
        if ((rules.Required >> i & 1u) != 0 &&
            counts[static_cast<std::size_t>(i)] < static_cast<std::size_t>(rules.Minimum[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

// Reports the first broken rule only and gives an empty string when none is broken. Sets come
// first here, unlike in IsPasswordValid, so with several broken rules the one named need not be
// the one that stopped the check. The text names the rule and does not quote the password.
std::string BrokenRuleNotice(const TValidityTable& rules, std::string_view password)
{
    const std::string broke = "The last password broke a rule: ";
    const std::array<std::size_t, RuleSetCount> counts = SetCounts(rules, password);
    for (int i = 0; i < RuleSetCount; ++i) {
        const auto set = static_cast<std::size_t>(i);
        // A required set asks for at least one character even if its minimum is lower, as the
        // check without counts does.
        const int minimum = std::max(rules.Minimum[set], 1);
        if ((rules.Required >> i & 1u) != 0 && counts[set] < static_cast<std::size_t>(minimum))
            return broke + "it must hold " + RuleSetsAsked(rules, i, minimum) + ".";
    }
    if (rules.NoStartEndInSpace && !password.empty() && (password.front() == ' ' || password.back() == ' '))
        return broke + "it must not start or end with a space.";
    if (rules.MaxConsecutive > 0) {
        int run = 0;
        for (std::size_t i = 0; i < password.size(); ++i) {
            run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
            if (run > rules.MaxConsecutive)
                return broke + "at most " + std::to_string(rules.MaxConsecutive) + " of one character in a row.";
        }
    }
    return {};
}

// Considers the required sets alone; the limits on spaces at the ends and on runs play no part. It
// returns 0 when nothing is required and -1 when the charset lacks characters for a required set.
// One character may serve several sets: two required digits and a group holding '1' need 2
// characters, not 3, if '1' is in the charset.
int FewestCharactersForRules(const TValidityTable& rules, std::string_view charset)
{
    // Breadth first over the counts so far, each set's up to its minimum.
    std::vector<TRuleSets> kinds;
    // Characters with the same required sets are interchangeable, so one mask stands for all of
    // them. This keeps the branching to the number of distinct masks, not the size of the charset.
    for (const char c : charset) {
        const auto kind = static_cast<TRuleSets>(rules.Sets[static_cast<unsigned char>(c)] & rules.Required);
        if (kind != 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    std::array<int, RuleSetCount> counts{};
    std::map<std::array<int, RuleSetCount>, int> reached{{counts, 0}};
    std::vector<std::array<int, RuleSetCount>> queue{counts};
    const auto full = [&rules](const std::array<int, RuleSetCount>& state) {
        for (int set = 0; set < RuleSetCount; ++set) {
            if ((rules.Required >> set & 1u) != 0 &&
                state[static_cast<std::size_t>(set)] < rules.Minimum[static_cast<std::size_t>(set)])
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy, not a reference: push_back below may reallocate the queue. For the same reason
        // the loop goes by index.
        const std::array<int, RuleSetCount> state = queue[i];
        const int length = reached[state];
        if (full(state))
            return length;
        for (const TRuleSets kind : kinds) {
            std::array<int, RuleSetCount> next = state;
            for (int set = 0; set < RuleSetCount; ++set) {
                const auto s = static_cast<std::size_t>(set);
                // Counts stop at the minimum, since more characters change nothing. That makes the
                // states finite, so the search ends even when no state is full.
                if ((kind >> set & 1u) != 0 && next[s] < rules.Minimum[s])
                    ++next[s];
            }
            // States are reached in order of length, so the first arrival is the shortest and
            // later ones are dropped.
            if (reached.emplace(next, length + 1).second)
                queue.push_back(next);
        }
    }
    return -1;
}

// FindSetting's result is dereferenced directly, so the key must stay in the settings table; the
// same holds for EffectiveMaxConsecutive.
int EffectiveMinimum(std::int32_t stored)
{
    // Every minimum has the same range.
    return SettingValueInRange(*FindSetting(KeyMinimumUppercase), stored);
}

int EffectiveMaxConsecutive(std::int32_t stored)
{
    return SettingValueInRange(*FindSetting(KeyMaximumConsecutive), stored);
}

// Builds the table anew on each call, parsing the groups again; a loop over many passwords should
// build it once and use the other overload.
bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password)
{
    return IsPasswordValid(BuildValidityTable(settings), password);
}

namespace {

// Rows follow the bit numbers of the fixed sets. The first column serves a count of one, the
// second follows a number.
const char* const RuleSetNames[FixedRuleSetCount][2] = {
    {"an upper-case letter", "upper-case letters"},
    {"a lower-case letter", "lower-case letters"},
    {"a digit", "digits"},
    {"a punctuation character", "punctuation characters"},
    {"a space", "spaces"},
};

} // namespace

// Keeps what each character belongs to and the group names, and leaves the rest at the defaults of
// a new table, so the result can still be used to look up sets.
TValidityTable WithoutRules(const TValidityTable& rules)
{
    TValidityTable table;
    table.Sets = rules.Sets;
    table.GroupNames = rules.GroupNames;
    return table;
}

// `set` must be a valid bit number below RuleSetCount. Counts is worked out again from this one
// minimum: a set needing 1 taken from a table where another needs 3 goes back to the quicker
// check.
TValidityTable SetRuleAlone(const TValidityTable& rules, int set)
{
    TValidityTable table = WithoutRules(rules);
    const int minimum = rules.Minimum[static_cast<std::size_t>(set)];
    table.Required = static_cast<TRuleSets>(1u << set);
    table.Minimum[static_cast<std::size_t>(set)] = minimum;
    table.Counts = minimum > 1;
    return table;
}

std::string RuleSetsAsked(const TValidityTable& rules, int set, int count)
{
    // Groups ignore `count`, as their minimum is 1, and their names are indexed from 0, hence the
    // subtraction. For the fixed sets, set 2 gives "a digit" with a count of 1 and "3 digits" with
    // 3.
    if (IsRequiredGroup(set))
        return "a character of " + rules.GroupNames[static_cast<std::size_t>(set - FixedRuleSetCount)];
    return count <= 1 ? RuleSetNames[set][0] : std::to_string(count) + " " + RuleSetNames[set][1];
}
