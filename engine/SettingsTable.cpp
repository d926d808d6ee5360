#include "SettingsTable.h"

#include "CharConsts.h"
#include "Dice.h"
#include "Charset.h"
#include "Overloaded.h"
#include "Passphrase.h"
#include "Syllables.h"
#include "SettingValues.h"
#include "Validity.h"

#include <algorithm>
#include <array>

namespace {

using S = TKorimboSettings;

constexpr TSettingRow Flag(std::string_view section, std::string_view key, bool S::*field, bool byDefault)
{
    return {.Section = section, .Key = key, .Field = field, .Default = byDefault ? 1 : 0};
}

constexpr TSettingRow Number(std::string_view section, std::string_view key, std::int32_t S::*field,
                             std::int32_t byDefault, std::int32_t minimum, std::int32_t maximum,
                             TOutOfRange outOfRange = TOutOfRange::Clamped)
{
    return {.Section = section, .Key = key, .Field = field, .Default = byDefault, .Minimum = minimum,
            .Maximum = maximum, .OutOfRange = outOfRange};
}

constexpr TSettingRow Text(std::string_view section, std::string_view key, std::string S::*field,
                           std::string_view byDefault, TOutOfRange outOfRange = TOutOfRange::None)
{
    return {.Section = section, .Key = key, .Field = field, .DefaultText = byDefault, .OutOfRange = outOfRange};
}

constexpr TSettingRow WindowOnly(TSettingRow row)
{
    row.UsedByCli = false;
    return row;
}

// The order is the order of the file: a new setting goes at the end of its
// section, so that files written before keep their lines where they were.
constexpr std::array Rows{
    WindowOnly(Flag(SectionOptions, KeyCopyToClipboard, &S::CopyToClipboard, true)),
    WindowOnly(Flag(SectionOptions, KeyWarnCopiedToClipboard, &S::WarnCopiedToClipboard, true)),
    Flag(SectionOptions, KeyNoStartEndInSpace, &S::NoStartEndInSpace, false),
    WindowOnly(Number(SectionOptions, KeyClearClipboardSeconds, &S::ClearClipboardSeconds,
                      DefaultClearClipboardSeconds, 0, MaxClearClipboardSeconds, TOutOfRange::NegativeIsDefault)),
    // Characters a group of the large view; 0 (and 1) for no groups.
    WindowOnly(Number(SectionOptions, KeyViewGroupSize, &S::ViewGroupSize, DefaultViewGroupSize, 0, MaxViewGroupSize,
                      TOutOfRange::Clamped)),

    Flag(SectionCharacterSets, KeyUseUppercase, &S::UseUppercase, true),
    Flag(SectionCharacterSets, KeyUseLowercase, &S::UseLowercase, true),
    Flag(SectionCharacterSets, KeyUseNumbers, &S::UseNumbers, true),
    Flag(SectionCharacterSets, KeyUsePunctuation, &S::UsePunctuation, true),
    Flag(SectionCharacterSets, KeyUseSpace, &S::UseSpace, true),
    // Control characters in it are left out when it is read.
    Text(SectionCharacterSets, KeyPunctuationSet, &S::PunctuationSet, DefaultPunctuationSet),
    // Of the two usage rules, the first wins when both are set.
    Flag(SectionCharacterSets, KeyForceCharFromEachSelectedCharSet, &S::ForceCharFromEachSelectedCharSet, false),
    Flag(SectionCharacterSets, KeyForceCharFromEachSelectedCharSetNotSpace,
         &S::ForceCharFromEachSelectedCharSetNotSpace, true),
    Flag(SectionCharacterSets, KeyExcludeLookAlike, &S::ExcludeLookAlike, false),
    Text(SectionCharacterSets, KeyExcludeCharacters, &S::ExcludeCharacters, ""),
    Number(SectionCharacterSets, KeyMinimumUppercase, &S::MinimumUppercase, 1, 1, MaxRuleCount),
    Number(SectionCharacterSets, KeyMinimumLowercase, &S::MinimumLowercase, 1, 1, MaxRuleCount),
    Number(SectionCharacterSets, KeyMinimumNumbers, &S::MinimumNumbers, 1, 1, MaxRuleCount),
    Number(SectionCharacterSets, KeyMinimumPunctuation, &S::MinimumPunctuation, 1, 1, MaxRuleCount),
    Number(SectionCharacterSets, KeyMaximumConsecutive, &S::MaximumConsecutive, 0, 0, MaxRuleCount),
    // XKB layout names with optional variants, "us,de,fr(azerty)"; empty for none.
    Text(SectionCharacterSets, KeySafeLayouts, &S::SafeLayouts, ""),
    // Groups of which a password holds one character each, "lower, upper;
    // digit, [!@#]"; empty for none.
    Text(SectionCharacterSets, KeyRequiredGroups, &S::RequiredGroups, ""),

    // Only the low byte of the number is kept.
    WindowOnly({.Section = SectionRNG, .Key = KeyUseRNG, .Field = &S::UseRNG, .Default = rngMouseMovement,
                .Minimum = rngMouseMovement, .Maximum = rngCryptoAPI, .OutOfRange = TOutOfRange::NamesNothing}),
    // korimbo-cli takes dice only when asked with --dice.
    WindowOnly(Flag(SectionRNG, KeyUseDice, &S::UseDice, false)),
    // Only the sides of a die named in DiceSidesChoices count; any other
    // number counts as the default.
    Number(SectionRNG, KeyDiceSides, &S::DiceSides, DefaultDiceSides, DiceSidesChoices.front(),
           DiceSidesChoices.back(), TOutOfRange::NamesNothing),

    // The length's maximum is that of the character set, at most this one.
    Number(SectionGenerate, KeyPasswordLength, &S::PasswordLength, 8, 1, MaxStrengthBits),
    Number(SectionGenerate, KeyPasswordStrength, &S::PasswordStrength, 128, 1, MaxStrengthBits),
    Flag(SectionGenerate, KeyTargetPasswordByLength, &S::TargetPasswordByLength, false),
    Flag(SectionGenerate, KeyPassphraseMode, &S::PassphraseMode, false),
    Number(SectionGenerate, KeyWords, &S::Words, DefaultPassphraseWords, MinPassphraseWords, MaxPassphraseWords),
    // A name of a list built in, or else the name of a file.
    Text(SectionGenerate, KeyWordList, &S::WordList, WordListEffLong),
    Text(SectionGenerate, KeyWordSeparator, &S::WordSeparator, " "),
    // A name that is none of the cases counts as lower.
    Text(SectionGenerate, KeyWordCase, &S::WordCase, "lower", TOutOfRange::NamesNothing),
    Flag(SectionGenerate, KeyWordAddDigit, &S::WordAddDigit, false),
    // Read before it existed, the kind follows PassphraseMode (see
    // SettingsKind); a name that is none of the kinds does the same.
    Text(SectionGenerate, KeyKind, &S::Kind, "characters", TOutOfRange::NamesNothing),
    Number(SectionGenerate, KeySyllableGroup, &S::SyllableGroup, DefaultSyllableGroup, 1, MaxSyllables),
    Text(SectionGenerate, KeySyllableSeparator, &S::SyllableSeparator, "-"),
    Flag(SectionGenerate, KeySyllableCapital, &S::SyllableCapital, true),
    Flag(SectionGenerate, KeySyllableDigit, &S::SyllableDigit, true),
    Text(SectionGenerate, KeyPattern, &S::Pattern, "uuuu-dddd-llll"),
    Flag(SectionGenerate, KeyPatternShuffle, &S::PatternShuffle, false),
};

} // namespace

