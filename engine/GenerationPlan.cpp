/*
 * Turns the user's settings into a plan that says what will be drawn, for which target, under
 * which rules, and whether that can work at all. MakeGenerationPlan branches by kind: passphrases
 * and formats (syllables, patterns) fill in a recipe and return early, while passwords of
 * characters get a filtered alphabet, a status and a setup for the attempts. A count of how many
 * draws pass the rules, or a bound on it, decides whether rules are refused as impossible or too
 * rare. The message functions read the finished plan and word its status, so they depend on the
 * fields the planning left behind. GenerateFormatPassword draws from a planned format, and the
 * site check compares such a format with a web site's password rules.
 */
#include "GenerationPlan.h"

#include "CharConsts.h"
#include "Charset.h"
#include "Generation.h"
#include "WipeString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

const std::string_view MsgStartsWithWhitespace = "WARNING: Password starts with whitespace";
const std::string_view MsgEndsWithWhitespace = "WARNING: Password ends with whitespace";

// The alphabet is wiped with the plan that holds it, so that it does not stay behind in freed
// memory. Temporary plans, such as the one PlanPattern builds for its x sets, rely on this too.
TGenerationPlan::~TGenerationPlan()
{
    WipeString(Charset);
}

// Takes the target from the settings. By length a passphrase counts words, every other kind counts
// characters; by strength all kinds share the one number of bits.
TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, TPlanCounting counting)
{
    const bool byLength = settings.TargetPasswordByLength;
    const int lengthTarget =
        SettingsKind(settings) == TGenerationKind::Passphrase ? settings.Words : settings.PasswordLength;
    return MakeGenerationPlan(settings, byLength, byLength ? lengthTarget : settings.PasswordStrength, counting);
}

