/*
 * Holds the UTF-8 decoder and encoder, and the conversions to and from Latin-1, to byte sequences
 * written out by hand. What decodes is encoded again and must give the same bytes.
 */
#include "Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, DecodesOnlyWholeShortestSequencesUpToTheLastCode)
{
    struct Case {
        const char* what;
        std::string text;
        std::uint32_t code;
        std::size_t length; // 0: refused
    };
    // The overlong cases all spell '/', U+002F: C0 AF gives 0 << 6 | 0x2F, which fits in one byte
    // and so is refused in more.
    const Case cases[] = {
        {"ASCII", "a", 'a', 1},
        {"NUL", std::string(1, '\0'), 0, 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"the last code", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"beyond the last code", "\xF4\x90\x80\x80", 0, 0},
        {"overlong two", "\xC0\xAF", 0, 0},
        {"overlong three", "\xE0\x80\xAF", 0, 0},
        {"overlong four", "\xF0\x80\x80\xAF", 0, 0},
        {"a lone continuation", "\x80", 0, 0},
        {"cut short", "\xE2\x82", 0, 0},
        {"a broken continuation", "\xE2\x28\xA1", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TUtf8Char decoded = DecodeUtf8(c.text);
        EXPECT_EQ(decoded.Length, c.length);
        // Empty text is valid although it holds no character to decode; otherwise the one
        // character must fill the text.
        EXPECT_EQ(IsValidUtf8(c.text), c.text.empty() || c.length == c.text.size());
        if (c.length != 0) {
            EXPECT_EQ(decoded.Code, c.code);
            std::string encoded;
            AppendUtf8(encoded, decoded.Code);
            EXPECT_EQ(encoded, c.text.substr(0, c.length));
        }
    }
    // The settings file's layer carries lone surrogates of UTF-16 files.
    const TUtf8Char surrogate = DecodeUtf8("\xED\xA0\x80", TUtf8Surrogates::Taken);
    EXPECT_EQ(surrogate.Length, 3u);
    // ED A0 80 gives 0xD << 12 | 0x20 << 6 = 0xD800.
    EXPECT_EQ(surrogate.Code, 0xD800u);
}

TEST(Utf8, Latin1GoesBothWaysAndACharacterBeyondItIsNamed)
{
    EXPECT_EQ(Latin1ToUtf8("a\xE9\xFF"), "a\xC3\xA9\xC3\xBF");
    std::string latin1;
    EXPECT_TRUE(Utf8ToLatin1("a\xC3\xA9\xC3\xBF", latin1).Ok);
    EXPECT_EQ(latin1, "a\xE9\xFF");
    // Every character, each way: two bytes from U+0080 on, one below.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string utf8 = Latin1ToUtf8(all);
    // Codes 1 to 127 take one byte each and the 128 above them two, 383 in all.
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_TRUE(Utf8ToLatin1(utf8, latin1).Ok);
    EXPECT_EQ(latin1, all);

    const TLatin1Conversion euro = Utf8ToLatin1("\xC3\xA9\xE2\x82\xAC", latin1);
    EXPECT_FALSE(euro.Ok);
    EXPECT_EQ(euro.Refused, "\xE2\x82\xAC");
    // The é before the refused character is not left behind in the output.
    EXPECT_EQ(latin1, "");
    const TLatin1Conversion broken = Utf8ToLatin1("ab\xE9", latin1);
    EXPECT_FALSE(broken.Ok);
    // E9 opens a three-byte sequence that the text cuts short, so the bare byte is named.
    EXPECT_EQ(broken.Refused, "\xE9");
}

TEST(Utf8, ControlCodesAreC0DeleteAndC1)
{
    // Going past 0xFF catches a check that looks only at the low byte, where 0x100 would pass for
    // 0.
    for (std::uint32_t code = 0; code < 0x180; ++code)
        EXPECT_EQ(IsControlCode(code), code < 0x20 || (code >= 0x7F && code < 0xA0)) << code;
    EXPECT_FALSE(IsControlCode(0x20AC));
}
