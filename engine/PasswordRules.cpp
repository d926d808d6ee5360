#include "PasswordRules.h"

#include "CharConsts.h"
#include "GenerationPlan.h"
#include "Validity.h"
#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

constexpr std::string_view SpecialCharacters = "-~!@#$%^&*_+=`|(){}[:;\"'<>,.? ]";

TCharacterClass ClassOf(std::string_view characters)
{
    TCharacterClass result{};
    for (const char c : characters)
        result[static_cast<unsigned char>(c)] = true;
    return result;
}

TCharacterClass Printable()
{
    TCharacterClass result{};
    for (int c = ' '; c <= '~'; ++c)
        result[static_cast<std::size_t>(c)] = true;
    return result;
}

void Join(TCharacterClass& into, const TCharacterClass& from)
{
    for (std::size_t i = 0; i < into.size(); ++i)
        into[i] = into[i] || from[i];
}

bool Contains(const TCharacterClass& set, const TCharacterClass& part)
{
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (part[i] && !set[i])
            return false;
    }
    return true;
}

bool Any(const TCharacterClass& set)
{
    return std::any_of(set.begin(), set.end(), [](bool b) { return b; });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Splits at `separator` outside [ ] classes.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inClass && c == '[') {
            inClass = true;
        } else if (inClass && c == ']') {
            // A ] ends the class when what follows ends the value: "[]abc]"
            // is not, "[-]" and "[abc]]" are.
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == ' ')
                ++next;
            if (next == text.size() || text[next] == ',' || text[next] == ';')
                inClass = false;
        } else if (!inClass && c == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool ParseCount(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoi(std::string(text));
    return true;
}

std::string Quoted(std::string_view rule)
{
    return "'" + EchoedText(rule) + "'";
}

// The characters of a [...] class, typed as UTF-8 (a byte that begins no
// UTF-8 is taken as the Latin-1 character it is). A password holds Latin-1
// characters that can be seen: others are left out, each named once in
// `leftOut`.
TCharacterClass ClassOfTyped(std::string_view characters, std::string& leftOut)
{
    TCharacterClass result{};
    for (std::size_t at = 0; at < characters.size();) {
        const TUtf8Char decoded = DecodeUtf8(characters.substr(at));
        const std::size_t length = decoded.Length != 0 ? decoded.Length : 1;
        const std::uint32_t code = decoded.Length != 0 ? decoded.Code : static_cast<unsigned char>(characters[at]);
        if (code <= 0xFF && !IsControlCode(code)) {
            result[code] = true;
        } else {
            const std::string shown = EchoedText(characters.substr(at, length));
            if (leftOut.find(shown) == std::string::npos)
                leftOut += (leftOut.empty() ? "" : " ") + shown;
        }
        at += length;
    }
    return result;
}

// Joins the classes of a list ("lower, upper, [-!]") into `joined`. The
// characters of a [...] class are UTF-8 when `typed` (a byte that begins no
// UTF-8 taken as its Latin-1 character, and those a password cannot hold
// named in `leftOut`), otherwise the single bytes of the settings file.
// Empty on success, otherwise what is wrong, to follow the list's name.
std::string JoinClasses(std::string_view list, bool typed, TCharacterClass& joined, std::string& leftOut)
{
    for (const std::string_view item : Split(list, ',')) {
        const std::string_view cls = Trim(item);
        if (cls.size() >= 2 && cls.front() == '[' && cls.back() == ']') {
            const std::string_view characters = cls.substr(1, cls.size() - 2);
            if (characters.empty())
                return " has an empty class []";
            Join(joined, typed ? ClassOfTyped(characters, leftOut) : ClassOf(characters));
            continue;
        }
        const std::string id = Lower(cls);
        if (id == "upper")
            Join(joined, ClassOf(UppercaseSet));
        else if (id == "lower")
            Join(joined, ClassOf(LowercaseSet));
        else if (id == "digit")
            Join(joined, ClassOf(NumbersSet));
        else if (id == "special")
            Join(joined, ClassOf(SpecialCharacters));
        else if (id == "ascii-printable" || id == "unicode")
            Join(joined, Printable());
        else
            return " names the unknown class " + Quoted(cls) +
                   " (known: upper, lower, digit, special, ascii-printable, unicode, [characters])";
    }
    return {};
}

// The set's characters in the order they are listed in `order`, then the
// rest in byte order.
std::string InOrder(const TCharacterClass& set, std::string_view order)
{
    std::string result;
    TCharacterClass taken{};
    for (const char c : order) {
        if (set[static_cast<unsigned char>(c)] && !taken[static_cast<unsigned char>(c)]) {
            result += c;
            taken[static_cast<unsigned char>(c)] = true;
        }
    }
    for (int c = 0; c < 256; ++c) {
        if (set[static_cast<std::size_t>(c)] && !taken[static_cast<std::size_t>(c)])
            result += static_cast<char>(c);
    }
    return result;
}

} // namespace

