#include "SettingValues.h"

#include "SettingsTable.h"
#include "Utf8.h"

#include <algorithm>

std::int32_t ClearClipboardDelay(std::int32_t stored)
{
    return SettingValueInRange(*FindSetting(KeyClearClipboardSeconds), stored);
}

bool IsControlCharacter(char c)
{
    return IsControlCode(static_cast<unsigned char>(c));
}

bool RemoveControlCharacters(std::string& set)
{
    // erase-remove moves the kept characters within the buffer: the set makes
    // no copy of itself on the way.
    const auto kept = std::remove_if(set.begin(), set.end(), IsControlCharacter);
    if (kept == set.end())
        return false;
    set.erase(kept, set.end());
    return true;
}

std::string MsgPunctuationSetControlCharacters(std::string_view fileName)
{
    std::string message = "The punctuation set in ";
    message += fileName;
    message += " holds control characters; they were left out.";
    return message;
}
