#pragma once

// Settings records shared by tests of the engine and of the dialogs. No Qt:
// the engine's tests link none.

#include "CharConsts.h"
#include "KorimboSettings.h"

#include <string>

/// The settings as a first start without a settings file leaves them: every
/// character set chosen, with the default punctuation; one character from each
/// set but space; no rule on spaces at the ends; the mouse as the source;
/// sized by strength, 128 bits or 8 characters; the password copied to the
/// clipboard with a notice and cleared from it 30 seconds later; characters,
/// not words, and for passphrases six words of the long list in lower case,
/// apart by a space, without a digit.
inline TKorimboSettings SettingsFromMissingFile()
{
    TKorimboSettings settings;
    settings.CopyToClipboard = true;
    settings.WarnCopiedToClipboard = true;
    settings.NoStartEndInSpace = false;
    settings.ClearClipboardSeconds = 30;
    settings.UseUppercase = true;
    settings.UseLowercase = true;
    settings.UseNumbers = true;
    settings.UsePunctuation = true;
    settings.UseSpace = true;
    settings.PunctuationSet = std::string(DefaultPunctuationSet);
    settings.ForceCharFromEachSelectedCharSet = false;
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers = settings.MinimumPunctuation = 1;
    settings.UseRNG = rngMouseMovement;
    settings.PasswordLength = 8;
    settings.PasswordStrength = 128;
    settings.TargetPasswordByLength = false;
    settings.PassphraseMode = false;
    settings.Words = 6;
    settings.WordList = "eff-long";
    settings.WordSeparator = " ";
    settings.WordCase = "lower";
    settings.WordAddDigit = false;
    return settings;
}