namespace {

const std::string_view MsgNothingLeft =
    "Every character of the selected character sets is excluded: please exclude fewer characters";

// Leaves out the excluded characters and every repeat, keeping the first
// place of each character.
std::array<bool, 256> ExcludedCharacters(const TKorimboSettings& settings)
{
    // Indexed by the value of the byte. The cast to unsigned char matters wherever char is signed:
    // a character above 127 would otherwise give a negative index.
    std::array<bool, 256> excluded{};
    if (settings.ExcludeLookAlike) {
        for (const char c : LookAlikeCharacters)
            excluded[static_cast<unsigned char>(c)] = true;
    }
    for (const char c : settings.ExcludeCharacters)
        excluded[static_cast<unsigned char>(c)] = true;
    return excluded;
}

void RemoveExcludedAndRepeats(const TKorimboSettings& settings, TGenerationPlan& plan)
{
    const std::array<bool, 256> excluded = ExcludedCharacters(settings);
    // A refused list keeps the set as it would be without layouts, so that
    // the spin edits' maxima still follow the character sets.
    const bool layouts = !NoLayoutsNamed(settings.SafeLayouts) && plan.Layouts.Status == TLayoutSafetyStatus::Ok;
    // The set is compacted in place: kept never runs ahead of the character being read, so a write
    // cannot destroy one still to come. With O excluded, "aabO" becomes "ab", with one repeat and
    // one exclusion counted. The order of the tests decides the counter: an excluded character
    // that occurs twice counts as two exclusions and not as a repeat.
    std::array<bool, 256> seen{};
    std::size_t kept = 0;
    for (const char c : plan.Charset) {
        const auto byte = static_cast<unsigned char>(c);
        if (excluded[byte]) {
            ++plan.ExcludedLeftOut;
        } else if (layouts && !plan.Layouts.Typable[byte]) {
            // Each character is listed once however often the set holds it, since LayoutNotice
            // chooses between singular and plural by the length of this list.
            if (plan.LayoutLeftOut.find(c) == std::string::npos)
                plan.LayoutLeftOut += c;
        } else if (seen[byte]) {
            ++plan.RepeatsCountedOnce;
        } else {
            seen[byte] = true;
            plan.Charset[kept++] = c;
        }
    }
    // Shortened in place: the left-over tail is wiped, not freed.
    WipeBytes(plan.Charset.data() + kept, plan.Charset.size() - kept);
    plan.Charset.resize(kept);
}

// The rules beyond those the window has always had, whose impossibility is
// refused before anything is drawn.
bool UsesNewRules(const TKorimboSettings& settings, const TValidityTable& validity)
{
    // The bits of Required from FixedRuleSetCount upwards belong to the required groups, so a
    // non-zero shift means that at least one group is asked for. MakeGenerationPlan turns a bad
    // count into a refusal only when this returns true.
    return settings.ExcludeLookAlike || !settings.ExcludeCharacters.empty() || !NoLayoutsNamed(settings.SafeLayouts) ||
           validity.Counts || validity.MaxConsecutive > 0 || (validity.Required >> FixedRuleSetCount) != 0;
}


// Fills the plan for a passphrase: first the list, then the target the list can reach, then the
// number of words, and last the checks on how the words join. MaxLength and a target by length
// count words here, not characters.
void PlanPassphrase(const TKorimboSettings& settings, TGenerationPlan& plan)
{
    plan.Passphrase = true;
    plan.MaxLength = MaxPassphraseWords;
    plan.Recipe.Separator = settings.WordSeparator;
    // A case the program does not know is written as the default, in lower case.
    plan.Recipe.Case = ParseWordCase(settings.WordCase).value_or(TWordCase::Lower);
    plan.Recipe.AddDigit = settings.WordAddDigit;

    std::shared_ptr<const TWordList> list;
    if (const TWordList* builtIn = BuiltInWordList(settings.WordList)) {
        // The built-in lists live as long as the program: shared, not copied.
        list = std::shared_ptr<const TWordList>(std::shared_ptr<const TWordList>(), builtIn);
        plan.WordListLoad.Status = TWordListStatus::Ok;
        plan.WordListLoad.Count = builtIn->Words.size();
    } else {
        auto read = std::make_shared<TWordList>();
        plan.WordListLoad = LoadWordList(settings.WordList, *read);
        list = std::move(read);
    }
    if (plan.WordListLoad.Status != TWordListStatus::Ok) {
        // A refused list still leaves a MaxTarget and a Target within it, so the range can be
        // shown. WordList and Recipe.List are not set on this way out, which is why
        // PlanPassphraseEntropy tests WordList first.
        plan.Status = TPlanStatus::WordListRefused;
        plan.WordListMessage = WordListStatusMessage(plan.WordListLoad, settings.WordList);
        plan.MaxTarget = plan.ByLength ? MaxPassphraseWords : MaxStrengthBits;
        plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
        return;
    }
    plan.WordList = std::move(list);
    // A bare pointer into the list that plan.WordList holds: the recipe may be used only while
    // that list is kept alive.
    plan.Recipe.List = plan.WordList.get();
    const TWordList& words = *plan.WordList;
    const TWordCase wordCase = plan.Recipe.Case;
    const bool digit = plan.Recipe.AddDigit;
    // By strength the largest target is what the most words can reach.
    plan.MaxStrength =
        std::clamp(static_cast<int>(PassphraseEntropy(words, MaxPassphraseWords, wordCase, digit)), 1, MaxStrengthBits);
    // The cast above drops the fraction, so 98.7 bits offer 98 as the largest strength. Rounding
    // up would allow a target that even MaxPassphraseWords words fall short of.
    plan.MaxTarget = plan.ByLength ? MaxPassphraseWords : plan.MaxStrength;
    plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
    // By length the target already is the number of words; by strength it is the smallest number
    // that reaches the bits with this list, case and digit.
    plan.Recipe.Words = plan.ByLength ? plan.Target : FewestWordsFor(words, plan.Target, wordCase, digit);
    plan.Status = CheckPassphraseRecipe(plan.Recipe) == TPassphraseStatus::Ok ? TPlanStatus::Ok
                                                                              : TPlanStatus::WordsRunTogether;
    plan.SeparatorMessage =
        SeparatorRefusal(words, plan.Recipe.Separator, wordCase, BuiltInWordList(settings.WordList) == nullptr);
    // Words that run together take precedence: the separator's refusal is worked out in either
    // case, but becomes the status only when the recipe itself passed.
    if (plan.Status == TPlanStatus::Ok && !plan.SeparatorMessage.empty())
        plan.Status = TPlanStatus::SeparatorRefused;
}

std::string CharactersText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// What a format leaves out of its sets: the excluded characters, and those
// the keyboard layouts do not type alike.
std::array<bool, 256> FormatExcluded(const TKorimboSettings& settings, const TGenerationPlan& plan)
{
    // Typable is read only when layouts are named, and by then PlanFormat has loaded them and
    // returned if they were refused. A caller that has not done so would filter by a table that
    // was never filled in.
    std::array<bool, 256> excluded = ExcludedCharacters(settings);
    if (!NoLayoutsNamed(settings.SafeLayouts)) {
        for (std::size_t c = 0; c < excluded.size(); ++c)
            excluded[c] = excluded[c] || !plan.Layouts.Typable[c];
    }
    return excluded;
}

// "The keyboard layouts us,de type WHAT on different keys or not at all",
// the layouts named as in the list without its spaces.
std::string LayoutsTypeApart(const TKorimboSettings& settings, std::string_view what)
{
    std::string layouts;
    for (const char c : settings.SafeLayouts) {
        if (c != ' ')
            layouts += c;
    }
    return "The keyboard layouts " + layouts + " type " + std::string(what) + " on different keys or not at all";
}

// A format's own characters, which no set filters, are typed too: one the
// layouts type apart would undo the safety the user asked for.
bool TypedApart(const TKorimboSettings& settings, const TGenerationPlan& plan, std::string_view text)
{
    // Without named layouts the answer is false before Typable is looked at. An empty text has
    // nothing to type, so an empty separator passes.
    return !NoLayoutsNamed(settings.SafeLayouts) && std::any_of(text.begin(), text.end(), [&](char c) {
        return !plan.Layouts.Typable[static_cast<unsigned char>(c)];
    });
}

// Builds the letter and digit sets, derives the largest targets from them, then picks the number
// of syllables for the target. A refusal is reported through Status and FormatMessage, and the
// maxima and Target are set before the function can return.
void PlanSyllables(const TKorimboSettings& settings, const TValidityTable& rules, TGenerationPlan& plan)
{
    TSyllableRecipe& recipe = plan.Syllables;
    // A group of zero or fewer syllables from the settings becomes 1, and one beyond the limit
    // becomes MaxSyllables.
    recipe.Group = std::clamp(settings.SyllableGroup, 1, MaxSyllables);
    recipe.Separator = settings.SyllableSeparator;
    recipe.Capital = settings.SyllableCapital;
    recipe.Digit = settings.SyllableDigit;
    plan.FormatMessage = MakeSyllableSets(FormatExcluded(settings, plan), recipe);
    // Letters or digits that only the layouts take away are not the user's
    // exclusions to take back.
    if (!plan.FormatMessage.empty() && !NoLayoutsNamed(settings.SafeLayouts)) {
        // The sets are built a second time with the user's exclusions alone. If that works, the
        // layouts are what emptied them and the message is replaced; if it fails too, the first
        // message stands, since the exclusions are already enough to cause it. The trial uses a
        // copy, so the plan's recipe keeps its layout-filtered sets.
        TSyllableRecipe unlaid = recipe;
        if (MakeSyllableSets(ExcludedCharacters(settings), unlaid).empty()) {
            // An empty set of onsets or vowels points to the letters. With both present the digits
            // must be what is lacking, and only then does the advice offer going without one.
            const bool letters = recipe.Onsets.empty() || recipe.Vowels.empty();
            const char* what =
                letters ? "every consonant or every vowel the syllables are made of" : "every digit the syllables take";
            plan.FormatMessage =
                LayoutsTypeApart(settings, what) + ": please name other layouts" + (letters ? "." : ", or no digit.");
        }
    }
    // A copy of the recipe at the largest number of syllables, used only to measure what the sets
    // can reach; the recipe itself gets its number once the target is known.
    TSyllableRecipe most = recipe;
    most.Syllables = MaxSyllables;
    plan.MaxStrength = std::clamp(static_cast<int>(SyllableEntropy(most)), 1, MaxStrengthBits);
    // The shortest password of that many syllables counts, because syllables vary in length and a
    // longer one is not certain. The minimum is taken before the cast, so the value fits an int.
    plan.MaxLength = static_cast<int>(std::min<std::size_t>(ShortestSyllablePassword(most), MaxStrengthBits));
    plan.MaxTarget = plan.ByLength ? plan.MaxLength : plan.MaxStrength;
    plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
    if (!plan.FormatMessage.empty()) {
        plan.Status = TPlanStatus::FormatRefused;
        return;
    }
    recipe.Syllables = plan.ByLength ? SyllablesForLength(recipe, plan.Target) : FewestSyllablesFor(recipe, plan.Target);
    // Checked after the number of syllables is set, because only a recipe of more than one group
    // is tested for its separator. With a single group an untypable separator is accepted.
    if (SyllableGroups(recipe) > 1 && TypedApart(settings, plan, recipe.Separator)) {
        plan.Status = TPlanStatus::FormatRefused;
        plan.FormatMessage = LayoutsTypeApart(settings, "the separator of the syllables") + ".";
        return;
    }
    if (plan.ByLength) {
        // A length in characters only selects a number of syllables, so the notice tells what
        // comes out. A target of 12 that selects 5 syllables of 10 to 15 characters reads "12
        // characters make 5 syllables, 10 to 15 characters long"; when shortest and longest agree,
        // one number is given.
        const std::size_t shortest = ShortestSyllablePassword(recipe);
        const std::size_t longest = LongestSyllablePassword(recipe);
        plan.SyllableLengthNotice = CharactersText(static_cast<std::size_t>(plan.Target)) + " make " +
                                    std::to_string(recipe.Syllables) +
                                    (recipe.Syllables == 1 ? " syllable" : " syllables") + ", " +
                                    (shortest == longest ? CharactersText(shortest)
                                                         : std::to_string(shortest) + " to " + CharactersText(longest)) +
                                    " long";
    }
    // The entropy before any rule is applied. PlanFormat subtracts the entropy left under the
    // rules from it to find how rare a valid password is.
    plan.FormatEntropyBits = SyllableEntropy(recipe);
    plan.FormatRules = FormatValidityTable(rules, SyllableCharacters(recipe));
}

// Builds the recipe from the pattern alone. Target is brought into range but does not shape the
// result, which is why TargetAdjustedNotice has nothing to say about patterns.
void PlanPattern(const TKorimboSettings& settings, const TValidityTable& rules, TGenerationPlan& plan)
{
    plan.MaxLength = static_cast<int>(MaxPatternLength);
    plan.MaxStrength = MaxStrengthBits;
    plan.MaxTarget = plan.ByLength ? plan.MaxLength : plan.MaxStrength;
    plan.Target = std::clamp(plan.AskedTarget, 1, plan.MaxTarget);
    TPatternSets sets;
    sets.Punctuation = settings.PunctuationSet;
    // x stands for the alphabet a password of characters would have.
    TGenerationPlan characters;
    // The layouts must be copied before the filtering, which reads them. The scratch plan also
    // catches the counts of exclusions, repeats and characters left out by the layouts, so none of
    // these appear in the real plan's notices.
    characters.Layouts = plan.Layouts;
    BuildCharset(settings, characters.Charset);
    RemoveExcludedAndRepeats(settings, characters);
    sets.Selected = characters.Charset;
    sets.Excluded = FormatExcluded(settings, plan);
    const std::string error = MakePatternRecipe(ParsePattern(settings.Pattern), sets, settings.PatternShuffle, plan.Pattern);
    // Wiped before the error is looked at, so that both ways out are covered. The scratch plan's
    // own copy goes with its destructor.
    WipeString(sets.Selected);
    if (!error.empty()) {
        plan.Status = TPlanStatus::FormatRefused;
        plan.FormatMessage = "The pattern cannot be used: " + error + ".";
        return;
    }
    // A literal is a character the user wrote into the pattern, so it is refused by name instead
    // of being dropped; the first one found ends the planning, before entropy and rules are filled
    // in.
    for (const TPatternPosition& position : plan.Pattern.Positions) {
        if (position.Literal && TypedApart(settings, plan, position.Chars)) {
            plan.Status = TPlanStatus::FormatRefused;
            plan.FormatMessage = LayoutsTypeApart(settings, "the character '" + position.Chars + "' at position " +
                                                                std::to_string(position.Source) + " of the pattern") +
                                 ".";
            return;
        }
    }
    plan.FormatEntropyBits = PatternEntropy(plan.Pattern);
    plan.FormatRules = FormatValidityTable(rules, PatternCharacters(plan.Pattern));
}

// Declared early because PlanFormat words its odds with it; the definition follows in a later
// block of the same unnamed namespace.
std::string OneIn(double log2Odds);

// The rules' tables each with one rule alone, named as messages name them.
std::vector<std::pair<TValidityTable, std::string>> RulesAlone(const TValidityTable& rules)
{
    std::vector<std::pair<TValidityTable, std::string>> alone;
    for (int set = 0; set < RuleSetCount; ++set) {
        // The shift binds tighter than the &, so this picks the bit of one set: a Required of
        // binary 101 asks for sets 0 and 2 and skips set 1.
        if ((rules.Required >> set & 1u) == 0)
            continue;
        alone.emplace_back(SetRuleAlone(rules, set), "the rule that asks for " + FormatRuleName(rules, set));
    }
    if (rules.MaxConsecutive > 0) {
        TValidityTable table = WithoutRules(rules);
        table.MaxConsecutive = rules.MaxConsecutive;
        alone.emplace_back(table, "the rule of at most " + std::to_string(rules.MaxConsecutive) +
                                      " of one character in a row");
    }
    return alone;
}

// Plans syllables and patterns alike, in steps that each may refuse: layouts, required groups,
// recipe, and last the count of what the rules let through. The first refusal ends the planning,
// so its message is the one shown.
void PlanFormat(const TKorimboSettings& settings, TPlanCounting counting, TGenerationPlan& plan)
{
    if (!NoLayoutsNamed(settings.SafeLayouts)) {
        // Loaded before the recipe is planned, because both FormatExcluded and TypedApart look
        // characters up in the table this fills in.
        plan.Layouts = LayoutSafetyFor(settings.SafeLayouts);
        if (plan.Layouts.Status != TLayoutSafetyStatus::Ok) {
            plan.Status = TPlanStatus::LayoutRefused;
            return;
        }
    }
    if (!plan.GroupsMessage.empty()) {
        plan.Status = TPlanStatus::GroupsRefused;
        return;
    }
    const TValidityTable rules = BuildValidityTable(settings);
    const bool syllables = plan.Kind == TGenerationKind::Syllables;
    if (syllables)
        PlanSyllables(settings, rules, plan);
    else
        PlanPattern(settings, rules, plan);
    // Both planners report only through the status; without this return the next line would
    // overwrite their refusal with Ok.
    if (plan.Status == TPlanStatus::FormatRefused)
        return;
    plan.Status = TPlanStatus::Ok;
    // Only the maxima are asked for: the count (up to a second for the
    // longest patterns under every rule) waits for a generation.
    if (counting == TPlanCounting::Never)
        return;
    // Takes the table as a parameter because it is needed for more than the full rules: the
    // message for unmeetable rules receives it, and the search for the costliest rule counts with
    // one rule at a time.
    const auto count = [&](const TValidityTable& table) {
        return syllables ? CountValidSyllablePasswords(plan.Syllables, table)
                         : CountValidPatternPasswords(plan.Pattern, table);
    };
    // Reached for Now and WhenItDecides alike: a format has no cheap bound that could put the
    // count off, so anything but Never counts here.
    const TFormatCount counted = count(plan.FormatRules);
    plan.Counted = true;
    // A non-empty Uncountable is itself the text of the refusal. It is tested before Meetable,
    // whose value says something only about a count that was made.
    if (!counted.Uncountable.empty()) {
        plan.Status = TPlanStatus::FormatRefused;
        plan.FormatMessage = counted.Uncountable;
        return;
    }
    if (!counted.Meetable) {
        plan.Status = TPlanStatus::FormatUnmeetable;
        plan.FormatMessage = UnmeetableFormatMessage(plan.FormatRules, syllables ? "syllable password" : "pattern", count);
        return;
    }
    plan.Count.Meetable = true;
    plan.Count.ValidFraction = counted.ValidFraction;
    // A format's count gives one logarithm, the entropy of the passwords that pass, and it fills
    // both fields.
    plan.Count.ValidValuesLog2 = counted.EntropyBits;
    plan.Count.EntropyBits = counted.EntropyBits;
    plan.Status = TPlanStatus::Ok;
    // As for passwords of characters: rules that throw away nearly every
    // password would keep the source busy for nothing.
    const double odds = plan.FormatEntropyBits - counted.EntropyBits;
    // The difference of the two entropies is the logarithm of the draws needed per valid password:
    // 60 bits without rules and 50 with them give 10, worded as "one in 1,024". Comparing
    // logarithms avoids working with a very small share.
    if (odds > -std::log2(LeastValidFraction)) {
        plan.Status = TPlanStatus::FormatUnmeetable;
        plan.FormatMessage = std::string("The rules let through only about ") + OneIn(odds) +
                             (syllables ? " syllable passwords" : " passwords of the pattern");
        std::string costliest;
        // Starting from 0 with a strict comparison leaves out rules that cost nothing and keeps
        // the first of two equal ones. All rules together were just found meetable, so each one
        // alone is meetable too and its entropy can be used.
        double most = 0;
        for (const auto& [table, name] : RulesAlone(plan.FormatRules)) {
            const double alone = plan.FormatEntropyBits - count(table).EntropyBits;
            if (alone > most) {
                most = alone;
                costliest = name;
            }
        }
        if (!costliest.empty())
            plan.FormatMessage += ", and " + costliest + " costs most: on its own it lets through " + OneIn(most);
        plan.FormatMessage += "; please loosen the rules.";
    }
}

} // namespace

