#pragma once

#include "KorimboSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Sections and keys of the settings file. The keys bear the names of the
// fields they fill.
inline constexpr char SectionOptions[] = "Options";
inline constexpr char SectionCharacterSets[] = "CharacterSets";
inline constexpr char SectionRNG[] = "RNG";
inline constexpr char SectionGenerate[] = "Generate";

inline constexpr char KeyCopyToClipboard[] = "CopyToClipboard";
inline constexpr char KeyWarnCopiedToClipboard[] = "WarnCopiedToClipboard";
inline constexpr char KeyNoStartEndInSpace[] = "NoStartEndInSpace";
inline constexpr char KeyClearClipboardSeconds[] = "ClearClipboardSeconds";
inline constexpr char KeyViewGroupSize[] = "ViewGroupSize";
inline constexpr char KeyUseUppercase[] = "UseUppercase";
inline constexpr char KeyUseLowercase[] = "UseLowercase";
inline constexpr char KeyUseNumbers[] = "UseNumbers";
inline constexpr char KeyUsePunctuation[] = "UsePunctuation";
inline constexpr char KeyUseSpace[] = "UseSpace";
inline constexpr char KeyPunctuationSet[] = "PunctuationSet";
inline constexpr char KeyForceCharFromEachSelectedCharSet[] = "ForceCharFromEachSelectedCharSet";
inline constexpr char KeyForceCharFromEachSelectedCharSetNotSpace[] =
    "ForceCharFromEachSelectedCharSetNotSpace";
inline constexpr char KeyExcludeLookAlike[] = "ExcludeLookAlike";
inline constexpr char KeyExcludeCharacters[] = "ExcludeCharacters";
inline constexpr char KeyMinimumUppercase[] = "MinimumUppercase";
inline constexpr char KeyMinimumLowercase[] = "MinimumLowercase";
inline constexpr char KeyMinimumNumbers[] = "MinimumNumbers";
inline constexpr char KeyMinimumPunctuation[] = "MinimumPunctuation";
inline constexpr char KeyMaximumConsecutive[] = "MaximumConsecutive";
inline constexpr char KeySafeLayouts[] = "SafeLayouts";
inline constexpr char KeyRequiredGroups[] = "RequiredGroups";
inline constexpr char KeyUseRNG[] = "UseRNG";
inline constexpr char KeyUseDice[] = "UseDice";
inline constexpr char KeyDiceSides[] = "DiceSides";
inline constexpr char KeyPasswordLength[] = "PasswordLength";
inline constexpr char KeyPasswordStrength[] = "PasswordStrength";
inline constexpr char KeyTargetPasswordByLength[] = "TargetPasswordByLength";
inline constexpr char KeyPassphraseMode[] = "PassphraseMode";
inline constexpr char KeyWords[] = "Words";
inline constexpr char KeyWordList[] = "WordList";
inline constexpr char KeyWordSeparator[] = "WordSeparator";
inline constexpr char KeyWordCase[] = "WordCase";
inline constexpr char KeyWordAddDigit[] = "WordAddDigit";
inline constexpr char KeyKind[] = "Kind";
inline constexpr char KeySyllableGroup[] = "SyllableGroup";
inline constexpr char KeySyllableSeparator[] = "SyllableSeparator";
inline constexpr char KeySyllableCapital[] = "SyllableCapital";
inline constexpr char KeySyllableDigit[] = "SyllableDigit";
inline constexpr char KeyPattern[] = "Pattern";
inline constexpr char KeyPatternShuffle[] = "PatternShuffle";

/// The field of TKorimboSettings a setting fills; its type is the setting's
/// kind: a flag stored as 1 or 0, a 32-bit number, a number of which only the
/// low byte is kept, or text.
using TSettingField = std::variant<bool TKorimboSettings::*, std::int32_t TKorimboSettings::*,
                                   std::uint8_t TKorimboSettings::*, std::string TKorimboSettings::*>;

/// What a stored number outside a setting's range stands for where the
/// program uses it. The settings file layer keeps every value as it stands,
/// so that a save writes back what it read.
enum class TOutOfRange {
    None,              ///< no range: every value is used as stored
    Clamped,           ///< brought to the nearer end of the range
    NegativeIsDefault, ///< below 0 the default; above the range its maximum
    NamesNothing,      ///< a value that names no choice names none
};

/// One setting of the settings file. A value that cannot be read (a flag or
/// a number that is not one, a number beyond 32 bits) is taken as the
/// default and noted in the read report; a missing one is the default.
struct TSettingRow {
    std::string_view Section;
    std::string_view Key;
    TSettingField Field;
    std::int32_t Default = 0;       ///< for flags (0 or 1) and numbers
    std::string_view DefaultText{}; ///< for text
    std::int32_t Minimum = 0;       ///< the range, for numbers
    std::int32_t Maximum = 0;
    TOutOfRange OutOfRange = TOutOfRange::None;
    /// False for the settings korimbo-cli never uses (the clipboard and the
    /// random source), so that what the file says of them does not matter.
    bool UsedByCli = true;
};

/// Every setting, in the order the settings file is written.
std::span<const TSettingRow> SettingsTable();

/// The row of `key` (as spelt in the table), or nullptr.
const TSettingRow* FindSetting(std::string_view key);

/// True for the settings of a recipe, kept in a profile: those of the
/// sections CharacterSets and Generate.
bool IsGenerationSetting(const TSettingRow& row);

/// The settings as a first start without a settings file leaves them.
TKorimboSettings DefaultSettings();

/// The value as the settings file holds it: "1" or "0", a decimal number,
/// or the text.
std::string SettingText(const TKorimboSettings& settings, const TSettingRow& row);
/// The default as the settings file would hold it.
std::string SettingDefaultText(const TSettingRow& row);

/// What a stored number stands for by the row's range and TOutOfRange; for
/// NamesNothing and None the number itself.
std::int32_t SettingValueInRange(const TSettingRow& row, std::int32_t stored);

/// The keys whose values differ, in the table's order; empty when the two
/// are equal in every setting.
std::vector<std::string_view> DifferingSettings(const TKorimboSettings& a, const TKorimboSettings& b);
