#pragma once

#include <string>

/// Reads the version block of a program file: an empty name stands for the
/// running program's own file. On success sets the four numbers and returns
/// true; on failure (no such file, no version block) returns false and
/// leaves them untouched.
bool GetFileVersionNumbers(const std::string& fileName, int& major, int& minor, int& release,
                           int& build);

/// The version as "%d.%.2d.%.2d.%.4d" ("2.50.00.0082"), or the empty text
/// when the numbers cannot be read.
std::string GetFileVersionString(const std::string& fileName);

/// The running program's own version, read from its file the first time it
/// is asked for and kept for the rest of the process: the file does not
/// change under a running program, and a save should not read it again.
struct TOwnFileVersion {
    bool Ok = false; ///< false when the program file carries no version block
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
    std::string Text; ///< as GetFileVersionString gives it; empty when not Ok
};
const TOwnFileVersion& OwnFileVersion();