TPasswordRulesParse ParsePasswordRules(std::string_view text)
{
    TPasswordRulesParse result;
    const auto fail = [&result](std::string error) {
        result.Error = std::move(error);
        result.Ok = false;
        return result;
    };
    TPasswordRules& rules = result.Rules;
    bool anyRule = false;
    bool anyClass = false;
    for (const std::string_view part : Split(text, ';')) {
        const std::string_view rule = Trim(part);
        if (rule.empty())
            continue;
        anyRule = true;
        const std::size_t colon = rule.find(':');
        if (colon == std::string_view::npos)
            return fail("the rule " + Quoted(rule) + " has no ':' between its name and its value");
        const std::string name = Lower(Trim(rule.substr(0, colon)));
        const std::string_view value = Trim(rule.substr(colon + 1));
        if (name == "minlength" || name == "maxlength" || name == "max-consecutive") {
            int number = 0;
            if (!ParseCount(value, number))
                return fail("the rule " + Quoted(rule) + " needs a whole number");
            if (name == "minlength") {
                rules.MinLength = std::max(rules.MinLength.value_or(0), number);
            } else if (name == "maxlength") {
                if (number == 0)
                    return fail("the rule " + Quoted(rule) + " allows no password at all");
                rules.MaxLength = std::min(rules.MaxLength.value_or(INT_MAX), number);
            } else {
                if (number == 0)
                    return fail("the rule " + Quoted(rule) + " allows no character at all");
                rules.MaxConsecutive = std::min(rules.MaxConsecutive.value_or(INT_MAX), number);
            }
        } else if (name == "required" || name == "allowed") {
            TCharacterClass joined{};
            if (const std::string problem = JoinClasses(value, true, joined, rules.LeftOut); !problem.empty())
                return fail("the rule " + Quoted(rule) + problem);
            // A class left empty still narrows what may occur: to nothing.
            anyClass = true;
            if (!Any(joined)) {
                if (name == "required")
                    return fail("the rule " + Quoted(rule) +
                                " asks for characters of which a password here can hold none (" +
                                rules.LeftOut + ")");
                continue;
            }
            Join(rules.Allowed, joined);
            if (name == "required")
                rules.Required.emplace_back(joined, std::string(rule));
        } else {
            return fail("the rule " + Quoted(rule) + " is unknown" +
                        " (known: minlength, maxlength, max-consecutive, required, allowed)");
        }
    }
    if (!anyRule)
        return fail("the rules are empty");
    if (rules.MinLength && rules.MaxLength && *rules.MinLength > *rules.MaxLength)
        return fail("the rules 'minlength: " + std::to_string(*rules.MinLength) + "' and 'maxlength: " +
                    std::to_string(*rules.MaxLength) + "' contradict each other");
    if (!anyClass)
        rules.Allowed = Printable();
    result.Ok = true;
    return result;
}

