// Feeds arbitrary rule texts, as sites publish them, to the password-rules
// parser and checks what generation relies on: a text gives rules or a
// reason, never both; the rules hang together; and settings made from them
// can only produce characters the rules allow, with room for each class the
// rules require and a set they ask for within each one, or are left
// untouched with a reason.
#include "CharConsts.h"
#include "PasswordRules.h"
#include "SettingsFixtures.h"
#include "Validity.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Every character that settings without look-alike exclusion can put in a
// password.
TCharacterClass Producible(const TKorimboSettings& settings)
{
    TCharacterClass producible{};
    const auto add = [&](bool use, std::string_view set) {
        if (use)
            for (const char c : set)
                producible[static_cast<unsigned char>(c)] = true;
    };
    add(settings.UseUppercase, UppercaseSet);
    add(settings.UseLowercase, LowercaseSet);
    add(settings.UseNumbers, NumbersSet);
    add(settings.UsePunctuation, settings.PunctuationSet);
    add(settings.UseSpace, SpaceSet);
    for (const char c : settings.ExcludeCharacters)
        producible[static_cast<unsigned char>(c)] = false;
    return producible;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TPasswordRulesParse parsed = ParsePasswordRules(text);
    Check(parsed.Ok == parsed.Error.empty());
    if (!parsed.Ok)
        return 0;

    const TPasswordRules& rules = parsed.Rules;
    if (rules.MinLength && rules.MaxLength)
        Check(*rules.MinLength <= *rules.MaxLength);
    for (const auto& [required, name] : rules.Required)
        for (std::size_t c = 0; c < required.size(); ++c)
            Check(!required[c] || rules.Allowed[c]);

    const TKorimboSettings before = SettingsFromMissingFile();
    TKorimboSettings settings = before;
    if (!ApplyPasswordRules(rules, std::nullopt, settings).empty()) {
        Check(settings == before);
        return 0;
    }
    const TCharacterClass producible = Producible(settings);
    for (std::size_t c = 0; c < producible.size(); ++c)
        Check(!producible[c] || rules.Allowed[c]);
    for (const auto& [required, name] : rules.Required) {
        bool room = false;
        for (std::size_t c = 0; c < required.size(); ++c)
            room = room || (required[c] && producible[c]);
        Check(room);
    }

    // Every password the settings accept holds a character of each required
    // class: some set the settings ask one character of, as far as it can
    // occur, lies within the class (every password holds one of all that
    // can occur).
    const TRequiredGroupsParse groups = ParseRequiredGroups(settings.RequiredGroups);
    Check(groups.Ok && groups.Groups.size() <= MaxRequiredGroups);
    std::vector<TCharacterClass> asked{producible};
    const auto within = [&](TCharacterClass set) {
        for (std::size_t c = 0; c < set.size(); ++c)
            set[c] = set[c] && producible[c];
        asked.push_back(set);
    };
    for (const TCharacterClass& group : groups.Groups)
        within(group);
    if (settings.ForceCharFromEachSelectedCharSetNotSpace) {
        const std::pair<bool, std::string_view> sets[] = {{settings.UseUppercase, UppercaseSet},
                                                          {settings.UseLowercase, LowercaseSet},
                                                          {settings.UseNumbers, NumbersSet},
                                                          {settings.UsePunctuation, settings.PunctuationSet}};
        for (const auto& [use, set] : sets) {
            TCharacterClass members{};
            for (const char c : set)
                members[static_cast<unsigned char>(c)] = use;
            if (use)
                within(members);
        }
    }
    for (const auto& [required, name] : rules.Required) {
        bool met = false;
        for (const TCharacterClass& set : asked) {
            bool any = false, inside = true;
            for (std::size_t c = 0; c < set.size(); ++c) {
                any = any || set[c];
                inside = inside && (!set[c] || required[c]);
            }
            met = met || (any && inside);
        }
        Check(met);
    }
    if (settings.TargetPasswordByLength) {
        Check(settings.PasswordLength >= rules.MinLength.value_or(1));
        Check(settings.PasswordLength <= rules.MaxLength.value_or(settings.PasswordLength));
    }
    return 0;
}
