#pragma once

#include <string>
#include <vector>

/// One piece of data that a clipboard offer carries beside the password's
/// text so that clipboard histories, synchronisation and monitors keep no
/// copy of it.
struct TClipboardMark {
    /// The platform's name of the format: a MIME type on Linux desktops, a
    /// registered clipboard format on Windows.
    std::string format;
    std::string data;
};

/// The marks this platform's desktops know, in the order they are offered.
std::vector<TClipboardMark> SecretClipboardMarks();

/// The MIME type under which Qt's clipboard offers `mark` on this platform.
std::string ClipboardMarkMimeType(const TClipboardMark& mark);