namespace {

// Why a length above or at the rules' minlength was chosen.
std::string MinLengthReason(bool strengthNeedsMore, int bits, int minLength)
{
    return strengthNeedsMore ? "the length " + std::to_string(bits) + " bits need, above the rules' minlength of " +
                                   std::to_string(minLength)
                             : "the rules' minlength, which reaches the " + std::to_string(bits) + " bits asked for";
}

// Syllable passwords vary in length with their syllables, and a length
// target only sets their shortest: the rules' length is met by the count of
// syllables whose every password fits, the most that do under a maxlength,
// otherwise the fewest that reach both the minlength and the strength. When
// none fits, the length is left to the refusal that names the rule.
void SyllableLengthForRules(const TPasswordRules& rules, TKorimboSettings& settings, std::string* lengthReason)
{
    TKorimboSettings byStrength = settings;
    byStrength.TargetPasswordByLength = false;
    const TGenerationPlan plan = MakeGenerationPlan(byStrength, TPlanCounting::Never);
    if (!plan.Usable())
        return;
    TSyllableRecipe recipe = plan.Syllables;
    const int needed = recipe.Syllables;
    std::string reason;
    if (rules.MaxLength) {
        int most = 0;
        for (recipe.Syllables = MinSyllables; recipe.Syllables <= MaxSyllables; ++recipe.Syllables) {
            if (LongestSyllablePassword(recipe) > static_cast<std::size_t>(*rules.MaxLength))
                break;
            most = recipe.Syllables;
        }
        if (most == 0)
            return;
        recipe.Syllables = most;
        reason = "the most syllables the rules allow (maxlength: " + std::to_string(*rules.MaxLength) + ")";
    } else {
        const int shortest = SyllablesForLength(recipe, *rules.MinLength);
        recipe.Syllables = std::max(shortest, needed);
        reason = MinLengthReason(needed > shortest, plan.Target, *rules.MinLength);
    }
    settings.PasswordLength = static_cast<std::int32_t>(ShortestSyllablePassword(recipe));
    if (lengthReason != nullptr)
        *lengthReason = reason;
}

} // namespace

