/*
 * Checks the wide multiply, 64 by 64 bits into a high and a low half, and the wide divide, a
 * 128-bit value by a 64-bit one. The portable forms are first held to fixed results. Where the
 * compiler has a 128-bit integer, that type then serves as the reference over many pairs, and
 * MultiplyWide and DivideWide must give the same answers.
 */
#include "WideArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using u64 = std::uint64_t;

// Values at the carries between the 32-bit halves the schoolbook forms work in.
const std::vector<u64> EdgeValues = {
    0, 1, 2, 3, 0xFF, 0xFFFFFFFF, 0x100000000, 0x100000001, 0x7FFFFFFFFFFFFFFF,
    0x8000000000000000, 0x8000000000000001, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFE,
    0xFFFFFFFFFFFFFFFF,
};

TEST(WideArithmetic, ProductsAndQuotientsOfKnownValues)
{
    struct TProduct {
        u64 A, B, High, Low;
    };
    const TProduct products[] = {
        {0, 0xFFFFFFFFFFFFFFFF, 0, 0},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 1},
        {0x100000000, 0x100000000, 1, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},
        {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
    };
    for (const TProduct& p : products) {
        // No row has 7 as its low half, so a multiply that left the output unwritten would fail
        // even for a zero product.
        u64 low = 7;
        EXPECT_EQ(PortableMultiplyWide(p.A, p.B, low), p.High) << p.A << " * " << p.B;
        EXPECT_EQ(low, p.Low) << p.A << " * " << p.B;
    }

    struct TQuotient {
        u64 High, Low, Divisor, Quotient;
    };
    // A new row must keep High below Divisor. For {1, 2, 3} the dividend is 2^64 + 2, exactly
    // three times 0x5555555555555556.
    const TQuotient quotients[] = {
        {0, 0, 1, 0},
        {0, 0xFFFFFFFFFFFFFFFF, 1, 0xFFFFFFFFFFFFFFFF},
        {1, 0, 2, 0x8000000000000000},
        {0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF},
        // The reciprocal of the largest normalised divisor and of 3.
        {0, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 1},
        {1, 2, 3, 0x5555555555555556},
        // The remainder passes 2^64 on the way: the bit shifted out counts.
        {0xFFFFFFFFFFFFFFFE, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
    };
    for (const TQuotient& q : quotients)
        EXPECT_EQ(PortableDivideWide(q.High, q.Low, q.Divisor), q.Quotient)
            << q.High << ":" << q.Low << " / " << q.Divisor;
}

#ifdef __SIZEOF_INT128__
TEST(WideArithmetic, SchoolbookFormsAgreeWithTheNativeType)
{
    using u128 = unsigned __int128;
    std::mt19937_64 random(20261222);
    std::vector<u64> values = EdgeValues;
    for (int i = 0; i < 200; ++i) {
        values.push_back(random());
        // The shift by 0 to 63 bits varies the length of the values; unshifted draws nearly all
        // reach the top bits. With the 14 edge values this makes 414 values and 171,396 pairs.
        values.push_back(random() >> (random() % 64));
    }
    for (const u64 a : values) {
        for (const u64 b : values) {
            u64 low = 0;
            const u64 high = PortableMultiplyWide(a, b, low);
            const u128 product = u128(a) * b;
            ASSERT_EQ(high, static_cast<u64>(product >> 64)) << a << " * " << b;
            ASSERT_EQ(low, static_cast<u64>(product)) << a << " * " << b;
            u64 nativeLow = 0;
            ASSERT_EQ(MultiplyWide(a, b, nativeLow), high);
            ASSERT_EQ(nativeLow, low);

            // Every high part below the divisor keeps the quotient in 64 bits.
            if (b == 0)
                continue;
            // For b = 0xFFFFFFFFFFFFFFFF and a one less, this is b - 1, the largest high half
            // allowed.
            const u64 highPart = a % b;
            const u64 lowPart = a ^ b;
            // The cast comes before the shift, since shifting a 64-bit value by 64 is undefined.
            const u64 expected = static_cast<u64>((u128(highPart) << 64 | lowPart) / b);
            ASSERT_EQ(PortableDivideWide(highPart, lowPart, b), expected)
                << highPart << ":" << lowPart << " / " << b;
            ASSERT_EQ(DivideWide(highPart, lowPart, b), expected);
        }
    }
}
#endif

} // namespace
