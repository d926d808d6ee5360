#include "KorimboIniFile.h"

#include "CharConsts.h"
#include "SettingValues.h"
#include "Passphrase.h"
#include "VelGeneral.h"

TKorimboIniFile::TKorimboIniFile(const std::string& fileName) : TIniFile(fileName) {}

TKorimboIniFile::~TKorimboIniFile() = default;

bool TKorimboIniFile::ReadSettings()
{
    const TReadBatch batch(*this);
    ReadIniFile();
    FReadReport = batch.Report();
    return true;
}

bool TKorimboIniFile::WriteSettings()
{
    WriteIniFile();
    UpdateFile();
    return true;
}

void TKorimboIniFile::ReadIniFile()
{
    CopyToClipboard = ReadBool(SectionOptions, KeyCopyToClipboard, true);
    WarnCopiedToClipboard = ReadBool(SectionOptions, KeyWarnCopiedToClipboard, true);
    NoStartEndInSpace = ReadBool(SectionOptions, KeyNoStartEndInSpace, false);
    ClearClipboardSeconds = ReadInteger(SectionOptions, KeyClearClipboardSeconds, DefaultClearClipboardSeconds);

    UseUppercase = ReadBool(SectionCharacterSets, KeyUseUppercase, true);
    UseLowercase = ReadBool(SectionCharacterSets, KeyUseLowercase, true);
    UseNumbers = ReadBool(SectionCharacterSets, KeyUseNumbers, true);
    UsePunctuation = ReadBool(SectionCharacterSets, KeyUsePunctuation, true);
    UseSpace = ReadBool(SectionCharacterSets, KeyUseSpace, true);
    PunctuationSet = ReadString(SectionCharacterSets, KeyPunctuationSet, DefaultPunctuationSet);
    // A character the user can neither see nor type has no place in a
    // password; both programs get the set without them from here.
    FPunctuationControlCharactersLeftOut = RemoveControlCharacters(PunctuationSet);
    ForceCharFromEachSelectedCharSet =
        ReadBool(SectionCharacterSets, KeyForceCharFromEachSelectedCharSet, false);
    ForceCharFromEachSelectedCharSetNotSpace =
        ReadBool(SectionCharacterSets, KeyForceCharFromEachSelectedCharSetNotSpace, true);
    ExcludeLookAlike = ReadBool(SectionCharacterSets, KeyExcludeLookAlike, false);
    ExcludeCharacters = ReadString(SectionCharacterSets, KeyExcludeCharacters, "");
    MinimumUppercase = ReadInteger(SectionCharacterSets, KeyMinimumUppercase, 1);
    MinimumLowercase = ReadInteger(SectionCharacterSets, KeyMinimumLowercase, 1);
    MinimumNumbers = ReadInteger(SectionCharacterSets, KeyMinimumNumbers, 1);
    MinimumPunctuation = ReadInteger(SectionCharacterSets, KeyMinimumPunctuation, 1);
    MaximumConsecutive = ReadInteger(SectionCharacterSets, KeyMaximumConsecutive, 0);

    UseRNG = static_cast<std::uint8_t>(ReadInteger(SectionRNG, KeyUseRNG, rngMouseMovement) & 0xFF);

    PasswordLength = ReadInteger(SectionGenerate, KeyPasswordLength, 8);
    PasswordStrength = ReadInteger(SectionGenerate, KeyPasswordStrength, 128);
    TargetPasswordByLength = ReadBool(SectionGenerate, KeyTargetPasswordByLength, false);
    PassphraseMode = ReadBool(SectionGenerate, KeyPassphraseMode, false);
    Words = ReadInteger(SectionGenerate, KeyWords, DefaultPassphraseWords);
    WordList = ReadString(SectionGenerate, KeyWordList, WordListEffLong);
    WordSeparator = ReadString(SectionGenerate, KeyWordSeparator, " ");
    WordCase = ReadString(SectionGenerate, KeyWordCase, WordCaseName(TWordCase::Lower));
    WordAddDigit = ReadBool(SectionGenerate, KeyWordAddDigit, false);
}

void TKorimboIniFile::WriteIniFile()
{
    const TOwnFileVersion& version = OwnFileVersion();
    WriteString(SectionKorimbo, KeyVersion, version.Text);
    WriteInteger(SectionKorimbo, KeyMajorVersion, version.Major);
    WriteInteger(SectionKorimbo, KeyMinorVersion, version.Minor);
    WriteInteger(SectionKorimbo, KeyReleaseVersion, version.Release);
    WriteInteger(SectionKorimbo, KeyBuildVersion, version.Build);
    WriteInteger(SectionKorimbo, KeyBETAVersion, BETAVersionValue);

    WriteBool(SectionOptions, KeyCopyToClipboard, CopyToClipboard);
    WriteBool(SectionOptions, KeyWarnCopiedToClipboard, WarnCopiedToClipboard);
    WriteBool(SectionOptions, KeyNoStartEndInSpace, NoStartEndInSpace);
    WriteInteger(SectionOptions, KeyClearClipboardSeconds, ClearClipboardSeconds);

    WriteBool(SectionCharacterSets, KeyUseUppercase, UseUppercase);
    WriteBool(SectionCharacterSets, KeyUseLowercase, UseLowercase);
    WriteBool(SectionCharacterSets, KeyUseNumbers, UseNumbers);
    WriteBool(SectionCharacterSets, KeyUsePunctuation, UsePunctuation);
    WriteBool(SectionCharacterSets, KeyUseSpace, UseSpace);
    WriteString(SectionCharacterSets, KeyPunctuationSet, PunctuationSet);
    WriteBool(SectionCharacterSets, KeyForceCharFromEachSelectedCharSet,
              ForceCharFromEachSelectedCharSet);
    WriteBool(SectionCharacterSets, KeyForceCharFromEachSelectedCharSetNotSpace,
              ForceCharFromEachSelectedCharSetNotSpace);
    WriteBool(SectionCharacterSets, KeyExcludeLookAlike, ExcludeLookAlike);
    WriteString(SectionCharacterSets, KeyExcludeCharacters, ExcludeCharacters);
    WriteInteger(SectionCharacterSets, KeyMinimumUppercase, MinimumUppercase);
    WriteInteger(SectionCharacterSets, KeyMinimumLowercase, MinimumLowercase);
    WriteInteger(SectionCharacterSets, KeyMinimumNumbers, MinimumNumbers);
    WriteInteger(SectionCharacterSets, KeyMinimumPunctuation, MinimumPunctuation);
    WriteInteger(SectionCharacterSets, KeyMaximumConsecutive, MaximumConsecutive);

    WriteInteger(SectionRNG, KeyUseRNG, UseRNG);

    WriteInteger(SectionGenerate, KeyPasswordLength, PasswordLength);
    WriteInteger(SectionGenerate, KeyPasswordStrength, PasswordStrength);
    WriteBool(SectionGenerate, KeyTargetPasswordByLength, TargetPasswordByLength);
    WriteBool(SectionGenerate, KeyPassphraseMode, PassphraseMode);
    WriteInteger(SectionGenerate, KeyWords, Words);
    WriteString(SectionGenerate, KeyWordList, WordList);
    WriteString(SectionGenerate, KeyWordSeparator, WordSeparator);
    WriteString(SectionGenerate, KeyWordCase, WordCase);
    WriteBool(SectionGenerate, KeyWordAddDigit, WordAddDigit);
}