std::string ApplyPasswordRules(const TPasswordRules& rules, std::optional<int> length, TKorimboSettings& settings,
                               std::string* lengthReason)
{
    TKorimboSettings result = settings;
    const TCharacterClass upper = ClassOf(UppercaseSet), lower = ClassOf(LowercaseSet),
                          digits = ClassOf(NumbersSet);

    // Required rules of exactly one of the fixed sets, or of its own
    // characters holding no whole fixed set, may be met by the usage rule; a
    // union that holds a fixed set ("lower, upper", "digit, special") can
    // only be a group of its own.
    bool needUpper = false, needLower = false, needDigit = false, unions = false;
    std::vector<TCharacterClass> customs;
    for (const auto& required : rules.Required) {
        const TCharacterClass& set = required.first;
        if (set == upper)
            needUpper = true;
        else if (set == lower)
            needLower = true;
        else if (set == digits)
            needDigit = true;
        else if (Contains(set, upper) || Contains(set, lower) || Contains(set, digits))
            unions = true;
        else if (std::find(customs.begin(), customs.end(), set) == customs.end())
            customs.push_back(set);
    }

    // The target: a length within the rules.
    const int shortest = std::max(rules.MinLength.value_or(1), 1);
    const int longest = rules.MaxLength.value_or(INT_MAX);
    if (length && (*length < shortest || *length > longest))
        return "the length of " + std::to_string(*length) + " is outside what the rules allow (" +
               std::to_string(shortest) + " to " + (longest == INT_MAX ? "any" : std::to_string(longest)) + ")";
    // Without a length asked for, the strongest the rules allow: their
    // longest, or with only a shortest the longer of it and the length the
    // strength target needs (worked out once the set is known, below).
    if (length || rules.MinLength || rules.MaxLength) {
        result.TargetPasswordByLength = true;
        result.PasswordLength = length ? *length : rules.MaxLength ? longest : shortest;
    }

    const auto anyOf = [&rules](const TCharacterClass& set) {
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (set[i] && rules.Allowed[i])
                return true;
        }
        return false;
    };
    result.UseUppercase = anyOf(upper);
    result.UseLowercase = anyOf(lower);
    result.UseNumbers = anyOf(digits);
    std::string excluded;
    for (const std::string_view set : {UppercaseSet, LowercaseSet, NumbersSet}) {
        for (const char c : set) {
            if (!rules.Allowed[static_cast<unsigned char>(c)])
                excluded += c;
        }
    }

    // The punctuation set: what is allowed besides letters, digits and the
    // space (which is used only when a rule asks for it in a class of its
    // own choosing).
    TCharacterClass punctuation = rules.Allowed;
    for (int c = 0; c < 256; ++c) {
        if (upper[static_cast<std::size_t>(c)] || lower[static_cast<std::size_t>(c)] ||
            digits[static_cast<std::size_t>(c)])
            punctuation[static_cast<std::size_t>(c)] = false;
    }
    punctuation[' '] = std::any_of(customs.begin(), customs.end(), [](const TCharacterClass& custom) {
        return custom[' '];
    });
    result.PunctuationSet = InOrder(punctuation, DefaultPunctuationSet);
    result.UsePunctuation = Any(punctuation);
    result.UseSpace = false;
    if (punctuation[' '])
        result.NoStartEndInSpace = true;

    // What passwords are then made of, said in the rules' own terms rather
    // than as a character set the user never chose.
    TCharacterClass made = punctuation;
    for (int c = 0; c < 256; ++c) {
        if ((upper[static_cast<std::size_t>(c)] || lower[static_cast<std::size_t>(c)] ||
             digits[static_cast<std::size_t>(c)]) &&
            rules.Allowed[static_cast<std::size_t>(c)])
            made[static_cast<std::size_t>(c)] = true;
    }
    const bool spaceUsed = made[' '];
    made[' '] = false;
    const std::string characters = InOrder(made, "");
    if (characters.empty())
        return rules.Allowed[' '] ? "they allow no character but the space, which a password uses only beside others"
                                  : "they allow no character a password can hold";
    if (characters.size() == 1 && !spaceUsed)
        return "they allow only the character '" + EchoedText(Latin1ToUtf8(characters)) +
               "', and a password of one character repeated is no password";
    made[' '] = spaceUsed;

    // The usage rule asks for one of every selected set: it says what the
    // rules say when each selected set is one they require (the punctuation
    // set being the one class of its own characters), and then it is what
    // the rules become, as the options dialog shows it. Otherwise each
    // required class is a group of its own, and the sets only allowed are
    // not asked for.
    const bool usageRuleSays = !unions && needUpper == result.UseUppercase && needLower == result.UseLowercase &&
                               needDigit == result.UseNumbers &&
                               (customs.empty() ? !result.UsePunctuation
                                                : customs.size() == 1 && customs.front() == punctuation);
    result.ForceCharFromEachSelectedCharSet = false;
    result.ForceCharFromEachSelectedCharSetNotSpace = !rules.Required.empty() && usageRuleSays;
    result.RequiredGroups.clear();
    if (!usageRuleSays) {
        // A group that holds every character a password is made of is met
        // by every password, and one that holds another group is met with
        // it: neither needs checking.
        std::vector<const std::pair<TCharacterClass, std::string>*> groups;
        for (const auto& required : rules.Required) {
            if (!Contains(required.first, made))
                groups.push_back(&required);
        }
        std::vector<TCharacterClass> kept;
        const std::pair<TCharacterClass, std::string>* beyond = nullptr;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const TCharacterClass& group = groups[i]->first;
            bool implied = false;
            for (std::size_t j = 0; j < groups.size() && !implied; ++j) {
                const TCharacterClass& other = groups[j]->first;
                // Of two equal groups the first is kept.
                implied = j != i && Contains(group, other) && (other != group || j < i);
            }
            if (implied)
                continue;
            if (kept.size() == MaxRequiredGroups)
                beyond = groups[i];
            kept.push_back(group);
        }
        if (beyond != nullptr)
            return "the rule " + Quoted(beyond->second) + " is one required class too many: at most " +
                   std::to_string(MaxRequiredGroups) + " can be followed, not counting those another one implies";
        result.RequiredGroups = RequiredGroupsText(kept);
    }
    // The user's own exclusions stay; the rules' join them.
    for (const char c : excluded) {
        if (result.ExcludeCharacters.find(c) == std::string::npos)
            result.ExcludeCharacters += c;
    }
    if (rules.MaxConsecutive)
        result.MaximumConsecutive = *rules.MaxConsecutive;

    // A passphrase counts words and a pattern gives its own length: the
    // length the rules set is kept for later, and no reason is given for it.
    // Syllables are measured by their own count of syllables.
    const TGenerationKind kind = SettingsKind(result);
    const bool lengthApplies = kind == TGenerationKind::Characters || kind == TGenerationKind::Syllables;
    if (kind == TGenerationKind::Syllables && !length && (rules.MinLength || rules.MaxLength)) {
        SyllableLengthForRules(rules, result, lengthReason);
    } else if (!length && rules.MinLength && !rules.MaxLength) {
        TKorimboSettings byStrength = result;
        byStrength.TargetPasswordByLength = false;
        const TGenerationPlan plan = MakeGenerationPlan(byStrength);
        const bool measured = kind == TGenerationKind::Characters && plan.Charset.size() >= 2 &&
                              plan.Charset.size() <= MaxCharsetSize;
        const int needed =
            measured ? static_cast<int>(GenerationFigures(plan.Charset, false, plan.Target).MinLength) : 0;
        result.PasswordLength = std::max(shortest, needed);
        if (lengthReason != nullptr && lengthApplies) {
            if (!measured)
                *lengthReason = "the rules' minlength";
            else
                *lengthReason = MinLengthReason(needed > shortest, plan.Target, shortest);
        }
    } else if (!length && rules.MaxLength && lengthReason != nullptr && lengthApplies) {
        *lengthReason = "the longest the rules allow (maxlength: " + std::to_string(longest) + ")";
    }
    settings = std::move(result);
    return {};
}