// The path to a plan for every kind. Passphrases leave before the required groups are read, so
// those rules play no part in them. GroupsMessage has to be set before PlanFormat, which refuses
// by it.
TGenerationPlan MakeGenerationPlan(const TKorimboSettings& settings, bool byLength, int askedTarget,
                                   TPlanCounting counting)
{
    TGenerationPlan plan;
    plan.ByLength = byLength;
    plan.AskedTarget = askedTarget;
    plan.Kind = SettingsKind(settings);
    if (plan.Kind == TGenerationKind::Passphrase) {
        PlanPassphrase(settings, plan);
        return plan;
    }
    // Groups that cannot be read would leave a rule of the user's unmet.
    plan.GroupsMessage = RequiredGroupsProblem(settings);
    if (plan.Format()) {
        PlanFormat(settings, counting, plan);
        return plan;
    }
    // The result is kept because an empty set has two causes that look alike after the filtering:
    // no set was selected, or everything in the selected ones was left out. The layouts are loaded
    // in between because the filtering uses them.
    const TCharsetStatus joined = BuildCharset(settings, plan.Charset);
    if (!NoLayoutsNamed(settings.SafeLayouts))
        plan.Layouts = LayoutSafetyFor(settings.SafeLayouts);
    RemoveExcludedAndRepeats(settings, plan);
    // The first condition that holds becomes the status, so causes come before their effects: a
    // refused layout list or unreadable groups are reported ahead of anything about the size of
    // the set. What remains is a set of 2 to MaxCharsetSize characters.
    if (plan.Layouts.Status != TLayoutSafetyStatus::Ok)
        plan.Status = TPlanStatus::LayoutRefused;
    else if (!plan.GroupsMessage.empty())
        plan.Status = TPlanStatus::GroupsRefused;
    else if (joined == TCharsetStatus::NoSetSelected)
        plan.Status = TPlanStatus::NoSetSelected;
    else if (plan.Charset.empty())
        plan.Status = TPlanStatus::NothingLeft;
    else if (plan.Charset.size() == 1)
        plan.Status = TPlanStatus::SingleCharacter;
    else if (plan.Charset.size() > MaxCharsetSize)
        plan.Status = TPlanStatus::TooLarge;
    else
        plan.Status = TPlanStatus::Ok;
    plan.MaxLength = MaxPasswordLength(plan.Charset);
    // Also set for refused plans, so there is always a range to show. The lower limit of 1 keeps
    // the range from ending below its own start when the set is too small, and matches what
    // ClampTarget does.
    plan.MaxTarget = byLength ? std::max(plan.MaxLength, 1) : MaxStrengthBits;
    plan.Target = ClampTarget(plan.Charset, byLength, askedTarget);
    // Only a usable set may reach PrepareGeneration, since its figures divide by the bits per
    // character. Refused plans keep a default Setup, so the message functions test the status or
    // the size of the set before they compute with it.
    if (plan.Usable()) {
        plan.Setup = PrepareGeneration(settings, plan.Charset, byLength, plan.Target);
        const TGenerationFigures& figures = plan.Setup.Figures;
        const TValidityTable& rules = plan.Setup.Validity;
        const bool newRules = UsesNewRules(settings, rules);
        bool count = counting == TPlanCounting::Now;
        // A bound that shows enough attempts pass leaves the count to later:
        // the request is neither unmeetable nor too unlikely.
        if (counting == TPlanCounting::WhenItDecides)
            count = RuleCountIsQuick(plan.Charset, figures, rules) ||
                    ValidFractionLowerBound(plan.Charset, figures, rules) < LeastValidFraction;
        // A plan that asks for no count still takes one that is already known, so Counted can be
        // true even with Never. Later functions therefore go by Counted and not by how the plan
        // was requested.
        if (count) {
            plan.Count = SharedRuleCount(plan.Charset, figures, rules);
            plan.Counted = true;
        } else if (const std::optional<TRuleCount> known = SharedRuleCountIfKnown(plan.Charset, figures, rules)) {
            plan.Count = *known;
            plan.Counted = true;
        }
        // The window refuses what it can tell from a count it has; for the
        // rest it asks its questions after every ten invalid passwords.
        if (plan.Counted && newRules) {
            // Meetable comes first because UnlikelyRulesMessage returns an empty text for
            // unmeetable rules too. Without new rules the status stays Ok even when the count is
            // bad; UnattendedRefusal looks at the count again for that case.
            if (!plan.Count.Meetable)
                plan.Status = TPlanStatus::Unmeetable;
            else if (!UnlikelyRulesMessage(plan).empty())
                plan.Status = TPlanStatus::TooUnlikely;
        }
    }
    return plan;
}

