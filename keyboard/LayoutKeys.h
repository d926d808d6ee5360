#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What one keyboard layout types, as the layout-safe character sets compare
// it. Each platform fills it its own way: from the system's XKB data through
// libxkbcommon, or from a table made from that data when the program was
// built.

/// The keys compared: the main block of a PC keyboard, in XKB's key names.
/// The keypad is left out: many laptops have none, and what it types depends
/// on Num Lock.
inline constexpr std::array<std::string_view, 51> LayoutKeyNames = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11", "AE12",
    "AE13", "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11", "AD12",
    "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11", "BKSL", "LSGT",
    "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10", "AB11", "SPCE",
};
inline constexpr std::size_t LayoutKeyCount = LayoutKeyNames.size();

/// The character each key types without a modifier (even places) and with
/// Shift (odd places), as a byte of the settings' single-byte character set;
/// 0 where the key types nothing a password can hold: a dead key, a
/// character beyond Latin-1, a control character, no symbol at all.
using TLayoutKeys = std::array<std::uint8_t, 2 * LayoutKeyCount>;

/// One installed layout, or one variant of it.
struct TLayoutEntry {
    std::string Layout;  ///< "fr"
    std::string Variant; ///< "azerty"; empty for the layout itself
    std::string Description; ///< "French (AZERTY)", in UTF-8
};

/// False when this system cannot read layouts at all (the XKB libraries are
/// missing).
bool LayoutKeysAvailable();

/// What the layout types, or nothing when it is not installed.
std::optional<TLayoutKeys> LoadLayoutKeys(const std::string& layout, const std::string& variant);

/// Every installed layout and variant, in the order the system lists them.
std::vector<TLayoutEntry> LoadLayoutEntries();

/// The byte a key's character is kept as in TLayoutKeys: the printable
/// Latin-1 characters, 0 for every other code point.
constexpr std::uint8_t LayoutByte(char32_t codePoint)
{
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<std::uint8_t>(codePoint);
    return 0;
}
