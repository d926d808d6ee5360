#pragma once

#include "IniFile.h"
#include "Profiles.h"

#include <string>
#include <vector>

/// The profile as an export writes it: its section header and every
/// generation key, each on a line of its own ending in LF, the values as the
/// settings file stores them.
std::string ProfileSectionText(const TProfile& profile);

enum class TProfileFileStatus {
    Ok,
    Unreadable, ///< missing, or could not be read
    TooLarge,   ///< more than MaxIniFileSize bytes, as for the settings file
    NotIni,     ///< binary data, or no section at all
    NoProfile,  ///< sections, but none of a profile
};

/// What a file of profiles to import holds.
struct TProfileFileRead {
    TProfileFileStatus Status = TProfileFileStatus::Unreadable;
    std::vector<TProfile> Profiles;   ///< in the file's order, each key missing as its default
    std::vector<std::string> Skipped; ///< sections left out, each with why: "'[Profile a]b]': ..."
    std::vector<TIniValueNote> Notes; ///< values that could not be read, taken as their defaults
};

TProfileFileRead ReadProfileFile(const std::string& fileName);

/// Why a file could not be imported, to follow "cannot import FILE: "
/// ("it holds no profile, ..."); empty for Ok.
std::string ProfileFileProblem(TProfileFileStatus status);
