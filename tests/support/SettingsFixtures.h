#pragma once

// Settings records shared by tests of the engine and of the dialogs. No Qt:
// the engine's tests link none.

#include "CharConsts.h"
#include "Overloaded.h"
#include "SettingsTable.h"

#include <cstdint>
#include <string>
#include <variant>

/// The settings as a first start without a settings file leaves them: every
/// character set chosen, with the default punctuation; one character from each
/// set but space; no rule on spaces at the ends; the mouse as the source;
/// sized by strength, 128 bits or 8 characters; the password copied to the
/// clipboard with a notice and cleared from it 30 seconds later; characters,
/// not words, and for passphrases six words of the long list in lower case,
/// apart by a space, without a digit. (The settings file's tests hold these
/// to a fresh file's text.)
inline TKorimboSettings SettingsFromMissingFile()
{
    return DefaultSettings();
}

/// Moves the field of `row` off the value it has: a switch turned, a number
/// raised, a text lengthened. Tests that need every setting different from the
/// defaults go through the table with it, so a new row is never left out.
inline void ChangeSetting(TKorimboSettings& settings, const TSettingRow& row)
{
    std::visit(TOverloaded{
                   [&](bool TKorimboSettings::*field) { settings.*field = !(settings.*field); },
                   [&](std::int32_t TKorimboSettings::*field) { settings.*field += 2; },
                   [&](std::uint8_t TKorimboSettings::*field) { settings.*field += 1; },
                   [&](std::string TKorimboSettings::*field) { settings.*field += " x"; },
               },
               row.Field);
}