// For a plan left uncounted this may do the work that planning put off. The result is not stored
// in the plan, which is const.
TRuleCount PlanRuleCount(const TGenerationPlan& plan)
{
    if (plan.Counted)
        return plan.Count;
    return SharedRuleCount(plan.Charset, plan.Setup.Figures, plan.Setup.Validity);
}

// An empty result means that no count is at hand, not that the rules cannot be met.
std::optional<TRuleCount> PlanRuleCountIfKnown(const TGenerationPlan& plan)
{
    if (plan.Counted)
        return plan.Count;
    return SharedRuleCountIfKnown(plan.Charset, plan.Setup.Figures, plan.Setup.Validity);
}

// An empty text has two meanings here: the plan is fine, or the wording needs details that only
// the plan holds. Code that has the plan must use the other overload, or these refusals would show
// no text.
std::string_view PlanStatusMessage(TPlanStatus status)
{
    switch (status) {
    case TPlanStatus::Ok:
        return {};
    case TPlanStatus::NoSetSelected:
        return MsgNoCharsetSelected;
    case TPlanStatus::NothingLeft:
        return MsgNothingLeft;
    case TPlanStatus::SingleCharacter:
        return MsgSingleCharacterCharset;
    case TPlanStatus::TooLarge:
        return MsgCharsetTooLarge;
    case TPlanStatus::Unmeetable:
    case TPlanStatus::TooUnlikely:
        return {};
    case TPlanStatus::WordListRefused:
    case TPlanStatus::SeparatorRefused:
        return {};
    case TPlanStatus::WordsRunTogether:
        return PassphraseStatusMessage(TPassphraseStatus::NotPrefixFree);
    case TPlanStatus::LayoutRefused:
    case TPlanStatus::GroupsRefused:
    case TPlanStatus::FormatRefused:
    case TPlanStatus::FormatUnmeetable:
        return {};
    }
    return {};
}

