#pragma once

#include "Generation.h"
#include "Charset.h"
#include "KorimboSettings.h"
#include "FormatCount.h"
#include "LayoutSafety.h"
#include "Passphrase.h"
#include "PasswordRules.h"
#include "Pattern.h"
#include "RuleCount.h"
#include "Syllables.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The preparation of a generation, done in one place for the window, the
// command-line program and the printout: which alphabet the settings give,
// whether it can be used, which target is actually generated, and what the
// user must be told. Callers show what the plan says and derive nothing of
// their own from the settings.
//
// A plan is made from a settings record. The command-line program applies its
// options to a copy of the settings first, so that both programs plan the same
// way from the same values.

/// Characters that are easily mistaken for one another in print and on
/// screen, left out with ExcludeLookAlike: the digit zero and the capital O,
/// the digit one, the small L, the capital i and the vertical bar.
inline constexpr std::string_view LookAlikeCharacters = "0O1lI|";

/// What a generation makes (the setting Kind).
enum class TGenerationKind {
    Characters, ///< a password of the selected character sets
    Passphrase, ///< words of a word list
    Syllables,  ///< pronounceable syllables
    Pattern,    ///< a pattern of placeholders
};

/// The names the settings file and korimbo-cli's --kind use: "characters",
/// "passphrase", "syllables", "pattern".
std::string_view GenerationKindName(TGenerationKind kind);
std::optional<TGenerationKind> ParseGenerationKind(std::string_view name);

/// The kind the settings make: Kind when it names one other than
/// "characters", otherwise what PassphraseMode says (as before there were
/// kinds), so that what sets only PassphraseMode keeps working.
TGenerationKind SettingsKind(const TKorimboSettings& settings);

/// Sets Kind, and PassphraseMode as far as it can follow (on for
/// passphrases, off for the others).
void SetSettingsKind(TKorimboSettings& settings, TGenerationKind kind);

/// Why a plan cannot be generated from, in the order the checks are made.
enum class TPlanStatus {
    Ok,              ///< generate with Charset and Target
    NoSetSelected,   ///< the joined set is empty (a plain message box)
    NothingLeft,     ///< every selected character is excluded (a plain message box)
    SingleCharacter, ///< the set has one distinct character (a plain message box)
    TooLarge,        ///< more than MaxCharsetSize characters (an error box)
    /// No password can meet the rules, and a rule beyond the every-set rule
    /// is in use (a minimum above 1, a longest run, excluded characters): the
    /// request is refused before any random data is used (a warning box).
    /// Under the every-set rule alone the plan stays Ok and the window asks
    /// its questions after ten invalid passwords as it always did.
    Unmeetable,
    /// Passwords can meet the rules, but fewer than one attempt in
    /// 1 / LeastValidFraction does, and a rule beyond the every-set rule is
    /// in use: refused before any random data is used, as Unmeetable is,
    /// since generating would take too long to be of use (a warning box).
    TooUnlikely,
    WordListRefused, ///< passphrases: the word list cannot be used (an error box)
    WordsRunTogether, ///< passphrases: no separator, and words begin others (an error box)
    /// Passphrases: the separator holds a control character, or occurs in a
    /// word of the user's own list (an error box; SeparatorMessage says which).
    SeparatorRefused,
    /// SafeLayouts names a layout that is not installed, or is no layout
    /// name (an error box naming it).
    LayoutRefused,
    /// RequiredGroups cannot be read, or holds more groups than the rules
    /// take (an error box, GroupsMessage naming it).
    GroupsRefused,
    /// Syllables or patterns that cannot be used as set: a pattern error, a
    /// set left empty, a separator that hides the groups, a rule that cannot
    /// be counted over a shuffle (an error box, FormatMessage).
    FormatRefused,
    /// Syllables or patterns that no password of the format can meet the
    /// rules with, refused before any random data is used (a warning box,
    /// FormatMessage naming the rule).
    FormatUnmeetable,
};

/// The share of valid attempts below which a request is refused: beyond
/// 10,000 attempts for each password, generating takes too long to be of use,
/// and the rules are better loosened or the size changed.
inline constexpr double LeastValidFraction = 1e-4;

/// How the window shows a plan's refusal.
enum class TPlanMessageStyle {
    None,  ///< nothing to show (Ok)
    Plain, ///< a plain box: title of the application, no icon, OK
    Error, ///< an error box with OK
    Warning, ///< a warning box with OK
};

/// When a plan makes the exact count behind the entropy after the rules,
/// which for long passwords under many rules takes tens of milliseconds:
/// every caller shares one count of each distinct plan (PlanRuleCount).
enum class TPlanCounting {
    Now,      ///< the plan holds the count
    /// Only when it decides whether the request is refused (rarely: a cheap
    /// bound usually shows that enough attempts pass) or takes no time:
    /// Counted says.
    WhenItDecides,
    /// Never: the status does not tell rules nobody can meet; for the
    /// maxima of the window's controls.
    Never,
};

