#pragma once

#include <cstdint>
#include <string>

// Every user setting of the program, named after its key in Korimbo.ini.
// Each field has its one row in SettingsTable (SettingsTable.cpp): section,
// key, default, range; reading, writing and defaults come from there.
//
// A plain record: the settings file layer fills it, the window and the options
// dialog assign it, and the engine reads it. Nothing here is range-checked;
// each consumer decides what an out-of-range value means. Until the settings
// are read, every flag is false, every number 0 and the punctuation set empty.
struct TKorimboSettings {
    bool CopyToClipboard = false;
    bool WarnCopiedToClipboard = false;
    bool NoStartEndInSpace = false;
    std::int32_t ClearClipboardSeconds = 0;
    // Characters a group of the large view shows together; 0 for no groups.
    std::int32_t ViewGroupSize = 0;
    bool UseUppercase = false;
    bool UseLowercase = false;
    bool UseNumbers = false;
    bool UsePunctuation = false;
    bool UseSpace = false;
    std::string PunctuationSet;
    bool ForceCharFromEachSelectedCharSet = false;
    bool ForceCharFromEachSelectedCharSetNotSpace = false;
    bool ExcludeLookAlike = false;
    std::string ExcludeCharacters;
    // Keyboard layouts the password must type alike on ("us,de,fr(azerty)");
    // empty for none.
    std::string SafeLayouts;
    // Groups of characters of which a password must hold one each, as site
    // rules ask ("lower, upper; digit, special": a letter of either case,
    // and a digit or a special character), whatever the usage rule says;
    // empty for none. Written and read by RequiredGroupsText and
    // ParseRequiredGroups.
    std::string RequiredGroups;
    // The least number of characters of each selected set while the usage
    // rule is on; a value below 1 counts as 1.
    std::int32_t MinimumUppercase = 0;
    std::int32_t MinimumLowercase = 0;
    std::int32_t MinimumNumbers = 0;
    std::int32_t MinimumPunctuation = 0;
    // The longest run of one character repeated; 0 for no limit.
    std::int32_t MaximumConsecutive = 0;
    std::uint8_t UseRNG = 0;
    // Dice the user rolls are the source whatever UseRNG says; UseRNG is
    // kept for builds that know no dice.
    bool UseDice = false;
    // The sides of the die: 2 (a coin), 4, 6, 8, 10, 12 or 20; any other
    // number counts as 6.
    std::int32_t DiceSides = 0;
    std::int32_t PasswordLength = 0;
    std::int32_t PasswordStrength = 0;
    bool TargetPasswordByLength = false;
    // Passphrases of words rather than passwords of characters: the target
    // by length is then Words, and by strength PasswordStrength.
    bool PassphraseMode = false;
    std::int32_t Words = 0;
    std::string WordList;      // "eff-long", "eff-short" or a file name
    std::string WordSeparator;
    std::string WordCase;      // "lower", "title", "upper" or "random"
    bool WordAddDigit = false;
    // What is generated: "characters", "passphrase", "syllables" or
    // "pattern"; any other value (a file written before it existed) leaves
    // it to PassphraseMode, which follows it where it can.
    std::string Kind;
    // Pronounceable passwords: syllables per group, the text between groups,
    // one letter in upper case, one digit at a group boundary.
    std::int32_t SyllableGroup = 0;
    std::string SyllableSeparator;
    bool SyllableCapital = false;
    bool SyllableDigit = false;
    // Patterns: the pattern text, and whether its drawn characters are put
    // in a random order.
    std::string Pattern;
    bool PatternShuffle = false;

    // Every field: a field added here is compared without a further word.
    friend bool operator==(const TKorimboSettings&, const TKorimboSettings&) = default;
};

// Values of UseRNG that name a source; any other value names none.
inline constexpr std::uint8_t rngMouseMovement = 0;
inline constexpr std::uint8_t rngCryptoAPI = 1;
