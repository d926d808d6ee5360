/*
 * Handles named profiles: which names are allowed, how they map to section names of the settings
 * file, and how imported profiles join a list. Name comparisons all rest on one ASCII case
 * folding, so looking up, merging and recognizing the section prefix agree on which names are the
 * same. Which settings belong to a profile is decided by the settings table, not here.
 */
#include "Profiles.h"

#include "SettingValues.h"
#include "SettingsTable.h"

#include <algorithm>
#include <variant>

namespace {

// Independent of the locale; bytes outside A to Z, accented letters among them, come back
// unchanged.
char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Reports the first rule broken in the order tested: " a]" gives Bracket, not EdgeSpace. The empty
// test must stay ahead of front() and back(), which need at least one character.
TProfileNameStatus CheckProfileName(std::string_view name)
{
    if (name.empty())
        return TProfileNameStatus::Empty;
    if (name.size() > MaxProfileNameLength)
        return TProfileNameStatus::TooLong;
    if (std::any_of(name.begin(), name.end(), IsControlCharacter))
        return TProfileNameStatus::ControlCharacter;
    if (name.find(']') != std::string_view::npos)
        return TProfileNameStatus::Bracket;
    if (name.front() == ' ' || name.back() == ' ')
        return TProfileNameStatus::EdgeSpace;
    return TProfileNameStatus::Ok;
}

std::string ProfileNameRule(TProfileNameStatus status)
{
    switch (status) {
    case TProfileNameStatus::Ok:
        break;
    case TProfileNameStatus::Empty:
        return "A profile needs a name of 1 to " + std::to_string(MaxProfileNameLength) + " characters.";
    case TProfileNameStatus::TooLong:
        return "A profile name has at most " + std::to_string(MaxProfileNameLength) + " characters.";
    case TProfileNameStatus::ControlCharacter:
        return "A profile name cannot hold control characters.";
    case TProfileNameStatus::Bracket:
        return "A profile name cannot hold ']'.";
    case TProfileNameStatus::EdgeSpace:
        return "A profile name cannot begin or end with a space.";
    }
    return {};
}

std::string ProfileSection(std::string_view name)
{
    return std::string(ProfileSectionPrefix) + std::string(name);
}

std::optional<std::string> ProfileNameOfSection(std::string_view section)
{
    // The prefix alone is no profile, hence <= and not <. "PROFILE Bank" gives "Bank" with its
    // case kept, while a second space after the prefix becomes part of the name and is refused as
    // an edge space.
    if (section.size() <= ProfileSectionPrefix.size() ||
        !SameProfileName(section.substr(0, ProfileSectionPrefix.size()), ProfileSectionPrefix))
        return std::nullopt;
    const std::string_view name = section.substr(ProfileSectionPrefix.size());
    if (CheckProfileName(name) != TProfileNameStatus::Ok)
        return std::nullopt;
    return std::string(name);
}

bool SameProfileName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes its length from a and would read past
    // the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::string FoldedProfileName(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

std::optional<std::size_t> FindProfile(const std::vector<TProfile>& profiles, std::string_view name)
{
    for (std::size_t i = 0; i < profiles.size(); ++i)
        if (SameProfileName(profiles[i].Name, name))
            return i;
    return std::nullopt;
}

void CopyGenerationSettings(const TKorimboSettings& from, TKorimboSettings& to)
{
    // Field is a variant of member pointers, so one generic lambda copies settings of each type. A
    // generation setting added to the table is copied without a change here.
    for (const TSettingRow& row : SettingsTable())
        if (IsGenerationSetting(row))
            std::visit([&](auto field) { to.*field = from.*field; }, row.Field);
}

std::string ProfileNamesText(const std::vector<std::string>& names)
{
    if (names.empty())
        return "There are no profiles.";
    std::string text = "The profiles are: ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += names[i];
    }
    return text;
}

TProfileMerge MergeProfiles(std::vector<TProfile>& profiles, const std::vector<TProfile>& imported, bool replace)
{
    TProfileMerge merge;
    for (const TProfile& profile : imported) {
        // Searches the list as it grows, so a name given twice in the import meets its own first
        // copy: "Bank" then "bank" into an empty list adds "Bank", then replaces or skips it.
        const std::optional<std::size_t> there = FindProfile(profiles, profile.Name);
        if (!there) {
            profiles.push_back(profile);
            merge.Added.push_back(profile.Name);
        } else if (replace) {
            // Only the generation settings are overwritten; the profile keeps its place and the
            // spelling of its name, which is also the spelling reported.
            CopyGenerationSettings(profile.Settings, profiles[*there].Settings);
            merge.Replaced.push_back(profiles[*there].Name);
        } else {
            merge.Skipped.push_back(profiles[*there].Name);
        }
    }
    return merge;
}
