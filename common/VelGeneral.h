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
