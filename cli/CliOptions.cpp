#include "CliOptions.h"

#include "Passphrase.h"
#include "Validity.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace {

enum class TOptionId {
    Length, Strength, Upper, NoUpper, Lower, NoLower, Digits, NoDigits, Punctuation,
    NoPunctuation, Space, NoSpace, Rule, NoEdgeSpace, EdgeSpace, Count, Spoken, Entropy,
    Settings, Quiet, Help, Version, Passphrase, NoPassphrase, Words, WordList, Separator, Case,
    AddDigit, NoAddDigit, ExcludeSimilar, Exclude, MinUpper, MinLower, MinDigits,
    MinPunctuation, MaxConsecutive, Rules, Json,
};

enum class TArgument { None, Required, Optional };

struct TOptionDef {
    std::string_view Name;
    char Short; // 0 when there is no short form
    TArgument Argument;
    TOptionId Id;
};

constexpr std::array OptionTable{
    TOptionDef{"length", 'l', TArgument::Required, TOptionId::Length},
    TOptionDef{"strength", 's', TArgument::Required, TOptionId::Strength},
    TOptionDef{"upper", 0, TArgument::None, TOptionId::Upper},
    TOptionDef{"no-upper", 0, TArgument::None, TOptionId::NoUpper},
    TOptionDef{"lower", 0, TArgument::None, TOptionId::Lower},
    TOptionDef{"no-lower", 0, TArgument::None, TOptionId::NoLower},
    TOptionDef{"digits", 0, TArgument::None, TOptionId::Digits},
    TOptionDef{"no-digits", 0, TArgument::None, TOptionId::NoDigits},
    TOptionDef{"punctuation", 0, TArgument::Optional, TOptionId::Punctuation},
    TOptionDef{"no-punctuation", 0, TArgument::None, TOptionId::NoPunctuation},
    TOptionDef{"space", 0, TArgument::None, TOptionId::Space},
    TOptionDef{"no-space", 0, TArgument::None, TOptionId::NoSpace},
    TOptionDef{"rule", 0, TArgument::Required, TOptionId::Rule},
    TOptionDef{"no-edge-space", 0, TArgument::None, TOptionId::NoEdgeSpace},
    TOptionDef{"edge-space", 0, TArgument::None, TOptionId::EdgeSpace},
    TOptionDef{"exclude-similar", 0, TArgument::None, TOptionId::ExcludeSimilar},
    TOptionDef{"exclude", 0, TArgument::Required, TOptionId::Exclude},
    TOptionDef{"min-upper", 0, TArgument::Required, TOptionId::MinUpper},
    TOptionDef{"min-lower", 0, TArgument::Required, TOptionId::MinLower},
    TOptionDef{"min-digits", 0, TArgument::Required, TOptionId::MinDigits},
    TOptionDef{"min-punctuation", 0, TArgument::Required, TOptionId::MinPunctuation},
    TOptionDef{"max-consecutive", 0, TArgument::Required, TOptionId::MaxConsecutive},
    TOptionDef{"rules", 0, TArgument::Required, TOptionId::Rules},
    TOptionDef{"json", 0, TArgument::None, TOptionId::Json},
    TOptionDef{"count", 'n', TArgument::Required, TOptionId::Count},
    TOptionDef{"spoken", 0, TArgument::None, TOptionId::Spoken},
    TOptionDef{"entropy", 0, TArgument::None, TOptionId::Entropy},
    TOptionDef{"settings", 0, TArgument::Required, TOptionId::Settings},
    TOptionDef{"quiet", 'q', TArgument::None, TOptionId::Quiet},
    TOptionDef{"help", 'h', TArgument::None, TOptionId::Help},
    TOptionDef{"version", 0, TArgument::None, TOptionId::Version},
    TOptionDef{"passphrase", 0, TArgument::None, TOptionId::Passphrase},
    TOptionDef{"no-passphrase", 0, TArgument::None, TOptionId::NoPassphrase},
    TOptionDef{"words", 0, TArgument::Required, TOptionId::Words},
    TOptionDef{"wordlist", 0, TArgument::Required, TOptionId::WordList},
    TOptionDef{"separator", 0, TArgument::Required, TOptionId::Separator},
    TOptionDef{"case", 0, TArgument::Required, TOptionId::Case},
    TOptionDef{"add-digit", 0, TArgument::None, TOptionId::AddDigit},
    TOptionDef{"no-add-digit", 0, TArgument::None, TOptionId::NoAddDigit},
};

// A positive whole number in plain decimal. Values too large for the type
// saturate: the caller decides whether that means clamping or refusal.
bool ParsePositive(std::string_view text, std::uint64_t limit, std::uint64_t& value, bool& saturated)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = 0;
    saturated = false;
    for (char c : text) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (limit - digit) / 10) {
            value = limit;
            saturated = true;
            break;
        }
        value = value * 10 + digit;
    }
    return value != 0;
}

class TParser {
public:
    explicit TParser(const std::vector<std::string>& arguments) : FArguments(arguments) {}

