#pragma once

#include <array>
#include <string>
#include <string_view>

// Character sets that type the same on several keyboard layouts. The engine
// knows nothing of keyboards: what the layouts named in SafeLayouts let
// through comes from a source the program sets once (the keyboard library,
// which reads the system's XKB data), so that the window, korimbo-cli and
// the printout plan alike.

/// How the layouts named in SafeLayouts were understood.
enum class TLayoutSafetyStatus {
    Ok,          ///< Typable holds what every layout types from the same key
    Malformed,   ///< Name is not a layout name with an optional (variant)
    Unknown,     ///< Name is no layout installed on this system
    Unavailable, ///< this program has no source for keyboard layouts
};

/// What the named layouts have in common.
struct TLayoutSafety {
    TLayoutSafetyStatus Status = TLayoutSafetyStatus::Ok;
    /// For each byte: every named layout types it from the same keys with the
    /// same modifiers (none, or Shift) and from no other, without dead keys,
    /// AltGr or Compose.
    std::array<bool, 256> Typable{};
    /// The entry of the list that was refused.
    std::string Name;
};

/// Works out what the layouts of a list such as "us,de,fr(azerty)" have in
/// common. Called only for a list that names at least one layout.
using TLayoutSafetySource = TLayoutSafety (*)(std::string_view layouts);

/// Sets where plans find the layouts; nullptr for none (the default), with
/// which a plan that names layouts is refused as Unavailable.
void SetLayoutSafetySource(TLayoutSafetySource source);

/// What plans use: the source's answer, or Unavailable without one.
TLayoutSafety LayoutSafetyFor(std::string_view layouts);

/// True when the list names no layout: empty, or only spaces and commas.
bool NoLayoutsNamed(std::string_view layouts);

/// The message for a refused list, naming the entry; empty for Ok.
std::string LayoutSafetyMessage(const TLayoutSafety& safety);
