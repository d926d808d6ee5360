// The fast conversion must write exactly the numeral that digit-by-digit long
// division writes, for every base and every length of random data.
#include "BytewiseConversion.h"
#include "Generation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string CharsetOfSize(std::size_t n)
{
    // Distinct bytes, so that a wrong digit can never produce the same text.
    std::string charset;
    for (std::size_t i = 0; i < n; ++i)
        charset += static_cast<char>(i + 1);
    return charset;
}

TLargeNumber RandomNumber(std::mt19937_64& rng, std::size_t bytes)
{
    TLargeNumber number{};
    for (std::size_t i = 0; i < bytes; ++i)
        number[i] = static_cast<std::uint8_t>(rng());
    return number;
}

// The same byte-by-byte long division as the engine's reference, but over
// the significant bytes only: zero bytes above the number change neither a
// quotient byte nor a remainder, and skipping them keeps the sweeps below
// fast enough for the sanitizer build.
std::string BytewiseOverSignificantBytes(std::string_view charset, const TLargeNumber& number)
{
    const unsigned n = static_cast<unsigned>(charset.size());
    std::size_t used = LargeNumberBytes;
    while (used > 0 && number[used - 1] == 0)
        --used;
    TLargeNumber work = number;
    std::string reversed;
    do {
        unsigned r = 0;
        for (std::size_t i = used; i-- > 0;) {
            const unsigned current = r * 256 + work[i];
            work[i] = static_cast<std::uint8_t>(current / n);
            r = current % n;
        }
        while (used > 0 && work[used - 1] == 0)
            --used;
        reversed += charset[r];
    } while (used > 0);
    return {reversed.rbegin(), reversed.rend()};
}

void ExpectSameNumeral(std::string_view charset, const TLargeNumber& number, const std::string& what)
{
    std::string fast;
    RandomDataToPassword(charset, number, fast);
    ASSERT_EQ(fast, BytewiseOverSignificantBytes(charset, number)) << what << ", base " << charset.size();
}

// Against the engine's reference itself, which divides all 1025 bytes.
void ExpectSameAsReference(std::string_view charset, const TLargeNumber& number, const std::string& what)
{
    std::string fast;
    std::string reference;
    RandomDataToPassword(charset, number, fast);
    RandomDataToPasswordBytewise(charset, number, reference);
    ASSERT_EQ(fast, reference) << what << ", base " << charset.size();
}

} // namespace

TEST(RandomDataToPassword, MatchesBytewiseForShortDataInEveryBase)
{
    std::mt19937_64 rng(1);
    for (std::size_t n = 2; n <= 255; ++n) {
        const std::string charset = CharsetOfSize(n);
        for (std::size_t bytes = 1; bytes <= 24; ++bytes) {
            for (int sample = 0; sample < 3; ++sample)
                ExpectSameNumeral(charset, RandomNumber(rng, bytes), std::to_string(bytes) + " random bytes");
        }
    }
}

TEST(RandomDataToPassword, MatchesBytewiseForEveryLengthOfData)
{
    // Each length from 1 to 1024 bytes, in a base that moves through 2 to 255
    // so that every base also meets long numbers.
    std::mt19937_64 rng(2);
    for (std::size_t bytes = 1; bytes <= 1024; ++bytes) {
        const std::size_t n = 2 + (bytes * 97) % 254;
        ExpectSameNumeral(CharsetOfSize(n), RandomNumber(rng, bytes), std::to_string(bytes) + " random bytes");
    }
}

TEST(RandomDataToPassword, MatchesBytewiseWhenTheTopByteIsSet)
{
    // Byte 1024 lies beyond any request and beyond the last full limb.
    std::mt19937_64 rng(3);
    for (std::size_t n = 2; n <= 255; n += 3) {
        TLargeNumber number = RandomNumber(rng, LargeNumberBytes);
        number[1024] |= 1;
        ExpectSameNumeral(CharsetOfSize(n), number, "1025 random bytes");
    }
    for (const std::size_t n : {2u, 95u, 255u}) {
        TLargeNumber number = RandomNumber(rng, LargeNumberBytes);
        number[1024] |= 0x80;
        ExpectSameAsReference(CharsetOfSize(n), number, "1025 random bytes");
    }
    TLargeNumber onlyTop{};
    onlyTop[1024] = 1;
    ExpectSameAsReference(CharsetOfSize(255), onlyTop, "256^1024");
}

