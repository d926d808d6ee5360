#pragma once

#include "IniFile.h"
#include "IniFileConsts.h"
#include "KorimboSettings.h"
#include "Profiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The program's one settings object: the settings as public fields
/// (inherited from TKorimboSettings), moved to and from the settings file by
/// ReadSettings and WriteSettings. Creating it does not touch the file; the
/// fields hold their zero values until ReadSettings.
class TKorimboIniFile : public TIniFile, public TKorimboSettings {
public:
    explicit TKorimboIniFile(const std::string& fileName);
    /// Writes nothing: only WriteSettings saves.
    ~TKorimboIniFile() override;

    /// Reads every setting, each missing or unreadable one taking its
    /// default, from one reading of the file. Always true. With a profile
    /// named in [Options] that the file holds, the generation settings come
    /// from its section instead of the plain ones.
    bool ReadSettings();

    /// The profile in use, as the file spells its name; empty for none.
    const std::string& ActiveProfile() const { return FActiveProfile; }
    /// Makes `name` the profile in use (empty: none). The caller has put its
    /// generation settings into the fields; WriteSettings stores them into
    /// its section and names it in [Options], leaving the plain sections.
    void SetActiveProfile(std::string name) { FActiveProfile = std::move(name); }

    /// The names of the file's profiles in the file's order; of two that
    /// differ only in case, the first, as the sections are found.
    std::vector<std::string> ProfileNames() const;
    /// The profile's name as the file spells it, or nothing when there is no
    /// such profile.
    std::optional<std::string> FindProfileName(std::string_view name) const;
    /// Reads the generation settings of the profile (empty: of the plain
    /// sections) into `settings`, a missing key as its default and a value
    /// that cannot be read noted in ReadReport when within a read batch;
    /// the other fields stay. False, with nothing read, when there is no
    /// such profile.
    bool ReadGenerationSettings(std::string_view profile, TKorimboSettings& settings) const;
    /// Every profile with its generation settings (the other fields as
    /// `base`), from one reading of the file.
    std::vector<TProfile> ReadProfiles(const TKorimboSettings& base) const;
    /// Writes the generation settings of `settings` into the profile's
    /// section (empty: the plain sections) at the next save.
    void WriteGenerationSettings(std::string_view profile, const TKorimboSettings& settings);
    /// Removes the profile's section at the next save.
    void DeleteProfile(std::string_view name);

    /// What the last ReadSettings found wrong with the file, for the callers
    /// that tell the user.
    const TIniReadReport& ReadReport() const { return FReadReport; }

    /// True when the last ReadSettings took control characters out of the
    /// file's PunctuationSet (MsgPunctuationSetControlCharacters tells the
    /// user); the field holds the set without them.
    bool PunctuationControlCharactersLeftOut() const { return FPunctuationControlCharactersLeftOut; }

    /// Saves the version section and every setting in one replacement of the
    /// file and returns true; raises EIniFileWriteError when the file cannot
    /// be written, which leaves the old file as it was.
    ///
    /// The version is the running program's own; when its file carries no
    /// version block, Version is written empty and the four numbers as 0.
    bool WriteSettings();

private:
    void ReadIniFile();
    void WriteIniFile();
    // Reads the rows that `which` accepts, the generation settings from the
    // profile's section when `profile` is not empty.
    template <typename TWhich>
    void ReadRows(std::string_view profile, TKorimboSettings& settings, TWhich which) const;

    TIniReadReport FReadReport;
    std::string FActiveProfile;
    bool FProfileKeyInFile = false;
    bool FPunctuationControlCharactersLeftOut = false;
};