// Texts stored during planning are returned as they are, while those for unmeetable and too
// unlikely rules are worked out anew on each call, the latter with a count for every rule in use.
// A status without a text of its own goes on to the overload above.
std::string PlanStatusMessage(const TGenerationPlan& plan)
{
    if (plan.Status == TPlanStatus::WordListRefused)
        return plan.WordListMessage;
    if (plan.Status == TPlanStatus::SeparatorRefused)
        return plan.SeparatorMessage;
    if (plan.Status == TPlanStatus::Unmeetable)
        return UnmeetableRulesMessage(plan);
    if (plan.Status == TPlanStatus::TooUnlikely)
        return UnlikelyRulesMessage(plan);
    if (plan.Status == TPlanStatus::LayoutRefused)
        return LayoutSafetyMessage(plan.Layouts);
    if (plan.Status == TPlanStatus::GroupsRefused)
        return plan.GroupsMessage;
    // With layouts involved the standard text would blame the exclusions alone, so this one also
    // names the layouts and offers other ways out.
    if (plan.Status == TPlanStatus::NothingLeft && !plan.LayoutLeftOut.empty())
        return "Every character of the selected character sets is excluded or typed apart by the keyboard layouts: "
               "please exclude fewer characters, select more sets or name other layouts";
    if (plan.Status == TPlanStatus::FormatRefused || plan.Status == TPlanStatus::FormatUnmeetable)
        return plan.FormatMessage;
    return std::string(PlanStatusMessage(plan.Status));
}

// Looks for the most precise reason first: a required set with no character left, then more
// characters asked for than fit, and only then a list of all the rules in use. It reads
// plan.Count, so it is meant for a plan that was counted.
std::string UnmeetableRulesMessage(const TGenerationPlan& plan)
{
    if (plan.Count.Meetable || plan.Charset.size() < 2)
        return {};
    const TValidityTable& rules = plan.Setup.Validity;
    // A required set of which no character is left.
    for (int set = 0; set < RuleSetCount; ++set) {
        if ((rules.Required >> set & 1u) == 0)
            continue;
        // Sets holds a mask for each character, with one bit per rule set the character belongs
        // to; the same bit number is used in Required.
        const bool present = std::any_of(plan.Charset.begin(), plan.Charset.end(), [&](char c) {
            return (rules.Sets[static_cast<unsigned char>(c)] >> set & 1u) != 0;
        });
        // The groups are numbered after the fixed sets, while GroupNames starts at 0, hence the
        // subtraction.
        if (!present && IsRequiredGroup(set))
            return "The required group " + rules.GroupNames[static_cast<std::size_t>(set - FixedRuleSetCount)] +
                   " asks for one of its characters, and the character set holds none of them (they are left "
                   "out or excluded).";
        if (!present)
            return "The rule that every selected character set occurs asks for " + FormatRuleName(rules, set) +
                   ", and the character set holds none (the set is empty or all of it is excluded).";
    }
    // More characters asked for than a password has. One character can meet
    // several groups, so with groups the fewest that meet them all count.
    const bool groups = (rules.Required >> FixedRuleSetCount) != 0;
    // Without groups the minimums are simply added: 6 upper case letters and 5 digits ask for 11
    // characters, which a length of 10 cannot hold.
    int asked = 0;
    if (groups) {
        asked = FewestCharactersForRules(rules, plan.Charset);
    } else {
        for (int set = 0; set < RuleSetCount; ++set)
            asked += rules.Minimum[static_cast<std::size_t>(set)];
    }
    // By strength the numeral of the largest value drawn is the longest.
    const std::size_t longest =
        plan.Setup.Figures.Length != 0
            ? plan.Setup.Figures.Length
            : std::max(plan.Setup.Figures.MinLength,
                       static_cast<std::size_t>(plan.Setup.Figures.RequestBits / plan.Setup.Figures.BitsPerChar) + 1);
    // By strength, longest comes from the number of digits of the largest value. With 64 bits
    // drawn and 64 characters of 6 bits each, 64 / 6 is cut to 10 and 1 added, giving 11. When the
    // division is exact the result is one too high, which can only skip this reason and fall
    // through to the general one.
    if (groups && static_cast<std::size_t>(asked) > longest)
        return "The minimums and the required groups take at least " + std::to_string(asked) +
               " characters, more than the " + std::to_string(longest) + " characters a password of this " +
               (plan.ByLength ? "length" : "strength") + " has.";
    if (static_cast<std::size_t>(asked) > longest)
        return "The minimum numbers of characters from each set add up to " + std::to_string(asked) +
               ", more than the " + std::to_string(longest) + " characters a password of this " +
               (plan.ByLength ? "length" : "strength") + " has.";
    std::string rulesInUse;
    // The mask keeps the bits of the fixed sets, so required groups alone do not bring in this
    // phrase. Each later phrase puts a comma before itself unless it is the first.
    if ((rules.Required & ((1u << FixedRuleSetCount) - 1)) != 0)
        rulesInUse += "the rule that every selected character set occurs";
    if (groups)
        rulesInUse += std::string(rulesInUse.empty() ? "" : ", ") + "the required groups";
    if (rules.NoStartEndInSpace)
        rulesInUse += std::string(rulesInUse.empty() ? "" : ", ") + "no space at the start or the end";
    if (rules.MaxConsecutive > 0)
        rulesInUse += std::string(rulesInUse.empty() ? "" : ", ") + "at most " +
                      std::to_string(rules.MaxConsecutive) + " of one character in a row";
    return "No password of this size can meet the rules (" + rulesInUse + ").";
}

