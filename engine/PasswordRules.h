#pragma once

#include "KorimboSettings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Site rules in the notation sites publish in a passwordrules attribute:
// "minlength: 20; maxlength: 64; required: lower; required: upper;
// required: digit; required: [-().&@?'#,/\"+]; allowed: ascii-printable;
// max-consecutive: 2".
//
// Rules are separated by ";", a rule is "name: value". The names are
// minlength, maxlength, max-consecutive (whole numbers), required and allowed
// (character classes separated by ","). A class is upper (A-Z), lower (a-z),
// digit (0-9), special (-~!@#$%^&*_+=`|(){}[:;"'<>,.? ] and the space),
// ascii-printable (the space to ~), unicode (taken as ascii-printable: the
// settings file stores single bytes), or the characters between [ and ]
// (UTF-8; those a password cannot hold, beyond Latin-1 or control
// characters, are left out with a notice).
// Each required rule asks for one character of the union of its classes;
// allowed widens what may occur; with neither, every printable ASCII character
// may occur. Names and class names are read without regard to case.

/// A set of byte values.
using TCharacterClass = std::array<bool, 256>;

/// What a rule text says, parsed.
struct TPasswordRules {
    std::optional<int> MinLength;      ///< the largest minlength given
    std::optional<int> MaxLength;      ///< the smallest maxlength given
    std::optional<int> MaxConsecutive; ///< the smallest max-consecutive given
    /// Each required rule: its classes joined, and its text for messages.
    std::vector<std::pair<TCharacterClass, std::string>> Required;
    /// Every character that may occur: allowed and required joined.
    TCharacterClass Allowed{};
    /// Characters of [...] classes that a password cannot hold (beyond
    /// Latin-1, or control characters), left out of their classes: each once,
    /// as UTF-8 with control characters escaped, separated by spaces.
    std::string LeftOut;
};

struct TPasswordRulesParse {
    bool Ok = false;
    /// Names the rule that was not understood, when not Ok.
    std::string Error;
    TPasswordRules Rules;
};

/// Parses a rule text. Unknown names, malformed values and contradictions
/// (a minlength above the maxlength) are errors naming the rule; an empty
/// text is an error too, since it asks for nothing.
TPasswordRulesParse ParsePasswordRules(std::string_view text);

/// Turns parsed rules into the settings that generate passwords meeting them:
/// the character sets, the punctuation set (every allowed character but
/// letters, digits and a space no class of its own holds), excluded letters
/// and digits, the longest run, the required classes (as the usage rule when
/// it asks for just what they ask, otherwise as RequiredGroups: a union
/// such as "lower, upper" is met by one character of it), and by length a
/// length between minlength and maxlength: `length` when given, otherwise
/// the strongest the rules allow, the maxlength when there is one, else the
/// longer of the minlength and the length that the settings'
/// PasswordStrength needs over the set the rules give; for syllables the
/// shortest password of the count of syllables whose every password fits,
/// the most under a maxlength, otherwise the fewest that reach the
/// minlength and the strength. `lengthReason`, when given, receives why that
/// length was chosen ("the longest the rules allow (maxlength: 64)"), empty
/// when the length was given, the rules set none, or the settings make a
/// passphrase or a pattern, which the length does not shape. Empty on success;
/// otherwise a message naming the rule that the settings cannot express, and
/// `settings` is unchanged.
std::string ApplyPasswordRules(const TPasswordRules& rules, std::optional<int> length, TKorimboSettings& settings,
                               std::string* lengthReason = nullptr);

/// ParsePasswordRules and ApplyPasswordRules in one; `notice`, when given,
/// receives PasswordRulesNotice of rules that could be followed.
std::string ApplyPasswordRules(std::string_view text, std::optional<int> length, TKorimboSettings& settings,
                               std::string* notice = nullptr, std::string* lengthReason = nullptr);

/// The groups of the setting RequiredGroups: groups apart by ";", each a list
/// of classes apart by "," as in a required rule ("lower, upper; digit,
/// [!@#]"), the characters between [ and ] the single bytes of the settings
/// file. Empty text gives no groups.
struct TRequiredGroupsParse {
    bool Ok = false;
    /// Names what was not understood, when not Ok.
    std::string Error;
    std::vector<TCharacterClass> Groups;
};
TRequiredGroupsParse ParseRequiredGroups(std::string_view stored);

/// How RequiredGroups holds one group: the class names of the whole classes
/// it holds, then its other characters between [ and ] ("digit, [!#]").
std::string RequiredGroupText(const TCharacterClass& group);

/// How RequiredGroups holds the groups: RequiredGroupText of each, apart by
/// "; ". ParseRequiredGroups reads it back as the same groups.
std::string RequiredGroupsText(const std::vector<TCharacterClass>& groups);

/// Why the settings' RequiredGroups cannot be used (text that names no
/// group, more groups than a password's rules hold), naming it; empty when
/// it can.
std::string RequiredGroupsProblem(const TKorimboSettings& settings);

/// What the user is told of rules that were followed: the characters left
/// out ("the site rules name characters a password here cannot hold, left
/// out: ’ €"); empty when there were none.
std::string PasswordRulesNotice(const TPasswordRules& rules);