/// Everything one generation needs, worked out from the settings.
struct TGenerationPlan {
    TGenerationPlan() = default;
    TGenerationPlan(const TGenerationPlan& other) = default;
    TGenerationPlan(TGenerationPlan&& other) noexcept = default;
    TGenerationPlan& operator=(const TGenerationPlan& other) = default;
    TGenerationPlan& operator=(TGenerationPlan&& other) noexcept = default;
    /// Wipes the character set: it tells what passwords are made of.
    ~TGenerationPlan();

    TPlanStatus Status = TPlanStatus::NoSetSelected;
    /// The alphabet: the selected sets joined in the order upper case, lower
    /// case, digits, PunctuationSet, space, without the excluded characters,
    /// each character once (its first place kept), so that every character is
    /// equally likely and N is the number of distinct characters. Position k
    /// stands for the digit k. Filled also when the set is too large or the
    /// rules cannot be met.
    std::string Charset;
    /// How many characters of the joined sets were repeats, counted once.
    std::size_t RepeatsCountedOnce = 0;
    /// How many characters of the joined sets were left out as excluded.
    std::size_t ExcludedLeftOut = 0;
    /// The layouts of SafeLayouts as they were understood, and what they type.
    TLayoutSafety Layouts;
    /// The characters left out because they do not type alike on every
    /// layout of SafeLayouts, each once, in the order of the joined sets.
    std::string LayoutLeftOut;
    /// True when the target is a length in characters, false for bits.
    bool ByLength = false;
    /// The target the settings (or the command line) asked for.
    int AskedTarget = 0;
    /// The target generated: AskedTarget brought into 1..MaxTarget.
    int Target = 1;
    /// The largest target: MaxStrengthBits by strength, the length maximum
    /// of the set by length (1 when the set has fewer than two characters).
    int MaxTarget = 1;
    /// The length maximum for the set, the maximum of the window's length
    /// spin edit; 0 for a set of fewer than two characters.
    int MaxLength = 0;
    /// The maximum of the window's strength spin edit: MaxStrengthBits, or
    /// for passphrases what the most words reach.
    int MaxStrength = MaxStrengthBits;

    /// For a usable character set: the figures and the rule table every
    /// attempt shares, worked out once.
    TGenerationSetup Setup;
    /// For a usable character set: how often an attempt is valid and the
    /// true entropy of the password handed out, when Counted.
    TRuleCount Count;
    bool Counted = false;

    /// Passphrases of words (the setting PassphraseMode). Charset is then
    /// empty, targets by length count words, MaxLength is MaxPassphraseWords,
    /// and by strength MaxTarget is the strength of that many words.
    bool Passphrase = false;
    /// The list the words come from; empty when it was refused.
    std::shared_ptr<const TWordList> WordList;
    /// How the list was read, and the message for a refused one.
    TWordListLoad WordListLoad;
    std::string WordListMessage;
    /// Why the separator was refused (SeparatorRefusal).
    std::string SeparatorMessage;
    /// Why RequiredGroups was refused (RequiredGroupsProblem).
    std::string GroupsMessage;
    /// What a passphrase is made of: its List is WordList, its Words the
    /// target by length or the fewest words that reach the target by strength.
    TPassphraseRecipe Recipe;

    /// What the plan makes. For syllables and patterns Charset is empty, and
    /// Count holds the exact count of their passwords under FormatRules.
    TGenerationKind Kind = TGenerationKind::Characters;
    /// Syllables: the recipe, with Syllables the target by length (the fewest
    /// syllables whose shortest password has that many characters) or by
    /// strength (the fewest that reach it).
    TSyllableRecipe Syllables;
    /// Patterns: the recipe (the target plays no part).
    TPatternRecipe Pattern;
    /// The rules as they bind the format (FormatValidityTable).
    TValidityTable FormatRules;
    /// The entropy of every password of the format, before the rules.
    double FormatEntropyBits = 0;
    /// Why the format is refused (FormatRefused, FormatUnmeetable).
    std::string FormatMessage;
    /// Syllables by length: how many syllables the characters asked for
    /// became, and how long their passwords are; empty otherwise.
    std::string SyllableLengthNotice;
    bool Format() const { return Kind == TGenerationKind::Syllables || Kind == TGenerationKind::Pattern; }

    /// True when the spin edits' maxima can be worked out: Charset could be
    /// joined into two characters or more, large or not, or the passphrase's
    /// word list could be read.
    bool HasCharset() const
    {
        if (Passphrase)
            return WordList != nullptr;
        if (Format())
            return true;
        return Status != TPlanStatus::NoSetSelected && Status != TPlanStatus::NothingLeft &&
               Status != TPlanStatus::SingleCharacter;
    }
    bool Usable() const { return Status == TPlanStatus::Ok; }
    /// True when the asked target was outside 1..MaxTarget.
    bool TargetAdjusted() const { return Target != AskedTarget; }
};

/// The plan for the settings' own target (TargetPasswordByLength with
/// PasswordLength or PasswordStrength).
TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, TPlanCounting counting = TPlanCounting::Now);

/// The plan for the settings with another target: the window's spin edits
/// hold the target being typed, which reaches the settings only later.
TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, bool byLength, int askedTarget,
                                   TPlanCounting counting = TPlanCounting::Now);