std::string ApplyPasswordRules(std::string_view text, std::optional<int> length, TKorimboSettings& settings,
                               std::string* notice, std::string* lengthReason)
{
    const TPasswordRulesParse parsed = ParsePasswordRules(text);
    if (!parsed.Ok)
        return parsed.Error;
    std::string problem = ApplyPasswordRules(parsed.Rules, length, settings, lengthReason);
    if (notice != nullptr)
        *notice = problem.empty() ? PasswordRulesNotice(parsed.Rules) : std::string();
    return problem;
}

std::string PasswordRulesNotice(const TPasswordRules& rules)
{
    if (rules.LeftOut.empty())
        return {};
    return "the site rules name characters a password here cannot hold, left out: " + rules.LeftOut;
}

TRequiredGroupsParse ParseRequiredGroups(std::string_view stored)
{
    TRequiredGroupsParse result;
    std::string unused;
    for (const std::string_view part : Split(stored, ';')) {
        const std::string_view group = Trim(part);
        if (group.empty())
            continue;
        TCharacterClass joined{};
        if (const std::string problem = JoinClasses(group, false, joined, unused); !problem.empty()) {
            result.Error = "the group " + Quoted(group) + problem;
            result.Groups.clear();
            return result;
        }
        result.Groups.push_back(joined);
    }
    result.Ok = true;
    return result;
}

std::string RequiredGroupText(const TCharacterClass& group)
{
    std::string text;
    TCharacterClass rest = group;
    const auto take = [&](std::string_view name, const TCharacterClass& whole) {
        if (!Contains(group, whole))
            return;
        text += (text.empty() ? "" : ", ") + std::string(name);
        for (std::size_t c = 0; c < rest.size(); ++c)
            rest[c] = rest[c] && !whole[c];
    };
    if (Contains(group, Printable())) {
        take("ascii-printable", Printable());
    } else {
        take("lower", ClassOf(LowercaseSet));
        take("upper", ClassOf(UppercaseSet));
        take("digit", ClassOf(NumbersSet));
        take("special", ClassOf(SpecialCharacters));
    }
    if (Any(rest)) {
        // A ']' ends a class only where the list goes on after it: last of
        // all, it is followed by the closing one.
        std::string characters = InOrder(rest, "");
        if (const std::size_t bracket = characters.find(']'); bracket != std::string::npos) {
            characters.erase(bracket, 1);
            characters += ']';
        }
        text += (text.empty() ? "[" : ", [") + characters + "]";
    }
    return text;
}

std::string RequiredGroupsText(const std::vector<TCharacterClass>& groups)
{
    std::string text;
    for (const TCharacterClass& group : groups)
        text += (text.empty() ? "" : "; ") + RequiredGroupText(group);
    return text;
}

std::string RequiredGroupsProblem(const TKorimboSettings& settings)
{
    if (settings.RequiredGroups.empty())
        return {};
    const TRequiredGroupsParse parsed = ParseRequiredGroups(settings.RequiredGroups);
    if (!parsed.Ok)
        return "The required groups cannot be read: " + parsed.Error + ".";
    if (parsed.Groups.size() > MaxRequiredGroups)
        return "The required groups are " + std::to_string(parsed.Groups.size()) + ", more than the " +
               std::to_string(MaxRequiredGroups) + " a password's rules can hold.";
    return {};
}
