#pragma once

#include "KorimboSettings.h"

#include <string>
#include <string_view>

/// The most random bits one generation may request: 1024 bytes.
inline constexpr int MaxStrengthBits = 8192;

/// The largest character set a generation can use: its size is a one-byte divisor.
inline constexpr std::size_t MaxCharsetSize = 255;

// Message texts. Line breaks are LF CR, as the message boxes expect them.
extern const std::string_view MsgNoCharsetSelected;
extern const std::string_view MsgSingleCharacterCharset;
extern const std::string_view MsgCharsetTooLarge;

enum class TCharsetStatus {
    Ok,              ///< two characters or more
    NoSetSelected,   ///< empty: MsgNoCharsetSelected applies
    SingleCharacter, ///< one character: MsgSingleCharacterCharset applies
};

/// Joins the selected sets in the order upper case, lower case, digits,
/// PunctuationSet, space, repeats kept, into `charset`. On failure `charset`
/// keeps what was joined. A set of more than 255 characters is Ok here; the
/// generation refuses it (MsgCharsetTooLarge).
TCharsetStatus BuildCharset(const TKorimboSettings& settings, std::string& charset);

/// The message for a failed BuildCharset, empty for Ok.
std::string_view CharsetStatusMessage(TCharsetStatus status);

/// log2 of the number of characters, computed in extended precision and
/// rounded to double; 0 for the empty set.
double BitsPerChar(std::string_view charset);

/// Length of the password times BitsPerChar of the character set; 0 when empty.
double PasswordEntropy(std::string_view charset, std::string_view password);

/// The length maximum for a character set: MaxStrengthBits / BitsPerChar,
/// truncated toward zero (1246 for 95 characters); 0 for a set of fewer than
/// two characters.
int MaxPasswordLength(std::string_view charset);
