#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Seconds after a copy at which the window clears its password from the
/// clipboard, as a first start sets it; 0 means never.
inline constexpr std::int32_t DefaultClearClipboardSeconds = 30;

/// The large view's groups: ViewGroupSize's default and largest value.
inline constexpr std::int32_t DefaultViewGroupSize = 4;
inline constexpr std::int32_t MaxViewGroupSize = 8;
/// The longest delay the options dialog offers: an hour.
inline constexpr std::int32_t MaxClearClipboardSeconds = 3600;

/// The delay a stored ClearClipboardSeconds stands for: 0 (never) and 1 to
/// 3600 as they are; a longer one is brought down to the hour, and a negative
/// one, which no dialog writes, counts as the default rather than as never, so
/// that a damaged value does not leave passwords on the clipboard.
std::int32_t ClearClipboardDelay(std::int32_t stored);

/// True for a Latin-1 character that IsControlCode counts as a control
/// character (0x00 to 0x1F, 0x7F, 0x80 to 0x9F), which a user can neither see
/// in a password nor type. The letters and signs 0xA0 to 0xFF are not.
bool IsControlCharacter(char c);

/// Takes the control characters out of `set`, keeping the order of the rest;
/// true when there were any.
bool RemoveControlCharacters(std::string& set);

/// "The punctuation set in <fileName> holds control characters; they were
/// left out."
std::string MsgPunctuationSetControlCharacters(std::string_view fileName);
