/*
 * Writes one profile as a section of INI text, and reads a file of such sections back into
 * profiles. The read looks at the file twice: first as raw content, to refuse what is unreadable,
 * too large or not text with sections, then through TKorimboIniFile, which supplies the values. A
 * section that cannot be used is skipped with its reason while the rest are still read.
 */
#include "ProfileFile.h"

#include "IniEncoding.h"
#include "IniText.h"
#include "KorimboIniFile.h"
#include "SettingsTable.h"

std::string ProfileSectionText(const TProfile& profile)
{
    std::string text = "[" + ProfileSection(profile.Name) + "]\n";
    for (const TSettingRow& row : SettingsTable())
        if (IsGenerationSetting(row))
            text += std::string(row.Key) + "=" + EncodeIniValue(SettingText(profile.Settings, row)) + "\n";
    return text;
}

TProfileFileRead ReadProfileFile(const std::string& fileName)
{
    TProfileFileRead read;
    std::string content;
    switch (ReadWholeFile(fileName, content)) {
    case TReadResult::Ok:
        break;
    case TReadResult::TooLarge:
        read.Status = TProfileFileStatus::TooLarge;
        return read;
    case TReadResult::Missing:
    case TReadResult::Failed:
        read.Status = TProfileFileStatus::Unreadable;
        return read;
    }
    const TIniFileText decoded = DecodeIniFile(content);
    const std::vector<std::string> sections = TIniText(decoded.Text).Sections();
    // UTF-16 text, which its mark announces, is full of NULs; other text has
    // none.
    if (sections.empty() || (decoded.Encoding == TIniEncoding::SingleByte && content.find('\0') != std::string::npos)) {
        read.Status = TProfileFileStatus::NotIni;
        return read;
    }
    const TKorimboIniFile file(fileName);
    // Opened before the first value is read and asked for its report after the loop, so that Notes
    // covers the reads in between.
    const TIniFile::TReadBatch batch(file);
    std::vector<std::string> names;
    for (std::string section : file.ReadSections()) {
        // A name shorter than the prefix is compared as it is, since substr stops at its end.
        if (!SameProfileName(section.substr(0, ProfileSectionPrefix.size()), ProfileSectionPrefix))
            continue;
        const std::optional<std::string> name = ProfileNameOfSection(section);
        if (!name) {
            const std::string rule =
                ProfileNameRule(CheckProfileName(std::string_view(section).substr(ProfileSectionPrefix.size())));
            read.Skipped.push_back("'[" + section + "]': " + rule);
            continue;
        }
        // The first section of a name wins; a later one is reported, not merged into it.
        if (FindProfile(read.Profiles, *name)) {
            read.Skipped.push_back("'[" + section + "]': a second section of the same name, which is not read");
            continue;
        }
        // Starts from the defaults, so a key the section lacks keeps its default.
        TProfile profile{*name, DefaultSettings()};
        file.ReadGenerationSettings(*name, profile.Settings);
        read.Profiles.push_back(std::move(profile));
    }
    read.Notes = batch.Report().Values;
    // NoProfile can come with a filled Skipped, when each profile section found was turned down.
    read.Status = read.Profiles.empty() ? TProfileFileStatus::NoProfile : TProfileFileStatus::Ok;
    return read;
}

std::string ProfileFileProblem(TProfileFileStatus status)
{
    switch (status) {
    case TProfileFileStatus::Ok:
        break;
    case TProfileFileStatus::Unreadable:
        return "it cannot be read";
    case TProfileFileStatus::TooLarge:
        return "it is larger than " + std::to_string(MaxIniFileSize / (1024 * 1024)) +
               " MiB, too large for a file of profiles";
    case TProfileFileStatus::NotIni:
        return "it is not a settings file, with [sections] of text";
    case TProfileFileStatus::NoProfile:
        return "it holds no profile, no section [Profile NAME]";
    }
    return {};
}
