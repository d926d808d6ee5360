#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

// The text of an INI file, held line by line so that an edit touches only the
// line it concerns and every other byte of the file comes back unchanged.
// Reading follows the profile-file conventions users of such files rely on;
// see TIniText::Value.
class TIniText {
public:
    /// Splits the content at LF, CR LF and CR; no byte is lost or changed.
    explicit TIniText(std::string_view content = {});

    /// The value of the first key named `key` (any case) in the first section
    /// named `section` (any case), with the blanks around it removed and then
    /// one pair of matching surrounding quotes (" or ') taken off. Nothing
    /// when there is no such section or key; keys before the first section
    /// header belong to no section.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    /// Sets the key's value, adding the key after the last key of its section
    /// or the section at the end of the text when missing. Only the key's own
    /// line changes (or is added). The value is stored so that Value gives it
    /// back: see EncodeIniValue.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    /// The names of the section headers in the order they stand, blanks
    /// trimmed; a name that stands twice is listed twice.
    std::vector<std::string> Sections() const;
    /// Removes the first section named `section` (any case): its header and
    /// every line up to the next header. Nothing when there is none.
    void EraseSection(std::string_view section);
    /// The whole text, each line with the line end it came with; added lines
    /// end like the first line of the text, and when it had none with the
    /// platform's own: CR LF on Windows, LF elsewhere.
    std::string Content() const;

private:
    enum class TLineKind { Other, Section, Key };
    struct TLine {
        std::string Text;
        std::string End;
        TLineKind Kind = TLineKind::Other;
        std::string Name;            // section or key name, blanks trimmed
        std::size_t ValueStart = 0;  // for keys: first byte after the '='
    };

    static TLine MakeLine(std::string text, std::string end);
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::string LineEnd() const;

    std::vector<TLine> FLines;
    // The first header of each section by its folded name, so that a file
    // of many sections is read in time proportional to its size; rebuilt
    // after an edit that moves headers.
    mutable std::unordered_map<std::string, std::size_t> FSectionIndex;
    mutable bool FSectionIndexValid = false;
};

/// The blanks trimmed from names and values: space, tab, 0x0B, 0x0C, 0x1A.
bool IsIniBlank(char c);

/// Section and key names match regardless of the case of ASCII letters.
bool SameIniName(std::string_view a, std::string_view b);

/// The text to put after "key=" so that it reads back as `value`: enclosed in
/// double quotes when the value has blanks at either end or is itself
/// enclosed in matching quotes, which reading would otherwise take off. A
/// line cannot hold a line break, so the value ends before its first CR or
/// LF; anything after it would otherwise become a line of its own.
std::string EncodeIniValue(std::string_view value);

/// An integer as the settings file writes it: decimal, optionally signed,
/// within the signed 32-bit range; or hexadecimal after "0x", "0X" or "$",
/// optionally signed, with one to eight digits taken as a 32-bit two's
/// complement ("0xFFFFFFFF" is -1, "-0x10" is -16). Nothing for anything
/// else, the empty text included.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

/// True for a text of that form but for its size: digits all through, too
/// many of them or too large a value for 32 bits.
bool IsIniIntegerOutOfRange(std::string_view text);
