#pragma once

#include "KorimboSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The character sets of the usage rule, in the order of their bits: upper
/// case, lower case, digits, PunctuationSet, space.
inline constexpr int FixedRuleSetCount = 5;
/// The most required groups (RequiredGroups) a table holds, after them.
inline constexpr int MaxRequiredGroups = 8;
/// Every set the rules know: the fixed sets, then the required groups.
inline constexpr int RuleSetCount = FixedRuleSetCount + MaxRequiredGroups;

/// A set of rule sets, bit i for set i.
using TRuleSets = std::uint16_t;
static_assert(RuleSetCount <= 16, "every rule set has its bit in TRuleSets");

/// The rules of the settings in the form one pass over a password needs:
/// for every byte value the sets it belongs to (bit 0 upper case, 1 lower
/// case, 2 digits, 3 PunctuationSet, 4 space, then one bit for each required
/// group), the sets the rules require and how many characters of each, the
/// space rule and the longest run of one character. Built once per
/// generation, not per attempt.
struct TValidityTable {
    std::array<TRuleSets, 256> Sets{};
    TRuleSets Required = 0;
    /// Characters each required set must have, 1 or more; 0 for the others.
    /// A required group asks for 1.
    std::array<int, RuleSetCount> Minimum{};
    /// How messages name each required group ("lower, upper"), in the
    /// notation of RequiredGroups; empty for the fixed sets.
    std::array<std::string, MaxRequiredGroups> GroupNames{};
    /// True when some minimum is above 1, so that characters must be counted.
    bool Counts = false;
    bool NoStartEndInSpace = false;
    /// The longest run of one character repeated; 0 for no limit.
    int MaxConsecutive = 0;
};

/// The largest minimum per set and the largest longest run the rules take.
inline constexpr int MaxRuleCount = 5;

/// The minimum a stored setting stands for: values below 1 count as 1, the
/// rule every selected set must meet, and values above MaxRuleCount as
/// MaxRuleCount.
int EffectiveMinimum(std::int32_t stored);

/// The longest run a stored MaximumConsecutive stands for: 0 (no limit) for
/// 0 and below, MaxRuleCount for values above it.
int EffectiveMaxConsecutive(std::int32_t stored);

/// How a message asks for `count` characters of rule set `set` ("a digit",
/// "3 digits"); a required group is asked for as "a character of lower,
/// upper".
std::string RuleSetsAsked(const TValidityTable& rules, int set, int count);

/// True for the bit of a required group.
inline bool IsRequiredGroup(int set)
{
    return set >= FixedRuleSetCount;
}

/// The table of `rules`' sets and group names with no rule in it, from
/// which each rule is counted on its own.
TValidityTable WithoutRules(const TValidityTable& rules);

/// The table with only the rule of set `set` of `rules`, its minimum
/// included.
TValidityTable SetRuleAlone(const TValidityTable& rules, int set);

/// The table for the settings' rules, selected sets and PunctuationSet, and
/// the groups of RequiredGroups, each required whatever the usage rule says
/// (groups beyond MaxRequiredGroups, and text that names no group, are left
/// to RequiredGroupsProblem, which refuses them before any generation).
TValidityTable BuildValidityTable(const TKorimboSettings& settings);

/// The fewest characters of `charset` that meet every required set's
/// minimum together (one character can count for several sets); -1 when
/// no number of them does.
int FewestCharactersForRules(const TValidityTable& rules, std::string_view charset);

/// True when the password meets every rule the table was built from.
bool IsPasswordValid(const TValidityTable& rules, std::string_view password);

/// The first rule `password` breaks, in the words of a one-line notice
/// ("The last password broke a rule: it must hold 2 digits."), checked in the
/// order required sets, the space at either end, the longest run; empty when
/// it breaks none. The password itself is never quoted.
std::string BrokenRuleNotice(const TValidityTable& rules, std::string_view password);

/// True when the password meets every rule switched on in the settings: the
/// character-set usage rule (with or without the space set, with its
/// minimums), the rule against a space at the start or the end, and the
/// longest run of one character. Builds the table for one check;
/// loops build it once with BuildValidityTable.
bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password);