    TCliParseResult Run()
    {
        TCliParseResult result;
        bool optionsEnded = false;
        for (FIndex = 0; FIndex < FArguments.size() && !FStopped; ++FIndex) {
            const std::string_view word = FArguments[FIndex];
            if (optionsEnded || word.size() < 2 || word[0] != '-') {
                return Fail("unexpected argument '" + std::string(word) + "'");
            }
            if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                if (!LongOption(word.substr(2)))
                    return FailWithCurrent();
            } else if (!ShortOptions(word.substr(1))) {
                return FailWithCurrent();
            }
        }
        if (FOptions.Length && FOptions.Strength && !FStopped)
            return Fail("options '--length' and '--strength' are alternatives: give only one of them");
        if (FOptions.Words && FOptions.Strength && !FStopped)
            return Fail("options '--words' and '--strength' are alternatives: give only one of them");
        if (FOptions.Words && FOptions.Length && !FStopped)
            return Fail("options '--words' and '--length' are alternatives: a passphrase counts words, "
                        "a password characters");
        if (FOptions.Words && FOptions.Passphrase == false && !FStopped)
            return Fail("option '--words' asks for a passphrase, and '--no-passphrase' for none");
        if (FOptions.Words)
            FOptions.Passphrase = true;
        result.Ok = true;
        result.Options = std::move(FOptions);
        return result;
    }

