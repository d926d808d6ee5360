/*
 * Loads the program's settings from an INI file and stores them, driven by a table whose rows name
 * a section, a key, a default and the field to fill. Generation settings go to a profile's own
 * section when a profile is given; other rows keep the section of the table. Loading first settles
 * which profile is active, since that decides where the rows are read. Saving writes whatever the
 * fields hold, so they must be loaded or filled before it.
 */
#include "KorimboIniFile.h"

#include "GenerationPlan.h"
#include "Overloaded.h"
#include "Profiles.h"
#include "SettingValues.h"
#include "VelGeneral.h"

#include <algorithm>
#include <unordered_set>
#include <variant>

TKorimboIniFile::TKorimboIniFile(const std::string& fileName) : TIniFile(fileName) {}

TKorimboIniFile::~TKorimboIniFile() = default;

bool TKorimboIniFile::ReadSettings()
{
    // The batch has to be open before ReadIniFile, and its report is taken while it still exists.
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

// Only rows accepted by which are assigned, so the other fields of settings keep what the caller
// put there. The type of the row's member pointer picks the reader and the conversion.
template <typename TWhich>
void TKorimboIniFile::ReadRows(std::string_view profile, TKorimboSettings& settings, TWhich which) const
{
    const std::string profileSection = ProfileSection(profile);
    for (const TSettingRow& row : SettingsTable()) {
        if (!which(row))
            continue;
        const std::string_view section =
            !profile.empty() && IsGenerationSetting(row) ? std::string_view(profileSection) : row.Section;
        std::visit(TOverloaded{
                       [&](bool TKorimboSettings::*field) {
                           settings.*field = ReadBool(section, row.Key, row.Default != 0);
                       },
                       [&](std::int32_t TKorimboSettings::*field) {
                           settings.*field = ReadInteger(section, row.Key, row.Default);
                       },
                       [&](std::uint8_t TKorimboSettings::*field) {
                           // Only the low eight bits are kept: 258 is stored as 2.
                           settings.*field = static_cast<std::uint8_t>(ReadInteger(section, row.Key, row.Default) & 0xFF);
                       },
                       [&](std::string TKorimboSettings::*field) {
                           settings.*field = ReadString(section, row.Key, row.DefaultText);
                       },
                   },
                   row.Field);
    }
}

void TKorimboIniFile::ReadIniFile()
{
    // No line of the file can hold a line break: it tells a missing key.
    constexpr std::string_view missing = "\n";
    const std::string named = ReadString(SectionOptions, KeyProfile, missing);
    // Remembers whether the key was there at all, even empty, so that WriteIniFile knows whether
    // to write it when no profile is active.
    FProfileKeyInFile = named != missing;
    FActiveProfile.clear();
    // A name without a matching section leaves the active profile empty, and the rows then come
    // from the plain sections.
    if (FProfileKeyInFile && !named.empty())
        FActiveProfile = FindProfileName(named).value_or(std::string());
    ReadRows(FActiveProfile, *this, [](const TSettingRow&) { return true; });
    // A character the user can neither see nor type has no place in a
    // password; both programs get the set without them from here.
    FPunctuationControlCharactersLeftOut = RemoveControlCharacters(PunctuationSet);
}

std::vector<std::string> TKorimboIniFile::ProfileNames() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const std::string& section : ReadSections()) {
        // insert reports true only for a name not seen before, so "Work" followed by "work" lists
        // just "Work".
        std::optional<std::string> name = ProfileNameOfSection(section);
        if (name && seen.insert(FoldedProfileName(*name)).second)
            names.push_back(std::move(*name));
    }
    return names;
}

std::vector<TProfile> TKorimboIniFile::ReadProfiles(const TKorimboSettings& base) const
{
    const TReadBatch batch(*this);
    std::vector<TProfile> profiles;
    for (std::string& name : ProfileNames()) {
        // Starts from a copy of base, so fields outside the generation settings carry its values.
        // name has been moved from after this line; use profile.Name.
        TProfile profile{std::move(name), base};
        ReadRows(profile.Name, profile.Settings, [](const TSettingRow& row) { return IsGenerationSetting(row); });
        RemoveControlCharacters(profile.Settings.PunctuationSet);
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

std::optional<std::string> TKorimboIniFile::FindProfileName(std::string_view name) const
{
    for (std::string& known : ProfileNames())
        if (SameProfileName(known, name))
            return std::move(known);
    return std::nullopt;
}

bool TKorimboIniFile::ReadGenerationSettings(std::string_view profile, TKorimboSettings& settings) const
{
    const TReadBatch batch(*this);
    std::string spelt;
    if (!profile.empty()) {
        const std::optional<std::string> found = FindProfileName(profile);
        if (!found)
            return false;
        spelt = *found;
    }
    ReadRows(spelt, settings, [](const TSettingRow& row) { return IsGenerationSetting(row); });
    RemoveControlCharacters(settings.PunctuationSet);
    return true;
}

// Does not save the file itself. A later WriteSettings puts the object's own fields over these
// values when profile is the active one, or when both are empty.
void TKorimboIniFile::WriteGenerationSettings(std::string_view profile, const TKorimboSettings& settings)
{
    const std::string profileSection = ProfileSection(profile);
    for (const TSettingRow& row : SettingsTable())
        if (IsGenerationSetting(row))
            WriteString(profile.empty() ? row.Section : std::string_view(profileSection), row.Key,
                        SettingText(settings, row));
}

void TKorimboIniFile::DeleteProfile(std::string_view name)
{
    // FActiveProfile stays as it is, so while it still names this profile the next WriteSettings
    // writes the section again.
    EraseSection(ProfileSection(FindProfileName(name).value_or(std::string(name))));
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

    // Both keys say the same kind, as far as PassphraseMode can.
    SetSettingsKind(*this, SettingsKind(*this));
    const std::string profileSection = ProfileSection(FActiveProfile);
    // The rows follow the kind settled above because they store the fields as they now stand. With
    // a profile active, the plain generation settings in the file are left alone and apply again
    // once no profile is chosen.
    for (const TSettingRow& row : SettingsTable()) {
        const bool inProfile = !FActiveProfile.empty() && IsGenerationSetting(row);
        WriteString(inProfile ? std::string_view(profileSection) : row.Section, row.Key, SettingText(*this, row));
    }
    // A file that never had a profile is written as before profiles were.
    if (!FActiveProfile.empty() || FProfileKeyInFile)
        WriteString(SectionOptions, KeyProfile, FActiveProfile);
}
