/*
 * Turns a settings file's bytes into the text the INI layer edits and back again, and single
 * values between that text and Latin-1. DecodeIniFile finds the layout by its mark and keeps it in
 * the result with any odd last byte; EncodeIniFile needs both to rebuild the file. A file without
 * a mark passes through unconverted in both directions.
 */
#include "IniEncoding.h"

#include "Utf8.h"

#include <cstdint>

namespace {

// One character of UTF-8 at `at`, surrogate codes included (they only come
// from lone surrogates of a UTF-16 file); nothing taken for a byte that does
// not begin a whole, shortest sequence.
bool NextUtf8(std::string_view text, std::size_t& at, std::uint32_t& code)
{
    const TUtf8Char c = DecodeUtf8(text.substr(at), TUtf8Surrogates::Taken);
    // On failure `at` stays put, so the callers step over the one bad byte themselves.
    if (c.Length == 0)
        return false;
    code = c.Code;
    at += c.Length;
    return true;
}

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LEMark = "\xFF\xFE";
constexpr std::string_view Utf16BEMark = "\xFE\xFF";

std::string_view MarkOf(TIniEncoding encoding)
{
    switch (encoding) {
    case TIniEncoding::Utf8:
        return Utf8Mark;
    case TIniEncoding::Utf16LE:
        return Utf16LEMark;
    case TIniEncoding::Utf16BE:
        return Utf16BEMark;
    // The empty view makes EncodeIniFile put nothing in front.
    case TIniEncoding::SingleByte:
        break;
    }
    return {};
}

std::uint16_t Unit(std::string_view bytes, std::size_t at, bool bigEndian)
{
    // Through uint8_t first, because a signed char such as E9 would widen to a negative number and
    // spoil the OR.
    const auto first = static_cast<std::uint8_t>(bytes[at]);
    const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::uint16_t>(bigEndian ? first << 8 | second : second << 8 | first);
}

void AppendUnit(std::string& out, std::uint32_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8 & 0xFF);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

TIniFileText DecodeIniFile(std::string_view bytes)
{
    TIniFileText file;
    if (bytes.starts_with(Utf8Mark)) {
        file.Encoding = TIniEncoding::Utf8;
        file.Text = std::string(bytes.substr(Utf8Mark.size()));
        return file;
    }
    const bool little = bytes.starts_with(Utf16LEMark);
    if (!little && !bytes.starts_with(Utf16BEMark)) {
        file.Text = std::string(bytes);
        return file;
    }
    file.Encoding = little ? TIniEncoding::Utf16LE : TIniEncoding::Utf16BE;
    const bool bigEndian = !little;
    std::size_t at = 2;
    for (; at + 1 < bytes.size(); at += 2) {
        std::uint32_t code = Unit(bytes, at, bigEndian);
        // A pair needs four bytes from `at`; a high surrogate cut off by the end, or followed by
        // anything but a low one, goes on alone.
        if (IsHighSurrogate(code) && at + 3 < bytes.size()) {
            const std::uint32_t next = Unit(bytes, at + 2, bigEndian);
            if (IsLowSurrogate(next)) {
                // D83D DE00 gives 10000 + F400 + 200 = 1F600, all in hexadecimal; `at` then also
                // passes the second unit.
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(file.Text, code);
    }
    // `at` is at most the size here, so substr cannot throw; with an even length the tail is
    // empty.
    file.Tail = std::string(bytes.substr(at));
    return file;
}

std::string EncodeIniFile(const TIniFileText& file)
{
    std::string bytes(MarkOf(file.Encoding));
    if (file.Encoding == TIniEncoding::SingleByte || file.Encoding == TIniEncoding::Utf8) {
        bytes += file.Text;
        return bytes;
    }
    const bool bigEndian = file.Encoding == TIniEncoding::Utf16BE;
    const std::string_view text = file.Text;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        // The text came from UTF-16 or from Latin-1 values turned into UTF-8,
        // so a byte that is no UTF-8 cannot be there; should one be, it goes
        // out as the Latin-1 character it would be.
        if (!NextUtf8(text, at, code))
            code = static_cast<std::uint8_t>(text[at++]);
        if (code >= 0x10000) {
            // The way back: 1F600 less 10000 is F600, whose upper bits 3D give D83D and lower ten
            // bits 200 give DE00.
            code -= 0x10000;
            AppendUnit(bytes, 0xD800 + (code >> 10), bigEndian);
            AppendUnit(bytes, 0xDC00 + (code & 0x3FF), bigEndian);
        } else {
            AppendUnit(bytes, code, bigEndian);
        }
    }
    bytes += file.Tail;
    return bytes;
}

std::string IniValueToSingleByte(TIniEncoding encoding, std::string_view value)
{
    if (encoding == TIniEncoding::SingleByte)
        return std::string(value);
    std::string text;
    for (std::size_t at = 0; at < value.size();) {
        std::uint32_t code = 0;
        if (!NextUtf8(value, at, code))
            code = static_cast<std::uint8_t>(value[at++]);
        // One "?" for each character, however many bytes it took; C3 A9 becomes the single byte
        // E9.
        text += code <= 0xFF ? static_cast<char>(code) : '?';
    }
    return text;
}

std::string IniValueFromSingleByte(TIniEncoding encoding, std::string_view value)
{
    if (encoding == TIniEncoding::SingleByte)
        return std::string(value);
    std::string text;
    // Each byte is its own Latin-1 code, so E9 becomes C3 A9; without the cast a signed char would
    // turn into a huge code.
    for (const char c : value)
        AppendUtf8(text, static_cast<std::uint8_t>(c));
    return text;
}
