#pragma once

// Settings records shared by tests of the engine and of the dialogs. No Qt:
// the engine's tests link none.

#include "CharConsts.h"
#include "SettingsTable.h"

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
