/*
 * Converts between UTF-8, code points and Latin-1, and makes typed text visible for messages.
 * DecodeUtf8 is the one strict reader: the functions that walk UTF-8 call it on the rest of the
 * text and advance by the Length it returns, with 0 as the sign of failure. They leave its
 * surrogate argument at the default, so encoded surrogates count as invalid bytes there.
 */
#include "Utf8.h"

#include "WipeString.h"

TUtf8Char DecodeUtf8(std::string_view text, TUtf8Surrogates surrogates)
{
    if (text.empty())
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    // Leads 80 to BF are continuation bytes, C0 and C1 could only begin overlong forms, and F5
    // upwards would pass U+10FFFF, so none of them has a branch. For C3 A9 the lead leaves 3, and
    // the loop makes 3 << 6 | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // The lead alone does not rule out overlong forms after E0 and F0 or codes too high after F4:
    // E0 80 80 decodes to 0, below the least 0x800.
    if (code < least || code > 0x10FFFF)
        return {};
    if (surrogates == TUtf8Surrogates::Refused && code >= 0xD800 && code <= 0xDFFF)
        return {};
    return {code, length};
}

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = DecodeUtf8(text).Length;
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Latin1ToUtf8(std::string_view text)
{
    // A Latin-1 character takes at most two bytes, so the buffer cannot overflow; the resize cuts
    // off what ASCII characters left unused.
    std::string out(2 * text.size(), '\0');
    char* end = out.data();
    for (const char c : text)
        end = WriteLatin1AsUtf8(c, end);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

TLatin1Conversion Utf8ToLatin1(std::string_view text, std::string& out)
{
    // `out` is emptied before `text` is read, so `text` must not be a view of `out`.
    WipeString(out);
    out.clear();
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Char c = DecodeUtf8(text.substr(at));
        if (c.Length == 0 || c.Code > 0xFF) {
            // A well-formed character is reported with its whole sequence, a malformed one with a
            // single byte, since its length is unknown.
            TLatin1Conversion refused{false, std::string(text.substr(at, c.Length == 0 ? 1 : c.Length))};
            WipeString(out);
            out.clear();
            return refused;
        }
        out += static_cast<char>(c.Code);
        at += c.Length;
    }
    return {};
}

std::string EchoedText(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Char c = DecodeUtf8(text.substr(at));
        if (c.Length != 0 && !IsControlCode(c.Code)) {
            out.append(text.substr(at, c.Length));
            at += c.Length;
            continue;
        }
        // A C1 code is shown by its code, a stray byte by its value: both
        // are one byte's worth.
        const unsigned value = c.Length != 0 ? c.Code : static_cast<unsigned char>(text[at]);
        out += "\\x";
        out += Hex[value >> 4 & 15];
        out += Hex[value & 15];
        at += c.Length != 0 ? c.Length : 1;
    }
    return out;
}