TEST(RandomDataToPassword, MatchesBytewiseAtCarryBoundaries)
{
    // All ones, a lone top bit and zero, at limb and chunk edges.
    for (const std::size_t n : {2u, 3u, 10u, 16u, 94u, 95u, 128u, 254u, 255u}) {
        const std::string charset = CharsetOfSize(n);
        for (const std::size_t bytes : {1u, 7u, 8u, 9u, 16u, 17u, 128u, 1024u}) {
            TLargeNumber ones{};
            for (std::size_t i = 0; i < bytes; ++i)
                ones[i] = 0xFF;
            ExpectSameNumeral(charset, ones, std::to_string(bytes) + " bytes of 0xFF");

            TLargeNumber topBit{};
            topBit[bytes - 1] = 0x80;
            ExpectSameNumeral(charset, topBit, "top bit of " + std::to_string(bytes) + " bytes");
        }
        ExpectSameNumeral(charset, TLargeNumber{}, "zero");
    }
}

TEST(RandomDataToPassword, WritesDigitsMostSignificantFirst)
{
    struct Case {
        std::string_view charset;
        std::uint64_t value;
        std::string_view numeral;
    };
    const Case cases[] = {
        {"0123456789", 0, "0"},
        {"0123456789", 9, "9"},
        {"0123456789", 10, "10"},
        {"0123456789", 18446744073709551615u, "18446744073709551615"},
        {"01", 5, "101"},
        {"ab", 256, "baaaaaaaa"},
        {"0123456789ABCDEF", 0xE2C4A6886A4C2E0Fu, "E2C4A6886A4C2E0F"},
    };
    for (const Case& c : cases) {
        TLargeNumber number{};
        for (int i = 0; i < 8; ++i)
            number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        std::string password;
        RandomDataToPassword(c.charset, number, password);
        EXPECT_EQ(password, c.numeral) << c.value;
    }
}

TEST(RandomDataToPassword, RefusesUnusableCharacterSets)
{
    TLargeNumber number{};
    number[0] = 42;
    for (const std::size_t n : {0u, 1u, 256u, 300u}) {
        std::string password;
        RandomDataToPassword(std::string(n, 'x'), number, password);
        EXPECT_EQ(password, "") << n;
    }
}

TEST(RandomDataToPassword, TellsAWatchItsLeadingDigitsAndStopsWhenTold)
{
    // Every telling is a longer beginning of the very numeral the plain
    // conversion writes; a watch that says stop at any telling leaves the
    // password empty. Short numbers and bases of a power of two are written
    // at once, untold.
    std::mt19937_64 rng(26);
    for (const std::size_t n : {3u, 10u, 26u, 62u, 64u, 95u, 255u}) {
        const std::string charset = CharsetOfSize(n);
        for (const std::size_t bytes : {16u, 24u, 100u, 333u, 1024u}) {
            TLargeNumber number = RandomNumber(rng, bytes);
            number[bytes - 1] |= 0x80;
            std::string numeral;
            RandomDataToPassword(charset, number, numeral);
            SCOPED_TRACE("base " + std::to_string(n) + ", " + std::to_string(bytes) + " bytes");

            std::vector<std::size_t> told;
            const TDigitWatch watch = [&](std::string_view known, std::size_t length) {
                EXPECT_EQ(length, numeral.size());
                EXPECT_EQ(numeral.substr(0, known.size()), known);
                EXPECT_TRUE(told.empty() || known.size() > told.back());
                told.push_back(known.size());
                return true;
            };
            std::string watched;
            EXPECT_TRUE(RandomDataToPassword(charset, number, bytes, watched, &watch));
            EXPECT_EQ(watched, numeral);
            const bool written = bytes <= 16 || n == 64;
            EXPECT_EQ(told.empty(), written);

            for (std::size_t stopAt = 0; stopAt < told.size(); ++stopAt) {
                std::size_t calls = 0;
                const TDigitWatch stop = [&](std::string_view, std::size_t) { return calls++ != stopAt; };
                std::string stopped;
                EXPECT_FALSE(RandomDataToPassword(charset, number, bytes, stopped, &stop)) << stopAt;
                EXPECT_EQ(stopped, "");
                EXPECT_EQ(calls, stopAt + 1);
            }
        }
    }
}