std::span<const TSettingRow> SettingsTable()
{
    return Rows;
}

const TSettingRow* FindSetting(std::string_view key)
{
    const auto row = std::find_if(Rows.begin(), Rows.end(), [key](const TSettingRow& r) { return r.Key == key; });
    return row == Rows.end() ? nullptr : &*row;
}

bool IsGenerationSetting(const TSettingRow& row)
{
    return row.Section == SectionCharacterSets || row.Section == SectionGenerate;
}

TKorimboSettings DefaultSettings()
{
    TKorimboSettings settings;
    for (const TSettingRow& row : Rows) {
        std::visit(TOverloaded{
                       [&](bool S::*field) { settings.*field = row.Default != 0; },
                       [&](std::int32_t S::*field) { settings.*field = row.Default; },
                       [&](std::uint8_t S::*field) { settings.*field = static_cast<std::uint8_t>(row.Default); },
                       [&](std::string S::*field) { settings.*field = std::string(row.DefaultText); },
                   },
                   row.Field);
    }
    return settings;
}

std::string SettingText(const TKorimboSettings& settings, const TSettingRow& row)
{
    return std::visit(TOverloaded{
                          [&](bool S::*field) { return std::string(settings.*field ? "1" : "0"); },
                          [&](std::int32_t S::*field) { return std::to_string(settings.*field); },
                          [&](std::uint8_t S::*field) { return std::to_string(settings.*field); },
                          [&](std::string S::*field) { return settings.*field; },
                      },
                      row.Field);
}

std::string SettingDefaultText(const TSettingRow& row)
{
    if (std::holds_alternative<std::string S::*>(row.Field))
        return std::string(row.DefaultText);
    return std::to_string(row.Default);
}

std::int32_t SettingValueInRange(const TSettingRow& row, std::int32_t stored)
{
    switch (row.OutOfRange) {
    case TOutOfRange::Clamped:
        return std::clamp(stored, row.Minimum, row.Maximum);
    case TOutOfRange::NegativeIsDefault:
        return stored < 0 ? row.Default : std::min(stored, row.Maximum);
    case TOutOfRange::None:
    case TOutOfRange::NamesNothing:
        break;
    }
    return stored;
}

std::vector<std::string_view> DifferingSettings(const TKorimboSettings& a, const TKorimboSettings& b)
{
    std::vector<std::string_view> keys;
    for (const TSettingRow& row : Rows) {
        const bool same = std::visit([&](auto field) { return a.*field == b.*field; }, row.Field);
        if (!same)
            keys.push_back(row.Key);
    }
    return keys;
}
