#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
// The version block that a program file carries in its ELF note, as read back
// by GetFileVersionNumbers. (On Windows the block is a version resource, read
// through the system's version API.) The fixed part keeps the layout of a Windows fixed
// version record so the numbers mean what they mean there.
struct TVersionBlock {
    std::uint32_t FileVersionMS = 0;    ///< major << 16 | minor
    std::uint32_t FileVersionLS = 0;    ///< release << 16 | build
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint16_t Language = 0;
    std::uint16_t CodePage = 0;
    std::vector<std::pair<std::string, std::string>> Strings; ///< in stored order

    /// The value of a string-table entry, or nothing when the block has none.
    std::optional<std::string> String(std::string_view key) const;
};

/// Reads the version block from a program file (empty name: the running
/// program's own file). Nothing when the file cannot be opened, is no ELF
/// file, or carries no well-formed block.
std::optional<TVersionBlock> ReadVersionBlock(const std::string& fileName);
#endif

/// The four numbers as "%d.%.2d.%.2d.%.4d": 2, 50, 0, 82 give "2.50.00.0082".
std::string FormatFileVersion(int major, int minor, int release, int build);
