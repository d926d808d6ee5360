#pragma once

#include "KorimboSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The key of [Options] that names the profile in use; empty or absent for
/// none, when the plain [CharacterSets] and [Generate] sections apply.
inline constexpr char KeyProfile[] = "Profile";
/// A profile named NAME is the section "Profile NAME".
inline constexpr std::string_view ProfileSectionPrefix = "Profile ";
inline constexpr std::size_t MaxProfileNameLength = 40;

/// A named recipe: the generation settings (those of IsGenerationSetting) of
/// Settings; its other fields mean nothing.
struct TProfile {
    std::string Name;
    TKorimboSettings Settings;
};

enum class TProfileNameStatus {
    Ok,
    Empty,
    TooLong,          ///< more than MaxProfileNameLength characters
    ControlCharacter, ///< see IsControlCharacter
    Bracket,          ///< a ']', which would end the section's header
    EdgeSpace,        ///< a space at the start or the end, which the file drops
};

/// Whether `name`, as single-byte text of the settings file, can name a
/// profile.
TProfileNameStatus CheckProfileName(std::string_view name);

/// The rule a name broke, as a sentence for the user: "A profile name cannot
/// hold ']'." Empty for Ok.
std::string ProfileNameRule(TProfileNameStatus status);

/// "Profile NAME".
std::string ProfileSection(std::string_view name);

/// The profile's name when `section` is a profile's section ("Profile " in
/// any case, then a name CheckProfileName accepts); nothing otherwise.
std::optional<std::string> ProfileNameOfSection(std::string_view section);

/// Names compare regardless of the case of ASCII letters, as the settings
/// file compares section names.
bool SameProfileName(std::string_view a, std::string_view b);

/// The name with its ASCII letters in lower case: equal for names
/// SameProfileName takes as the same.
std::string FoldedProfileName(std::string_view name);

/// The index in `profiles` of the one named `name`, or nothing.
std::optional<std::size_t> FindProfile(const std::vector<TProfile>& profiles, std::string_view name);

/// Copies the generation settings, every one of IsGenerationSetting, from
/// `from` into `to`; the others of `to` stay.
void CopyGenerationSettings(const TKorimboSettings& from, TKorimboSettings& to);

/// "The profiles are: bank, wifi" or "There are no profiles.", for a name
/// that was not found.
std::string ProfileNamesText(const std::vector<std::string>& names);

/// What an import did with each profile it was given.
struct TProfileMerge {
    std::vector<std::string> Added;    ///< names, in the order given
    std::vector<std::string> Replaced; ///< names that were there and were replaced
    std::vector<std::string> Skipped;  ///< names that were there and were kept
};

/// Adds the profiles of `imported` to the end of `profiles`; one whose name
/// is there already replaces it when `replace`, and is skipped otherwise.
TProfileMerge MergeProfiles(std::vector<TProfile>& profiles, const std::vector<TProfile>& imported, bool replace);
