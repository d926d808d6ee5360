#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The program's one reading and writing of UTF-8 and its one definition of
// a control character. Passwords and the settings file's values are Latin-1
// characters, one byte each; word lists, passphrases, file names and what
// the terminal and Qt exchange are UTF-8.

/// Whether a decoder takes the codes U+D800 to U+DFFF. Only the settings
/// file's own layer does: its UTF-16 files may hold lone surrogates, carried
/// through its UTF-8 text as the three bytes their codes give.
enum class TUtf8Surrogates { Refused, Taken };

/// One character decoded from the start of a text.
struct TUtf8Char {
    std::uint32_t Code = 0;
    /// Its bytes: 1 to 4, or 0 when the text does not begin with a whole,
    /// shortest sequence of a code up to U+10FFFF (or is empty).
    std::size_t Length = 0;
};

/// The character at the start of `text`.
TUtf8Char DecodeUtf8(std::string_view text, TUtf8Surrogates surrogates = TUtf8Surrogates::Refused);

/// True when the whole text is well-formed UTF-8 without surrogates.
bool IsValidUtf8(std::string_view text);

/// Appends the UTF-8 form of `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t code);

/// Latin-1 characters in UTF-8.
std::string Latin1ToUtf8(std::string_view text);

/// Writes the UTF-8 form of one Latin-1 character at `out` (one or two
/// bytes) and returns the end: for loops that fill a buffer of their own.
inline char* WriteLatin1AsUtf8(char c, char* out)
{
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
        *out++ = c;
    } else {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

/// The outcome of Utf8ToLatin1.
struct TLatin1Conversion {
    bool Ok = true;
    /// When not Ok: the first character Latin-1 cannot hold, as UTF-8 (or the
    /// byte that begins no valid sequence), for the message that names it.
    std::string Refused;
};

/// UTF-8 text as the program's Latin-1 characters into `out`: refused at the
/// first character above U+00FF or byte that is no UTF-8, `out` then empty.
TLatin1Conversion Utf8ToLatin1(std::string_view text, std::string& out);

/// True for the control characters: C0 (U+0000 to U+001F), DEL (U+007F) and
/// C1 (U+0080 to U+009F). Nobody can see or type them in a password or a
/// passphrase, and a settings file cuts a value at a NUL or a line end.
constexpr bool IsControlCode(std::uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

/// Text the user typed, as a message echoes it: UTF-8 as it is, each control
/// character (C1 ones by their code) and each byte that is no UTF-8 as \xNN,
/// so that nothing invisible reaches a message box or a terminal.
std::string EchoedText(std::string_view text);
