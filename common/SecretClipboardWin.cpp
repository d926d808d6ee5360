#include "SecretClipboard.h"

namespace {

// A DWORD of 0, as the formats' readers expect it.
const std::string DwordZero(4, '\0');

} // namespace

std::vector<TClipboardMark> SecretClipboardMarks()
{
    // The first keeps clipboard monitors (and cloud clipboards built on them)
    // away whatever its data; the second, with the value 0, keeps the offer
    // out of the clipboard history of Windows 10 and later.
    return {{"ExcludeClipboardContentFromMonitorProcessing", DwordZero},
            {"CanIncludeInClipboardHistory", DwordZero}};
}

std::string ClipboardMarkMimeType(const TClipboardMark& mark)
{
    // Qt's Windows clipboard turns this MIME type into the registered format
    // of the given name and hands the bytes over unchanged.
    return "application/x-qt-windows-mime;value=\"" + mark.format + "\"";
}
