#include "SecretClipboard.h"

std::vector<TClipboardMark> SecretClipboardMarks()
{
    // KDE's clipboard history and the managers that follow it skip an offer
    // with this type.
    return {{"x-kde-passwordManagerHint", "secret"}};
}

std::string ClipboardMarkMimeType(const TClipboardMark& mark)
{
    return mark.format;
}
