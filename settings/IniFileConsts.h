#pragma once

#include "SettingsTable.h"

// The name of the settings file as the program passes it: resolved against
// the current directory at every read and write, and quoted as it stands in
// the message of a failed save, so each platform spells it its own way.
#ifdef _WIN32
inline constexpr char KorimboIniFileName[] = ".\\Korimbo.ini";
#else
inline constexpr char KorimboIniFileName[] = "./Korimbo.ini";
#endif

// The version section, written on every save; the settings' own sections
// and keys are declared with their rows in SettingsTable.h.
inline constexpr char SectionKorimbo[] = "Korimbo";

inline constexpr char KeyVersion[] = "Version";
inline constexpr char KeyMajorVersion[] = "MajorVersion";
inline constexpr char KeyMinorVersion[] = "MinorVersion";
inline constexpr char KeyReleaseVersion[] = "ReleaseVersion";
inline constexpr char KeyBuildVersion[] = "BuildVersion";
inline constexpr char KeyBETAVersion[] = "BETAVersion";

// Written into the version section on every save.
inline constexpr int BETAVersionValue = -1;
