#pragma once

#include <optional>
#include <string>

/// korimbo --copy: one password generated as the window program's Generate
/// button makes it (the mouse dialog, questions and notices included), put
/// on the clipboard and cleared from it after ClearClipboardSeconds, told by
/// a desktop notification rather than a box, with no main window. Returns
/// the exit status once the clipboard no longer holds the password: it was
/// cleared, or something else was copied. The settings file is read, never
/// written; `profile` names the profile to use instead of the one in use.
int RunCopyAndGo(const std::string& settingsFile, const std::optional<std::string>& profile);

/// "Password copied; the clipboard is cleared in 30 seconds", or for a delay
/// of 0 that it stays there until something else is copied.
std::string CopiedNotificationText(int clearAfterSeconds);