private:
    const std::vector<std::string>& FArguments;
    std::size_t FIndex = 0;
    TCliOptions FOptions;
    std::string FError;
    bool FStopped = false;

    TCliParseResult Fail(std::string error)
    {
        TCliParseResult result;
        result.Error = std::move(error);
        return result;
    }

    TCliParseResult FailWithCurrent() { return Fail(std::move(FError)); }

    bool LongOption(std::string_view body)
    {
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> inlineValue;
        if (equals != std::string_view::npos)
            inlineValue = body.substr(equals + 1);

        const TOptionDef* found = nullptr;
        int prefixMatches = 0;
        for (const TOptionDef& option : OptionTable) {
            if (option.Name == name) {
                found = &option;
                prefixMatches = 1;
                break;
            }
            if (!name.empty() && option.Name.starts_with(name)) {
                found = &option;
                ++prefixMatches;
            }
        }
        const std::string shown = "--" + std::string(name);
        if (prefixMatches == 0) {
            FError = "unrecognized option '" + shown + "'";
            return false;
        }
        if (prefixMatches > 1) {
            FError = "option '" + shown + "' is ambiguous";
            return false;
        }
        const std::string canonical = "--" + std::string(found->Name);
        std::optional<std::string_view> value;
        switch (found->Argument) {
        case TArgument::None:
            if (inlineValue) {
                FError = "option '" + canonical + "' doesn't allow an argument";
                return false;
            }
            break;
        case TArgument::Optional:
            value = inlineValue;
            break;
        case TArgument::Required:
            if (inlineValue) {
                value = inlineValue;
            } else if (FIndex + 1 < FArguments.size()) {
                value = FArguments[++FIndex];
            } else {
                FError = "option '" + canonical + "' requires an argument";
                return false;
            }
            break;
        }
        return Apply(*found, canonical, value);
    }

    bool ShortOptions(std::string_view letters)
    {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const auto option =
                std::find_if(OptionTable.begin(), OptionTable.end(),
                             [&](const TOptionDef& candidate) { return candidate.Short == letters[i]; });
            const std::string shown = std::string("-") + letters[i];
            if (option == OptionTable.end()) {
                FError = "invalid option '" + shown + "'";
                return false;
            }
            if (option->Argument == TArgument::None) {
                if (!Apply(*option, shown, std::nullopt))
                    return false;
                if (FStopped)
                    return true;
                continue;
            }
            std::string_view value;
            if (i + 1 < letters.size()) {
                value = letters.substr(i + 1);
            } else if (FIndex + 1 < FArguments.size()) {
                value = FArguments[++FIndex];
            } else {
                FError = "option '" + shown + "' requires an argument";
                return false;
            }
            return Apply(*option, shown, value);
        }
        return true;
    }

    bool Number(std::string_view shown, std::string_view what, std::string_view text, int& out)
    {
        std::uint64_t value = 0;
        bool saturated = false;
        if (!ParsePositive(text, INT_MAX, value, saturated)) {
            FError = "invalid " + std::string(what) + " '" + std::string(text) + "' for '" +
                     std::string(shown) + "': a whole number of 1 or more is needed";
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }

    // A count of 0 (only when `zero` is allowed) to MaxRuleCount.
    bool RuleCount(std::string_view shown, std::string_view text, bool zero, std::optional<int>& out)
    {
        const bool digits = !text.empty() && text.size() <= 3 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int value = digits ? std::stoi(std::string(text)) : -1;
        if (value < (zero ? 0 : 1) || value > MaxRuleCount) {
            FError = "invalid count '" + std::string(text) + "' for '" + std::string(shown) + "': a whole number of " +
                     (zero ? "0" : "1") + " to " + std::to_string(MaxRuleCount) + " is needed";
            return false;
        }
        out = value;
        return true;
    }

    bool Apply(const TOptionDef& option, std::string_view shown, std::optional<std::string_view> value)
    {
        switch (option.Id) {
        case TOptionId::ExcludeSimilar: FOptions.ExcludeLookAlike = true; return true;
        case TOptionId::Exclude: FOptions.ExcludeCharacters = std::string(*value); return true;
        case TOptionId::MinUpper: return RuleCount(shown, *value, false, FOptions.MinimumUppercase);
        case TOptionId::MinLower: return RuleCount(shown, *value, false, FOptions.MinimumLowercase);
        case TOptionId::MinDigits: return RuleCount(shown, *value, false, FOptions.MinimumNumbers);
        case TOptionId::MinPunctuation: return RuleCount(shown, *value, false, FOptions.MinimumPunctuation);
        case TOptionId::MaxConsecutive: return RuleCount(shown, *value, true, FOptions.MaximumConsecutive);
        case TOptionId::Rules: FOptions.Rules = std::string(*value); return true;
        case TOptionId::Json: FOptions.Json = true; return true;
        case TOptionId::Length: {
            int length = 0;
            if (!Number(shown, "length", *value, length))
                return false;
            FOptions.Length = length;
            return true;
        }
        case TOptionId::Strength: {
            int strength = 0;
            if (!Number(shown, "strength", *value, strength))
                return false;
            FOptions.Strength = strength;
            return true;
        }
        case TOptionId::Count: {
            std::uint64_t count = 0;
            bool saturated = false;
            if (!ParsePositive(*value, UINT64_MAX, count, saturated) || saturated) {
                FError = "invalid count '" + std::string(*value) + "' for '" + std::string(shown) +
                         "': a whole number of 1 or more is needed";
                return false;
            }
            FOptions.Count = count;
            return true;
        }
        case TOptionId::Upper: FOptions.UseUppercase = true; return true;
        case TOptionId::NoUpper: FOptions.UseUppercase = false; return true;
        case TOptionId::Lower: FOptions.UseLowercase = true; return true;
        case TOptionId::NoLower: FOptions.UseLowercase = false; return true;
        case TOptionId::Digits: FOptions.UseNumbers = true; return true;
        case TOptionId::NoDigits: FOptions.UseNumbers = false; return true;
        case TOptionId::Punctuation:
            FOptions.UsePunctuation = true;
            if (value)
                FOptions.PunctuationSet = std::string(*value);
            return true;
        case TOptionId::NoPunctuation: FOptions.UsePunctuation = false; return true;
        case TOptionId::Space: FOptions.UseSpace = true; return true;
        case TOptionId::NoSpace: FOptions.UseSpace = false; return true;
        case TOptionId::Rule:
            if (*value == "all") {
                FOptions.Rule = TCliRule::All;
            } else if (*value == "no-space") {
                FOptions.Rule = TCliRule::NoSpace;
            } else if (*value == "none") {
                FOptions.Rule = TCliRule::None;
            } else {
                FError = "invalid rule '" + std::string(*value) +
                         "' for '--rule': it is one of 'all', 'no-space' and 'none'";
                return false;
            }
            return true;
        case TOptionId::NoEdgeSpace: FOptions.NoStartEndInSpace = true; return true;
        case TOptionId::EdgeSpace: FOptions.NoStartEndInSpace = false; return true;
        case TOptionId::Spoken: FOptions.Spoken = true; return true;
        case TOptionId::Entropy: FOptions.Entropy = true; return true;
        case TOptionId::Quiet: FOptions.Quiet = true; return true;
        case TOptionId::Settings:
            if (value->empty()) {
                FError = "option '--settings' needs a file name";
                return false;
            }
            FOptions.SettingsFile = std::string(*value);
            return true;
        case TOptionId::Passphrase: FOptions.Passphrase = true; return true;
        case TOptionId::NoPassphrase: FOptions.Passphrase = false; return true;
        case TOptionId::Words: {
            int words = 0;
            if (!Number(shown, "number of words", *value, words))
                return false;
            FOptions.Words = words;
            return true;
        }
        case TOptionId::WordList:
            if (value->empty()) {
                FError = "option '--wordlist' needs 'eff-long', 'eff-short' or a file name";
                return false;
            }
            FOptions.WordList = std::string(*value);
            return true;
        case TOptionId::Separator: FOptions.Separator = std::string(*value); return true;
        case TOptionId::Case:
            if (!ParseWordCase(*value)) {
                FError = "invalid case '" + std::string(*value) +
                         "' for '--case': it is one of 'lower', 'title', 'upper' and 'random'";
                return false;
            }
            FOptions.WordCase = std::string(*value);
            return true;
        case TOptionId::AddDigit: FOptions.AddDigit = true; return true;
        case TOptionId::NoAddDigit: FOptions.AddDigit = false; return true;
        case TOptionId::Help: FOptions.Help = true; FStopped = true; return true;
        case TOptionId::Version: FOptions.Version = true; FStopped = true; return true;
        }
        return true;
    }
};

} // namespace

TCliParseResult ParseCliOptions(const std::vector<std::string>& arguments)
{
    return TParser(arguments).Run();
}
