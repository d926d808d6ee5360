// Feeds arbitrary rule texts, as sites publish them, to the password-rules
// parser and checks what generation relies on: a text gives rules or a
// reason, never both; the rules hang together; and settings made from them
// can only produce characters the rules allow, with room for each class the
// rules require, or are left untouched with a reason.
#include "CharConsts.h"
#include "PasswordRules.h"
#include "SettingsFixtures.h"

#include <cstdint>
#include <string>
#include <string_view>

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
    if (settings.TargetPasswordByLength) {
        Check(settings.PasswordLength >= rules.MinLength.value_or(1));
        Check(settings.PasswordLength <= rules.MaxLength.value_or(settings.PasswordLength));
    }
    return 0;
}
