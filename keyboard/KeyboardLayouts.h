#pragma once

#include "LayoutSafety.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keyboard layouts a character set can be kept safe on: which are
// installed, and which characters several of them type alike. Plain C++ on
// top of the system's XKB data (or, on Windows, a table made from that data
// when the program was built); the engine reaches it through
// SetLayoutSafetySource.

/// One layout as the chooser lists it.
struct TKeyboardLayout {
    std::string Name;        ///< as SafeLayouts writes it: "us", "fr(azerty)"
    std::string Description; ///< "French (AZERTY)", in UTF-8
};

/// Every installed layout and variant, sorted by description. Read once.
const std::vector<TKeyboardLayout>& InstalledKeyboardLayouts();

/// One entry of a SafeLayouts list.
struct TLayoutName {
    std::string Layout;
    std::string Variant;

    friend bool operator==(const TLayoutName&, const TLayoutName&) = default;
};

/// The entries of a list such as "us, de,fr(azerty)": spaces around the
/// names and empty entries are ignored. Nothing when an entry is not a
/// layout name (letters, digits, '_' and '-') with an optional variant in
/// parentheses; `bad` then holds it.
std::optional<std::vector<TLayoutName>> ParseLayoutList(std::string_view list, std::string* bad = nullptr);

/// What every layout of the list types from the same keys with the same
/// modifiers (none, or Shift), and from no other key. The space stays
/// typable. Each layout is read
/// once per program run; layouts not yet read are read side by side.
TLayoutSafety KeyboardLayoutSafety(std::string_view list);

/// Forgets every layout read, so that the next KeyboardLayoutSafety reads
/// them again: for measuring the first reading.
void ForgetReadLayouts();

/// Makes KeyboardLayoutSafety the source the engine's plans use.
void UseKeyboardLayouts();