namespace {

// One in 2^log2Odds, as a reader takes it in: a whole number while it is one
// a double holds exactly, a power of two beyond.
std::string OneIn(double log2Odds)
{
    // Below 2^50 the rounded value is still exact in a double. The commas go in from the right:
    // 2^20 is 1048576, which becomes 1048,576 and then 1,048,576; stopping at three digits avoids
    // a comma in front.
    if (log2Odds < 50) {
        const auto whole = static_cast<std::uint64_t>(std::llround(std::exp2(log2Odds)));
        std::string digits = std::to_string(whole);
        for (std::size_t at = digits.size(); at > 3; at -= 3)
            digits.insert(at - 3, ",");
        return "one in " + digits;
    }
    return "one in 2^" + std::to_string(static_cast<long long>(std::llround(log2Odds)));
}

// What one rule costs when it is the only one, with the phrase that names it and the advice that
// goes with it, both ready to be put into a message.
struct TRuleCost {
    std::string Rule;
    std::string Help;
    double Log2Odds = 0; ///< log2 of attempts per valid password with this rule alone
};

// Measured against RequestBits, the bits really drawn, and not against the target's Bits. With 64
// bits drawn and valid values worth 61, the result is 3, or one attempt in eight. Rounding may
// leave a tiny negative number, which is raised to 0.
double Log2Odds(const TRuleCount& count, const TGenerationFigures& figures)
{
    // From the logarithms: the share itself underflows for the rarest rules.
    return std::max(0.0, figures.RequestBits - count.ValidValuesLog2);
}

// Each rule in use on its own, counted as the plan counts them all.
std::vector<TRuleCost> RuleCosts(const TGenerationPlan& plan)
{
    const TValidityTable& rules = plan.Setup.Validity;
    const TGenerationFigures& figures = plan.Setup.Figures;
    std::vector<TRuleCost> costs;
    // Makes a full count for every rule in use, which is why UnlikelyRulesMessage calls this only
    // after the odds have turned out too bad.
    const auto cost = [&](const TValidityTable& alone) {
        const TRuleCount count = CountValidPasswords(plan.Charset, figures, alone);
        // A rule that is impossible on its own ranks above all others. OneIn rounds to an integer
        // and needs a finite value; that holds where the rules together are meetable, since each
        // of them alone then is too.
        return count.Meetable ? Log2Odds(count, figures) : HUGE_VAL;
    };
    for (int set = 0; set < RuleSetCount; ++set) {
        if ((rules.Required >> set & 1u) == 0)
            continue;
        // The advice leaves out a lower minimum for a required group, which has none to lower.
        costs.push_back({"the rule that asks for " + FormatRuleName(rules, set),
                         IsRequiredGroup(set) ? "a longer password or fewer other characters would help"
                                              : "a longer password, a lower minimum or fewer other characters would help",
                         cost(SetRuleAlone(rules, set))});
    }
    if (rules.MaxConsecutive > 0) {
        TValidityTable alone = WithoutRules(rules);
        alone.MaxConsecutive = rules.MaxConsecutive;
        costs.push_back({"at most " + std::to_string(rules.MaxConsecutive) + " of one character in a row",
                         "a shorter password, a larger character set or a longer run allowed would help",
                         cost(alone)});
    }
    if (rules.NoStartEndInSpace) {
        TValidityTable alone = WithoutRules(rules);
        alone.NoStartEndInSpace = true;
        costs.push_back({"no space at the start or the end", "a larger character set would help", cost(alone)});
    }
    return costs;
}

} // namespace

// An empty result also serves as the answer "likely enough", and MakeGenerationPlan uses it as
// such. Formats return empty as well, because their Charset is never filled; their own text is in
// FormatMessage.
std::string UnlikelyRulesMessage(const TGenerationPlan& plan)
{
    if (plan.Passphrase || !plan.Count.Meetable || plan.Charset.size() < 2)
        return {};
    const double odds = Log2Odds(plan.Count, plan.Setup.Figures);
    // A share exactly at LeastValidFraction still passes, in agreement with the >= in
    // UnattendedAttemptBound.
    if (odds <= -std::log2(LeastValidFraction))
        return {};
    std::string message = "The rules let through only about " + OneIn(odds) + " attempts";
    const std::vector<TRuleCost> costs = RuleCosts(plan);
    // Of equally costly rules the first is named. The list may be empty, and then the sentence
    // simply ends.
    const auto costliest = std::max_element(costs.begin(), costs.end(), [](const TRuleCost& a, const TRuleCost& b) {
        return a.Log2Odds < b.Log2Odds;
    });
    if (costliest != costs.end()) {
        message += ", and " + costliest->Rule + " costs most: on its own it lets through " +
                   OneIn(costliest->Log2Odds) + "; " + costliest->Help + ".";
    } else {
        message += ".";
    }
    return message;
}

std::string RepeatsNotice(const TGenerationPlan& plan)
{
    if (plan.RepeatsCountedOnce == 0)
        return {};
    // The number is that of the copies dropped, not of the characters concerned: "aaa" gives 2.
    return "The character set holds " + std::to_string(plan.RepeatsCountedOnce) + " repeated character" +
           (plan.RepeatsCountedOnce == 1 ? "" : "s") +
           "; each character is used once, so that every character is equally likely.";
}

std::string UnattendedRefusal(const TGenerationPlan& plan)
{
    // Stricter than the status. Rules that the window leaves to its questions keep the status Ok,
    // but are refused here when the count shows them impossible or too rare, as there is nobody to
    // answer a question.
    if (!plan.Usable())
        return PlanStatusMessage(plan);
    if (plan.Passphrase)
        return {};
    // Left uncounted, the plan was shown by a bound to be meetable and
    // likely enough.
    if (!plan.Counted)
        return {};
    if (!plan.Count.Meetable)
        return UnmeetableRulesMessage(plan);
    return UnlikelyRulesMessage(plan);
}

// Exact when the plan was counted, otherwise a bound that may lie below the true share. Callers
// may use it to be generous with attempts, but not to declare rules too rare.
double PlanValidFraction(const TGenerationPlan& plan)
{
    if (plan.Counted)
        return plan.Count.ValidFraction;
    return ValidFractionLowerBound(plan.Charset, plan.Setup.Figures, plan.Setup.Validity);
}

std::uint64_t UnattendedAttemptBound(const TGenerationPlan& plan)
{
    // (1 - p)^k <= exp(-p k)
    // A bound below the share only makes more attempts before giving up.
    const double validFraction = PlanValidFraction(plan);
    // Written as a negation so that NaN is caught along with shares that are too small or zero.
    // This also keeps the division below away from zero.
    if (!(validFraction >= LeastValidFraction))
        return 100;
    // Chosen so that exp(-p k) is at most 2^-64, the chance that every attempt fails although the
    // rules can be met. A share of 0.01 gives 44.36 / 0.01, rounded up to 4437 attempts; a share
    // of 0.5 gives 89 and is raised to 100.
    const double attempts = std::ceil(64.0 * std::log(2.0) / validFraction);
    return std::max<std::uint64_t>(100, static_cast<std::uint64_t>(attempts));
}

