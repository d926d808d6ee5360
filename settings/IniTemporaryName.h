#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

// The names that a save gives its temporary file, beside the settings file:
// ".<file name>.saving-" and six letters or digits, on every platform, so
// that the next save can tell what a killed one left behind.

inline constexpr std::string_view IniTempInfix = ".saving-";
inline constexpr std::size_t IniTempLetters = 6;

/// A save holds its temporary (locked, or open without sharing) and writes
/// it within moments of making it; one that no one holds and that has not
/// changed for this long belongs to no save under way.
inline constexpr int IniStaleTemporarySeconds = 60;

/// The start of every temporary name for the file named `baseName`.
inline std::string IniTemporaryPrefix(const std::string& baseName)
{
    return "." + baseName + std::string(IniTempInfix);
}

inline bool IsIniTemporaryName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() != prefix.size() + IniTempLetters)
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

/// A fresh temporary name; the caller retries when it is taken.
inline std::string RandomIniTemporaryName(std::string_view prefix)
{
    constexpr std::string_view Letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string name(prefix);
    for (std::size_t i = 0; i < IniTempLetters; ++i)
        name += Letters[random() % Letters.size()];
    return name;
}
