/*
 * Works on a fixed-size number stored one byte per element, least significant first, and keeps no
 * state between calls. Division goes byte by byte from the top, carrying the remainder down. The
 * self-test runs a fixed number through LargeDivide and returns operands and results as text
 * lines.
 */
#include "LargeDivision.h"

#include <cstdio>

ELargeDivisionByZero::ELargeDivisionByZero()
    : std::runtime_error("Cannot do large division divide by zero")
{
}

void LargeZero(TLargeNumber& number)
{
    number.fill(0);
}

void LargeCopy(TLargeNumber source, TLargeNumber& destination)
{
    destination = source;
}

int LargeCompare(TLargeNumber number, std::uint8_t b)
{
    for (std::size_t i = 1; i < LargeNumberBytes; ++i) {
        if (number[i] != 0)
            return 1;
    }
    return number[0] >= b ? 0 : -1;
}

void LargeDivide(TLargeNumber dividend, std::uint8_t divisor, TLargeNumber& quotient,
                 std::uint8_t& remainder)
{
    if (divisor == 0)
        throw ELargeDivisionByZero();

    // The dividend is a private copy, so the quotient may be the same object.
    unsigned r = 0;
    for (std::size_t i = LargeNumberBytes; i-- > 0;) {
        const unsigned current = r * 256 + dividend[i];
        // The carried r is below divisor, so current is below divisor * 256 and the quotient
        // always fits one byte. For 0x0100 by 17, byte 1 gives 0 with r = 1, then byte 0 gives 256
        // / 17 = 15 with r = 1.
        quotient[i] = static_cast<std::uint8_t>(current / divisor);
        r = current - quotient[i] * divisor;
        remainder = static_cast<std::uint8_t>(r);
    }
}

namespace {

std::string HexBytes(const TLargeNumber& number, std::size_t count)
{
    std::string text;
    char pair[3];
    // Runs from the highest byte down, so the text reads most significant digit first.
    for (std::size_t i = count; i-- > 0;) {
        std::snprintf(pair, sizeof pair, "%02X", number[i]);
        text += pair;
    }
    return text;
}

} // namespace

std::vector<std::string> LargeDivisionSelfTest()
{
    TLargeNumber number;
    LargeZero(number);
    const std::uint8_t bytes[] = {0x0F, 0x2E, 0x4C, 0x6A, 0x88, 0xA6, 0xC4, 0xE2};
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        number[i] = bytes[i];

    TLargeNumber quotient;
    std::uint8_t remainder = 0;
    LargeDivide(number, 17, quotient, remainder);

    char remainderText[8];
    std::snprintf(remainderText, sizeof remainderText, "%X", remainder);
    // Ten bytes are printed though eight are set, so the number starts with four zero digits.
    return {
        "The number: " + HexBytes(number, 10) + " (hex)",
        "Divided by 11 (hex; 17 in decimal), gives:",
        "Quotient: " + HexBytes(quotient, 10) + " (hex)",
        std::string("Remainder: ") + remainderText + " (hex)",
        "",
    };
}