std::string LayoutNotice(const TKorimboSettings& settings, const TGenerationPlan& plan)
{
    // Formats give no notice: their planning does not fill this list in the plan. The settings
    // must be the ones the plan was made from, since the layouts are named from them.
    if (plan.LayoutLeftOut.empty())
        return {};
    std::string named;
    for (const char c : plan.LayoutLeftOut) {
        if (!named.empty())
            named += ' ';
        named += c;
    }
    return LayoutsTypeApart(settings, "these characters") + "; " +
           (plan.LayoutLeftOut.size() == 1 ? "it was" : "they were") + " left out: " + named;
}

double PlanPassphraseEntropy(const TGenerationPlan& plan)
{
    // The entropy of the words that will be drawn, which by strength can lie above the target.
    // Plans of other kinds and plans whose list was refused give 0.
    if (!plan.Passphrase || !plan.WordList)
        return 0;
    return PassphraseEntropy(*plan.WordList, plan.Recipe.Words, plan.Recipe.Case, plan.Recipe.AddDigit);
}

// Selections that leave too little to draw from are shown plainly, rules that cannot or hardly be
// met as a warning, and input that cannot be used as an error. A new status needs a case here and
// in PlanStatusMessage, or it falls through to no style and no text.
TPlanMessageStyle PlanMessageStyle(TPlanStatus status)
{
    switch (status) {
    case TPlanStatus::Ok:
        return TPlanMessageStyle::None;
    case TPlanStatus::NoSetSelected:
    case TPlanStatus::NothingLeft:
    case TPlanStatus::SingleCharacter:
        return TPlanMessageStyle::Plain;
    case TPlanStatus::Unmeetable:
    case TPlanStatus::TooUnlikely:
    case TPlanStatus::FormatUnmeetable:
        return TPlanMessageStyle::Warning;
    case TPlanStatus::TooLarge:
    case TPlanStatus::WordListRefused:
    case TPlanStatus::WordsRunTogether:
    case TPlanStatus::SeparatorRefused:
    case TPlanStatus::LayoutRefused:
    case TPlanStatus::GroupsRefused:
    case TPlanStatus::FormatRefused:
        return TPlanMessageStyle::Error;
    }
    return TPlanMessageStyle::None;
}

std::string TargetAdjustedNotice(const TGenerationPlan& plan)
{
    return TargetAdjustedNotice(plan, {});
}

// The typed text, when there is one, stands in for AskedTarget in the wording only; the decision
// rests on the plan. A length of 500 with a maximum of 99 reads "a length of 500 is outside 1 to
// 99 for this character set; using 99".
std::string TargetAdjustedNotice(const TGenerationPlan& plan, std::string_view typed)
{
    if (!plan.TargetAdjusted())
        return {};
    const std::string asked = typed.empty() ? std::to_string(plan.AskedTarget) : std::string(typed);
    const std::string range = "1 to " + std::to_string(plan.MaxTarget);
    const std::string used = "; using " + std::to_string(plan.Target);
    if (plan.Kind == TGenerationKind::Pattern)
        return {};
    if (plan.Kind == TGenerationKind::Syllables)
        return std::string(plan.ByLength ? "a length of " : "a strength of ") + asked + (plan.ByLength ? "" : " bits") +
               " is outside " + range + " for these syllables" + used;
    if (plan.ByLength && plan.Passphrase)
        return "a passphrase of " + asked + " words is outside " + range + " words" + used;
    if (plan.Passphrase)
        return "a strength of " + asked + " bits is outside " + range + " for this word list" + used;
    if (plan.ByLength)
        return "a length of " + asked + " is outside " + range + " for this character set" + used;
    return "a strength of " + asked + " bits is outside " + range + used;
}

std::vector<std::string_view> PasswordNotices(std::string_view password)
{
    // The views point to constant texts and not into the password, so they stay valid after it is
    // wiped. A password of one single space gets both warnings.
    std::vector<std::string_view> notices;
    if (!password.empty() && password.front() == ' ')
        notices.push_back(MsgStartsWithWhitespace);
    if (!password.empty() && password.back() == ' ')
        notices.push_back(MsgEndsWithWhitespace);
    return notices;
}

// Message texts break their lines with LF CR; here the CR after an LF is dropped, so "a\n\rb"
// becomes "a\nb" and a double break becomes two LFs. A CR anywhere else is kept, and the length
// test guards an LF at the very end.
std::string MessageForTerminal(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r')
            ++i;
    }
    return result;
}

namespace {

// ParseGenerationKind recognises only the kinds in this list, so a new kind has to be added both
// here and in GenerationKindName, or its saved name would not be read back.
constexpr TGenerationKind Kinds[] = {TGenerationKind::Characters, TGenerationKind::Passphrase,
                                     TGenerationKind::Syllables, TGenerationKind::Pattern};

} // namespace

std::string_view GenerationKindName(TGenerationKind kind)
{
    switch (kind) {
    case TGenerationKind::Characters: return "characters";
    case TGenerationKind::Passphrase: return "passphrase";
    case TGenerationKind::Syllables: return "syllables";
    case TGenerationKind::Pattern: return "pattern";
    }
    return "characters";
}

std::optional<TGenerationKind> ParseGenerationKind(std::string_view name)
{
    // The comparison is exact, including case, and uses the same names that SetSettingsKind
    // writes.
    for (const TGenerationKind kind : Kinds) {
        if (name == GenerationKindName(kind))
            return kind;
    }
    return std::nullopt;
}

TGenerationKind SettingsKind(const TKorimboSettings& settings)
{
    // "characters" is what a first start writes, and what the settings of
    // programs that know only PassphraseMode leave: that flag still decides.
    const std::optional<TGenerationKind> kind = ParseGenerationKind(settings.Kind);
    // A name that is not recognised is treated like "characters", and the flag decides. With
    // "pattern" the flag is ignored even when it is set; with "characters" and the flag set the
    // result is a passphrase.
    if (kind && *kind != TGenerationKind::Characters)
        return *kind;
    return settings.PassphraseMode ? TGenerationKind::Passphrase : TGenerationKind::Characters;
}

// Both fields are written together: a flag left over from a passphrase would make SettingsKind
// turn a chosen "characters" back into a passphrase.
void SetSettingsKind(TKorimboSettings& settings, TGenerationKind kind)
{
    settings.Kind = std::string(GenerationKindName(kind));
    settings.PassphraseMode = kind == TGenerationKind::Passphrase;
}

TGenerateOutcome GenerateFormatPassword(const TGenerationPlan& plan, std::string& password,
                                        const TGetRandomData& getRandomData)
{
    // The number of attempts is fixed beforehand, so the loop ends even when no draw passes. Any
    // kind but syllables is drawn as a pattern, so only a usable format plan may come here.
    const std::uint64_t attempts = UnattendedAttemptBound(plan);
    for (std::uint64_t attempt = 0; attempt < attempts; ++attempt) {
        const bool drawn = plan.Kind == TGenerationKind::Syllables
                               ? GenerateSyllablePassword(plan.Syllables, password, getRandomData)
                               : GeneratePatternPassword(plan.Pattern, password, getRandomData);
        if (!drawn)
            return TGenerateOutcome::NoRandomData;
        if (IsPasswordValid(plan.FormatRules, password))
            return TGenerateOutcome::Valid;
    }
    // The password doubles as the working buffer and still holds the last rejected draw, which
    // must not reach the caller. This differs from GenerateValidPassword, which keeps the last
    // invalid one.
    WipeString(password);
    password.clear();
    return TGenerateOutcome::Invalid;
}

