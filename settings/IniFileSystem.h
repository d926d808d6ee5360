#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The file operations of TIniFile, one implementation for each platform.

enum class TReadResult { Ok, Missing, Failed, TooLarge };

/// The largest settings file read. A settings file is a few hundred bytes; one
/// far larger is a mistake or a trap, and reading it would cost time and memory
/// for nothing.
inline constexpr std::size_t MaxIniFileSize = 1024 * 1024;

/// Reads the whole of a regular file. Missing when there is no such file;
/// TooLarge when it holds more than MaxIniFileSize bytes (then `content` is
/// empty); Failed for anything else that stops the read, a name that is a
/// directory, a pipe or a device included.
TReadResult ReadWholeFile(const std::string& path, std::string& content);

/// Replaces the file by a new one holding what `compose` makes of its present
/// content (empty when there is none). The new file is written completely
/// beside the old one and then takes its place, so on false, when the file
/// could not be read (a file too large to read included) or replaced, the old file is exactly as it was and no
/// trace of the attempt is left.
bool SaveWholeFile(const std::string& path,
                   const std::function<std::string(const std::string& oldContent)>& compose);
