/*
 * Turns the four version numbers of a program file into display text, and keeps the running
 * program's own numbers and text after the first request.
 */
#include "VelGeneral.h"
#include "VersionBlock.h"

#include <array>
#include <cstdio>

std::string FormatFileVersion(int major, int minor, int release, int build)
{
    std::array<char, 64> text{};
    // The longest result is four 11-character integers and three dots, 47 characters, so 64 bytes
    // always hold it; 2, 50, 0, 82 gives "2.50.00.0082".
    const int length = std::snprintf(text.data(), text.size(), "%d.%.2d.%.2d.%.4d", major, minor,
                                     release, build);
    if (length < 0)
        return {};
    return std::string(text.data(), static_cast<std::size_t>(length));
}

std::string GetFileVersionString(const std::string& fileName)
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    if (!GetFileVersionNumbers(fileName, major, minor, release, build))
        return {};
    return FormatFileVersion(major, minor, release, build);
}

const TOwnFileVersion& OwnFileVersion()
{
    // A failed read is kept as well, so later calls do not try again.
    static const TOwnFileVersion version = [] {
        TOwnFileVersion own;
        own.Ok = GetFileVersionNumbers("", own.Major, own.Minor, own.Release, own.Build);
        if (own.Ok)
            own.Text = FormatFileVersion(own.Major, own.Minor, own.Release, own.Build);
        return own;
    }();
    return version;
}
