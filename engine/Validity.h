#pragma once

#include "KorimboSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The number of character sets the rules know, in the order of their bits.
inline constexpr int RuleSetCount = 5;

/// The rules of the settings in the form one pass over a password needs:
/// for every byte value the sets it belongs to (bit 0 upper case, 1 lower
/// case, 2 digits, 3 PunctuationSet, 4 space), the sets the usage rule
/// requires and how many characters of each, the space rule and the longest
/// run of one character. Built once per generation, not per attempt.
struct TValidityTable {
    std::array<std::uint8_t, 256> Sets{};
    std::uint8_t Required = 0;
    /// Characters each required set must have, 1 or more; 0 for the others.
    std::array<int, RuleSetCount> Minimum{};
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
/// "3 digits").
std::string RuleSetsAsked(int set, int count);

/// The table for the settings' rules, selected sets and PunctuationSet.
TValidityTable BuildValidityTable(const TKorimboSettings& settings);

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
