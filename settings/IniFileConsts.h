#pragma once

// The name of the settings file as the program passes it: resolved against
// the current directory at every read and write, and quoted as it stands in
// the message of a failed save, so each platform spells it its own way.
#ifdef _WIN32
inline constexpr char KorimboIniFileName[] = ".\\Korimbo.ini";
#else
inline constexpr char KorimboIniFileName[] = "./Korimbo.ini";
#endif

// Sections and keys of the settings file. The keys of the settings bear the
// names of the fields they fill.
inline constexpr char SectionKorimbo[] = "Korimbo";
inline constexpr char SectionOptions[] = "Options";
inline constexpr char SectionCharacterSets[] = "CharacterSets";
inline constexpr char SectionRNG[] = "RNG";
inline constexpr char SectionGenerate[] = "Generate";

inline constexpr char KeyVersion[] = "Version";
inline constexpr char KeyMajorVersion[] = "MajorVersion";
inline constexpr char KeyMinorVersion[] = "MinorVersion";
inline constexpr char KeyReleaseVersion[] = "ReleaseVersion";
inline constexpr char KeyBuildVersion[] = "BuildVersion";
inline constexpr char KeyBETAVersion[] = "BETAVersion";

inline constexpr char KeyCopyToClipboard[] = "CopyToClipboard";
inline constexpr char KeyWarnCopiedToClipboard[] = "WarnCopiedToClipboard";
inline constexpr char KeyNoStartEndInSpace[] = "NoStartEndInSpace";
inline constexpr char KeyClearClipboardSeconds[] = "ClearClipboardSeconds";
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
inline constexpr char KeyUseRNG[] = "UseRNG";
inline constexpr char KeyPasswordLength[] = "PasswordLength";
inline constexpr char KeyPasswordStrength[] = "PasswordStrength";
inline constexpr char KeyTargetPasswordByLength[] = "TargetPasswordByLength";
inline constexpr char KeyPassphraseMode[] = "PassphraseMode";
inline constexpr char KeyWords[] = "Words";
inline constexpr char KeyWordList[] = "WordList";
inline constexpr char KeyWordSeparator[] = "WordSeparator";
inline constexpr char KeyWordCase[] = "WordCase";
inline constexpr char KeyWordAddDigit[] = "WordAddDigit";

// Written into the version section on every save.
inline constexpr int BETAVersionValue = -1;
