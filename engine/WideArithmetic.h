#pragma once

#include <cstdint>

// 64 x 64 to 128-bit products and 128 by 64-bit quotients for the fast
// conversion. Compilers for 64-bit targets have a 128-bit integer type that
// does each in an instruction or two; those for 32-bit targets (i686 Windows
// among them) have none and use the schoolbook forms, which are compiled
// everywhere so that the tests can hold them against the native type.

/// The high 64 bits of a * b; the low 64 go to `low`.
constexpr std::uint64_t PortableMultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& low)
{
    const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    // Each partial product is below 2^64 and so is this sum of three 32-bit parts.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
    low = middle << 32 | (lowLow & 0xFFFFFFFF);
    return highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

/// (high * 2^64 + low) / divisor, rounded down, for high < divisor (which
/// keeps the quotient within 64 bits).
constexpr std::uint64_t PortableDivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
    // One bit at a time: only the set-up of a conversion divides, never its
    // inner loop.
    std::uint64_t quotient = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const bool overflow = (high >> 63) != 0;
        high = high << 1 | low >> 63;
        low <<= 1;
        quotient <<= 1;
        if (overflow || high >= divisor) {
            high -= divisor;
            quotient |= 1;
        }
    }
    return quotient;
}

#ifdef __SIZEOF_INT128__
inline std::uint64_t MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& low)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    low = static_cast<std::uint64_t>(product);
    return static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(high) << 64 | low) / divisor);
}
#else
inline std::uint64_t MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& low)
{
    return PortableMultiplyWide(a, b, low);
}

inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor)
{
    return PortableDivideWide(high, low, divisor);
}
#endif
