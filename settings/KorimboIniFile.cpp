#include "KorimboIniFile.h"

#include "Overloaded.h"
#include "SettingValues.h"
#include "VelGeneral.h"

#include <variant>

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
    TKorimboSettings& settings = *this;
    for (const TSettingRow& row : SettingsTable()) {
        const std::string_view section = row.Section;
        std::visit(TOverloaded{
                       [&](bool TKorimboSettings::*field) {
                           settings.*field = ReadBool(section, row.Key, row.Default != 0);
                       },
                       [&](std::int32_t TKorimboSettings::*field) {
                           settings.*field = ReadInteger(section, row.Key, row.Default);
                       },
                       [&](std::uint8_t TKorimboSettings::*field) {
                           settings.*field = static_cast<std::uint8_t>(ReadInteger(section, row.Key, row.Default) & 0xFF);
                       },
                       [&](std::string TKorimboSettings::*field) {
                           settings.*field = ReadString(section, row.Key, row.DefaultText);
                       },
                   },
                   row.Field);
    }
    // A character the user can neither see nor type has no place in a
    // password; both programs get the set without them from here.
    FPunctuationControlCharactersLeftOut = RemoveControlCharacters(PunctuationSet);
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

    for (const TSettingRow& row : SettingsTable())
        WriteString(row.Section, row.Key, SettingText(*this, row));
}