namespace {

// The settings without the letters and digits a site's rules left out, so
// that a placeholder they emptied can be named as the site's doing rather
// than as the user's exclusions.
TKorimboSettings WithoutSiteExclusions(const TKorimboSettings& settings, const TPasswordRules& rules)
{
    // Every exclusion of a character the site forbids is lifted, including one the user made as
    // well, because the list does not tell them apart. Exclusions of characters the site allows
    // stay, as these can only be the user's.
    TKorimboSettings relaxed = settings;
    std::erase_if(relaxed.ExcludeCharacters, [&](char c) { return !rules.Allowed[static_cast<unsigned char>(c)]; });
    if (relaxed.PunctuationSet.empty())
        relaxed.PunctuationSet = std::string(DefaultPunctuationSet);
    return relaxed;
}

std::string SyllableSiteRulesRefusal(const TSyllableRecipe& recipe, const TPasswordRules& rules)
{
    const auto allowed = [&](char c) { return rules.Allowed[static_cast<unsigned char>(c)]; };
    // With a capital, a letter counts only if the site allows it in both cases. The arithmetic
    // turns b into B and holds for the letters a to z only.
    const auto usable = [&](std::string_view letters, bool capital) {
        return std::any_of(letters.begin(), letters.end(),
                           [&](char c) { return allowed(c) && (!capital || allowed(static_cast<char>(c - 'a' + 'A'))); });
    };
    if (!usable(recipe.Onsets, recipe.Capital) || !usable(recipe.Vowels, recipe.Capital)) {
        // If the same letters would do in lower case, the capital alone is at fault, and the
        // advice can say so.
        if (recipe.Capital && usable(recipe.Onsets, false) && usable(recipe.Vowels, false))
            return "The site's rules do not allow the syllables' letter in upper case: please turn it off.";
        return "The site's rules allow none of the consonants or none of the vowels the syllables are made of.";
    }
    if (recipe.Digit && std::none_of(recipe.Digits.begin(), recipe.Digits.end(), allowed))
        return "The site's rules do not allow the syllables' digit: please turn it off.";
    // The separator is fixed text, so every character of it must be allowed, whereas one allowed
    // digit is enough above. An empty separator passes.
    if (SyllableGroups(recipe) > 1 && !std::all_of(recipe.Separator.begin(), recipe.Separator.end(), allowed))
        return "The site's rules do not allow the separator of the syllables.";
    return {};
}

} // namespace

std::string FormatSiteRulesRefusal(const TGenerationPlan& plan, const TKorimboSettings& settings,
                                   const TPasswordRules& rules)
{
    // Returns the first conflict between the format and the site's rules, or an empty text when
    // there is none or the plan has a trouble of its own to report. Lengths come first, then the
    // characters the site asks for, then those it allows.
    if (!plan.Format())
        return {};
    // A format the site's exclusions left unusable is judged as it was
    // before them, where the rule that emptied it shows.
    TGenerationPlan relaxed;
    // Points to either the plan or relaxed, which is declared beside it so that it lives as long.
    // No count is made for the relaxed plan, as only its recipe is compared.
    const TGenerationPlan* judged = &plan;
    if (plan.Status == TPlanStatus::FormatRefused) {
        relaxed = MakeGenerationPlan(WithoutSiteExclusions(settings, rules), TPlanCounting::Never);
        judged = &relaxed;
    } else if (plan.Status != TPlanStatus::Ok && plan.Status != TPlanStatus::FormatUnmeetable) {
        return {};
    }
    // Still refused without the site's exclusions means that the site is not the cause, and the
    // plan's own message should stand. An unmeetable format is judged all the same, because its
    // recipe is complete.
    if (!judged->Usable() && judged->Status != TPlanStatus::FormatUnmeetable)
        return {};
    const bool syllables = judged->Kind == TGenerationKind::Syllables;
    const std::string what = syllables ? "the syllable passwords" : "the pattern";
    const std::string give = syllables ? " give" : " gives";
    // Each position of a pattern gives one character, so shortest and longest are equal there. The
    // two "can be as short" and "can be as long" refusals further down can therefore apply to
    // syllables only.
    const std::size_t shortest =
        syllables ? ShortestSyllablePassword(judged->Syllables) : judged->Pattern.Positions.size();
    const std::size_t longest = syllables ? LongestSyllablePassword(judged->Syllables) : judged->Pattern.Positions.size();
    const std::string cannot = "The site's rule '";
    if (rules.MinLength && longest < static_cast<std::size_t>(*rules.MinLength))
        return cannot + "minlength: " + std::to_string(*rules.MinLength) + "' cannot be met: " + what + give +
               " at most " + CharactersText(longest) + ".";
    if (rules.MaxLength && shortest > static_cast<std::size_t>(*rules.MaxLength))
        return cannot + "maxlength: " + std::to_string(*rules.MaxLength) + "' cannot be met: " + what + give +
               " at least " + CharactersText(shortest) + ".";
    // Syllables vary in length: every one of them must fit.
    if (rules.MinLength && shortest < static_cast<std::size_t>(*rules.MinLength))
        return cannot + "minlength: " + std::to_string(*rules.MinLength) + "' cannot be met: " + what +
               " can be as short as " + CharactersText(shortest) + ".";
    if (rules.MaxLength && longest > static_cast<std::size_t>(*rules.MaxLength))
        return cannot + "maxlength: " + std::to_string(*rules.MaxLength) + "' cannot be met: " + what +
               " can be as long as " + CharactersText(longest) + ".";
    const std::string chars = syllables ? SyllableCharacters(judged->Syllables) : PatternCharacters(judged->Pattern);
    for (const auto& rule : rules.Required) {
        const TCharacterClass& required = rule.first;
        // Only tells whether the format can produce a suitable character at all, not that each
        // password will hold one. The second part of the pair is the rule's text as the message
        // quotes it.
        if (std::none_of(chars.begin(), chars.end(), [&](char c) { return required[static_cast<unsigned char>(c)]; }))
            return cannot + rule.second + "' cannot be met: " + what + give + " no character it asks for.";
    }
    if (syllables)
        return SyllableSiteRulesRefusal(judged->Syllables, rules);
    const auto allowed = [&](char c) { return rules.Allowed[static_cast<unsigned char>(c)]; };
    for (const TPatternPosition& position : judged->Pattern.Positions) {
        // One allowed character per position is enough, since the others can be left out of its
        // set; a literal has just the one and so must be allowed itself.
        if (std::none_of(position.Chars.begin(), position.Chars.end(), allowed))
            return "The site's rules allow no character that the pattern puts at position " +
                   std::to_string(position.Source) + ".";
    }
    return {};
}
