#pragma once

#include "Pattern.h"
#include "Syllables.h"
#include "Validity.h"

#include <string>
#include <string_view>

// The rules applied to syllables and patterns, and the exact count of the
// passwords that meet them. A format is drawn uniformly over its distinct
// passwords and an invalid one is drawn anew, so the password handed out is
// uniform over the valid ones: its entropy is log2 of their number.

/// The settings' rules as they bind a format: the every-set rule and its
/// minimums ask only for the sets the format can put a character of at all
/// (a PIN is not refused for holding no letters); the required groups, the
/// space rule and the longest run stand as they are. `chars` holds every character the format
/// can give.
TValidityTable FormatValidityTable(const TValidityTable& rules, std::string_view chars);

/// What the rules leave of a format.
struct TFormatCount {
    /// False when no password of the format meets the rules.
    bool Meetable = false;
    /// The share of drawn passwords that are valid, in (0, 1].
    double ValidFraction = 0;
    /// log2 of the number of valid passwords: the entropy after the rules.
    double EntropyBits = 0;
    /// Not empty when the rules cannot be counted for this format (the
    /// longest run or the space rule over a shuffled pattern): the request
    /// is refused with this message rather than shown with a wrong figure.
    std::string Uncountable;
};

/// Every character the recipe can put into a password.
std::string PatternCharacters(const TPatternRecipe& recipe);
std::string SyllableCharacters(const TSyllableRecipe& recipe);

/// The counts for a pattern and for syllables under a format's table
/// (FormatValidityTable). Counted position by position (syllable by
/// syllable) over the states of the rules: characters counted per set up to
/// the minimum, the last character and its run, the space rule at both ends.
TFormatCount CountValidPatternPasswords(const TPatternRecipe& recipe, const TValidityTable& rules);
TFormatCount CountValidSyllablePasswords(const TSyllableRecipe& recipe, const TValidityTable& rules);

/// Why no password of a format meets the rules, naming the rule; `format`
/// names the format ("pattern", "syllable password"). Empty when they can
/// be met. `count` is the function that counts one table for the format.
template <typename TCount>
std::string UnmeetableFormatMessage(const TValidityTable& rules, std::string_view format, const TCount& count);

// ---- templates

std::string FormatRuleName(const TValidityTable& rules, int set);

template <typename TCount>
std::string UnmeetableFormatMessage(const TValidityTable& rules, std::string_view format, const TCount& count)
{
    if (count(rules).Meetable)
        return {};
    // The first rule that alone leaves no password.
    for (int set = 0; set < RuleSetCount; ++set) {
        if ((rules.Required >> set & 1u) == 0)
            continue;
        if (count(SetRuleAlone(rules, set)).Meetable)
            continue;
        if (IsRequiredGroup(set))
            return "The required group " + rules.GroupNames[static_cast<std::size_t>(set - FixedRuleSetCount)] +
                   " asks for one of its characters, which no " + std::string(format) + " of these settings has.";
        return "The rule that every selected character set occurs asks for " + FormatRuleName(rules, set) +
               ", which no " + std::string(format) + " of these settings has.";
    }
    if (rules.MaxConsecutive > 0) {
        TValidityTable alone = WithoutRules(rules);
        alone.MaxConsecutive = rules.MaxConsecutive;
        if (!count(alone).Meetable)
            return "The rule of at most " + std::to_string(rules.MaxConsecutive) +
                   " of one character in a row cannot be met by any " + std::string(format) + " of these settings.";
    }
    if (rules.NoStartEndInSpace) {
        TValidityTable alone = WithoutRules(rules);
        alone.NoStartEndInSpace = true;
        if (!count(alone).Meetable)
            return "The rule of no space at the start or the end cannot be met by any " + std::string(format) +
                   " of these settings.";
    }
    return "No " + std::string(format) + " of these settings can meet all the rules together.";
}