/// The plan's count: the one the plan holds, or the one counted for an
/// equal plan before, or counted now (from any thread). Only for a usable
/// character plan.
TRuleCount PlanRuleCount(const TGenerationPlan& plan);

/// The plan's count if it is known without counting.
std::optional<TRuleCount> PlanRuleCountIfKnown(const TGenerationPlan& plan);

/// The text of a refusal, empty for Ok. Line breaks are LF CR, as the
/// window's message boxes expect them; MessageForTerminal makes the form for
/// a terminal. A refused word list is named in its message, which the plan
/// itself holds: use the form that takes the plan for passphrases.
std::string_view PlanStatusMessage(TPlanStatus status);
std::string PlanStatusMessage(const TGenerationPlan& plan);

/// Why no password can meet the rules, naming the rule ("The rule that every
/// selected character set occurs asks for 2 digits, and the character set
/// holds none ..."); empty when they can be met.
std::string UnmeetableRulesMessage(const TGenerationPlan& plan);

/// Why the rules let through too few attempts ("The rules let through only
/// about one attempt in 2^63; ..."), naming the rule that costs most on its
/// own and what would help; empty when at least LeastValidFraction of them
/// pass or none does. Made for every rule, the every-set rule alone
/// included: korimbo-cli refuses such requests whatever the rules, the window
/// only through TooUnlikely.
std::string UnlikelyRulesMessage(const TGenerationPlan& plan);

/// The notice that repeated characters were counted once ("The character set
/// holds 19 repeated characters; each character is used once, so that every
/// character is equally likely."); empty when there were none.
std::string RepeatsNotice(const TGenerationPlan& plan);

/// Why a program that cannot ask the window's questions (korimbo-cli) must
/// refuse the plan, empty when it may generate: the plan's own refusal, then
/// rules no password can meet (also under the every-set rule alone, where
/// the window asks after ten invalid passwords instead), then rules that let
/// through fewer than LeastValidFraction of the attempts (UnlikelyRulesMessage).
/// Line breaks are LF CR as in PlanStatusMessage. For a plan made to count
/// Now or WhenItDecides.
std::string UnattendedRefusal(const TGenerationPlan& plan);

/// The share of attempts that pass: the count's when the plan is counted,
/// otherwise the lower bound that let it go uncounted.
double PlanValidFraction(const TGenerationPlan& plan);

/// Invalid attempts in a row after which a working source has failed to
/// give a valid password with a chance below 2^-64, at least 100: what an
/// unattended generation gives up after.
std::uint64_t UnattendedAttemptBound(const TGenerationPlan& plan);

/// The notice naming the characters the keyboard layouts left out ("The
/// keyboard layouts us,de type these characters on different keys or not at
/// all; they were left out: y z Y Z ..."); empty when there were none.
std::string LayoutNotice(const TKorimboSettings& settings, const TGenerationPlan& plan);

/// Draws one password of a syllable or pattern plan, drawn anew while it
/// breaks the rules, at most UnattendedAttemptBound(plan) times. Invalid
/// leaves an empty password, as NoRandomData does.
TGenerateOutcome GenerateFormatPassword(const TGenerationPlan& plan, std::string& password,
                                        const TGetRandomData& getRandomData);

/// Whether syllables or a pattern can meet a site's rules as they were
/// written: a length the format does not always have, a required class
/// none of its characters is in, a placeholder, letter set or literal
/// character the rules do not allow. `settings` are those the plan was made
/// from, with the rules applied. The message names the rule; empty when
/// none is broken, and for other plans.
std::string FormatSiteRulesRefusal(const TGenerationPlan& plan, const TKorimboSettings& settings,
                                   const TPasswordRules& rules);

/// The entropy of every passphrase the plan makes; 0 for character plans.
double PlanPassphraseEntropy(const TGenerationPlan& plan);

/// How the window shows PlanStatusMessage.
TPlanMessageStyle PlanMessageStyle(TPlanStatus status);

/// The command-line program's note that the asked target was brought into
/// range ("a length of 5000 is outside 1 to 1246 for this character set;
/// using 1246"); empty when it was not. The window says nothing: its spin edit
/// shows the target used.
std::string TargetAdjustedNotice(const TGenerationPlan& plan);

/// The same note naming the target as the user typed it (`typed`, when not
/// empty), for a number too large to be held and so held as its largest.
std::string TargetAdjustedNotice(const TGenerationPlan& plan, std::string_view typed);

// Warnings about one generated password, shown by the window in warning
// boxes, printed on the printout and written by korimbo-cli.
extern const std::string_view MsgStartsWithWhitespace;
extern const std::string_view MsgEndsWithWhitespace;

/// The warnings a password calls for, in the order they are shown: it starts
/// with a space, it ends with a space. None for the empty password.
std::vector<std::string_view> PasswordNotices(std::string_view password);

/// A message text for a terminal: the LF CR line breaks of the message boxes
/// become plain LF.
std::string MessageForTerminal(std::string_view text);
