#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The operating system calls of korimbo-cli, one implementation for each
// platform (CliSystemPosix.cpp, CliSystemWin.cpp).

/// The settings file's name as the help text gives it: "./Korimbo.ini", or
/// ".\Korimbo.ini" on Windows.
extern const std::string_view CliSettingsFileShown;

/// What a name on the command line stands for.
struct TPathInfo {
    int Error = 0;          ///< errno of a failed look-up, 0 when it was found
    bool Directory = false;
    bool Regular = false;   ///< a regular file
    std::uintmax_t Size = 0; ///< of a regular file, in bytes
};
TPathInfo InspectPath(const std::string& name);

/// Opens a file for reading as bytes, not inherited by child processes; with
/// `withoutWaiting` an open that would block (a FIFO without writer) returns
/// at once. -1 with errno set on failure.
int OpenForReading(const std::string& name, bool withoutWaiting);
/// read(2): the bytes read, 0 at the end, -1 with errno set on failure.
long long ReadSome(int fd, char* buffer, std::size_t size);
void CloseFile(int fd);
/// write(2): the bytes written, or -1 with errno set; a pipe whose reader has
/// gone gives EPIPE on every platform.
long long WriteSome(int fd, const char* data, std::size_t count);

/// The standard descriptors as the platform's C runtime numbers them.
extern const int StandardInput;
extern const int StandardOutput;
extern const int StandardError;

/// A reader that stops early (korimbo-cli -n 1000 | head -1) must end the run
/// quietly: a write then fails with EPIPE instead of the process being killed.
void EndQuietlyOnBrokenPipe();

/// False, with errno set, when the program was started without a standard
/// output; a file opened later would then take its place.
bool StandardOutputIsOpen();

/// True when the user's locale (LC_ALL, LC_CTYPE, LANG) writes text in
/// UTF-8, as Debian's do; false for the C locale and on Windows, whose
/// programs take the settings file's single bytes as they are.
bool LocaleIsUtf8();

/// True when the descriptor is a terminal, where a person types.
bool IsTerminal(int fd);

/// Writes a message to standard error as it is, ignoring failure: there is no
/// one left to tell.
void WriteStandardError(std::string_view message);
