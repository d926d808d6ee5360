/*
 * Checks division of a 1025-byte little-endian number by a single byte, and the helpers that
 * compare, clear and copy such numbers. Random dividends are divided both by LargeDivide and by
 * GMP, and quotient and remainder must agree. The other tests fix the cases that random samples
 * seldom or never reach: zero, the top byte alone, a quotient stored over its dividend, and a
 * divisor of zero.
 */
#include "LargeDivision.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <random>

namespace {

// The low byte goes first: 1000 = 0x03E8 is stored as E8 03. Bytes from the ninth on stay zero.
TLargeNumber FromValue(std::uint64_t value)
{
    TLargeNumber number{};
    for (std::size_t i = 0; i < 8; ++i)
        number[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return number;
}

// An independent big-number library decides what the right quotient is.
class TGmpNumber {
public:
    // The arguments -1 and 1 tell GMP that the words are single bytes with the least significant
    // first, which is how the array is laid out.
    explicit TGmpNumber(const TLargeNumber& number)
    {
        mpz_init(FValue);
        mpz_import(FValue, number.size(), -1, 1, 0, 0, number.data());
    }
    ~TGmpNumber() { mpz_clear(FValue); }
    // The destructor frees the memory behind mpz_t, so a copy would free it a second time.
    TGmpNumber(const TGmpNumber&) = delete;
    TGmpNumber& operator=(const TGmpNumber&) = delete;

    // Leaves the quotient in FValue and returns the remainder. The divisor must not be zero.
    unsigned long DivideBy(unsigned long divisor) { return mpz_tdiv_q_ui(FValue, FValue, divisor); }

    TLargeNumber ToLarge() const
    {
        // mpz_export writes no leading zero bytes, and nothing at all for zero, so the array has
        // to start out as zeros.
        TLargeNumber number{};
        std::size_t written = 0;
        mpz_export(number.data(), &written, -1, 1, 0, 0, FValue);
        return number;
    }

private:
    mpz_t FValue;
};

} // namespace

TEST(LargeDivide, AgreesWithGmpOnRandomNumbersAndDivisors)
{
    // The fixed seed gives the same samples in every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int sample = 0; sample < 3000; ++sample) {
        // Sizes from one byte to all 1025, so that short and full numbers both occur.
        const std::size_t bytes = 1 + rng() % LargeNumberBytes;
        TLargeNumber dividend{};
        for (std::size_t i = 0; i < bytes; ++i)
            dividend[i] = static_cast<std::uint8_t>(rng());
        // From 1 to 255; zero throws and has a test of its own.
        const auto divisor = static_cast<std::uint8_t>(1 + rng() % 255);

        TLargeNumber quotient;
        std::uint8_t remainder = 0;
        LargeDivide(dividend, divisor, quotient, remainder);

        TGmpNumber expected(dividend);
        const unsigned long expectedRemainder = expected.DivideBy(divisor);
        ASSERT_EQ(quotient, expected.ToLarge()) << bytes << " bytes by " << int(divisor);
        ASSERT_EQ(remainder, expectedRemainder) << bytes << " bytes by " << int(divisor);
    }
}

TEST(LargeDivide, BoundaryDividends)
{
    TLargeNumber quotient;
    // Not the remainder of the first division, so one that is never written shows up.
    std::uint8_t remainder = 0xAA;

    for (int divisor = 1; divisor <= 255; ++divisor) {
        LargeDivide(TLargeNumber{}, static_cast<std::uint8_t>(divisor), quotient, remainder);
        EXPECT_EQ(quotient, TLargeNumber{}) << divisor;
        EXPECT_EQ(remainder, 0) << divisor;
    }

    // This is 256^1024, so the remainder has to be carried down through all 1024 lower bytes.
    TLargeNumber top{};
    top[1024] = 1;
    LargeDivide(top, 255, quotient, remainder);
    EXPECT_EQ(remainder, 1); // 256 leaves 1 modulo 255

    TLargeNumber any{};
    for (std::size_t i = 0; i < any.size(); ++i)
        any[i] = static_cast<std::uint8_t>(i * 37 + 11);
    LargeDivide(any, 1, quotient, remainder);
    EXPECT_EQ(quotient, any);
    EXPECT_EQ(remainder, 0);
}

TEST(LargeDivide, QuotientMayBeTheDividendItself)
{
    TLargeNumber number = FromValue(1000);
    std::uint8_t remainder = 0;
    // 1000 = 7 x 142 + 6. With one object in both roles, no byte of the dividend may be
    // overwritten before it has been used.
    LargeDivide(number, 7, number, remainder);
    EXPECT_EQ(number, FromValue(142));
    EXPECT_EQ(remainder, 6);
}

TEST(LargeDivide, ByZeroThrowsAndLeavesTheOutputsAlone)
{
    TLargeNumber quotient = FromValue(0x1234);
    std::uint8_t remainder = 99;
    try {
        LargeDivide(FromValue(500), 0, quotient, remainder);
        FAIL() << "no exception";
    } catch (const ELargeDivisionByZero& e) {
        EXPECT_STREQ(e.what(), "Cannot do large division divide by zero");
    }
    EXPECT_EQ(quotient, FromValue(0x1234));
    EXPECT_EQ(remainder, 99);
}

TEST(LargeCompare, TellsWhetherTheNumberIsBelowTheByte)
{
    TLargeNumber only1024{};
    only1024[1024] = 1;
    struct Case {
        TLargeNumber number;
        std::uint8_t b;
        int expected;
    };
    // Not a plain three-way comparison: -1 means below b, 0 means at least b but within one byte,
    // and 1 means that a higher byte is set. So 200 against 2 gives 0, while 256 against 255 gives
    // 1.
    const Case cases[] = {
        {FromValue(0), 2, -1},   {FromValue(2), 2, 0},     {FromValue(200), 2, 0},
        {FromValue(1), 2, -1},   {FromValue(256), 255, 1}, {FromValue(256), 0, 1},
        {FromValue(0), 0, 0},    {FromValue(255), 255, 0}, {only1024, 255, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LargeCompare(c.number, c.b), c.expected) << int(c.b);
}

TEST(LargeZeroAndCopy, CoverAllBytes)
{
    TLargeNumber number;
    number.fill(0xFF);
    LargeZero(number);
    EXPECT_EQ(number, TLargeNumber{});

    TLargeNumber source{};
    source[0] = 1;
    source[1024] = 2;
    TLargeNumber destination;
    // Neither 0 nor a value in the source, so a byte that is not copied shows up.
    destination.fill(0x55);
    LargeCopy(source, destination);
    EXPECT_EQ(destination, source);
}

TEST(LargeDivisionSelfTest, ListsTheWorkedDivision)
{
    const std::vector<std::string> expected = {
        "The number: 0000E2C4A6886A4C2E0F (hex)",
        "Divided by 11 (hex; 17 in decimal), gives:",
        "Quotient: 00000D56DC9E9CD74E00 (hex)",
        "Remainder: F (hex)",
        "",
    };
    // By hand from the top: E2 = 226 = 13 x 17 + 5 gives 0D, then 5C4 = 1476 = 86 x 17 + 14 gives
    // 56. The last byte, 0F, is below 17 and has nothing carried into it, so the quotient ends in
    // 00 and F remains.
    EXPECT_EQ(LargeDivisionSelfTest(), expected);
}
