#pragma once

#include "KorimboSettings.h"

#include <array>
#include <cstdint>
#include <string_view>

/// The rules of the settings in the form one pass over a password needs:
/// for every byte value the sets it belongs to (bit 0 upper case, 1 lower
/// case, 2 digits, 3 PunctuationSet, 4 space), the sets the usage rule
/// requires, and the space rule. Built once per generation, not per attempt.
struct TValidityTable {
    std::array<std::uint8_t, 256> Sets{};
    std::uint8_t Required = 0;
    bool NoStartEndInSpace = false;
};

/// The table for the settings' rules, selected sets and PunctuationSet.
TValidityTable BuildValidityTable(const TKorimboSettings& settings);

/// True when the password meets every rule the table was built from.
bool IsPasswordValid(const TValidityTable& rules, std::string_view password);

/// True when the password meets every rule switched on in the settings: the
/// character-set usage rule (with or without the space set) and the rule
/// against a space at the start or the end. Builds the table for one check;
/// loops build it once with BuildValidityTable.
bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password);
