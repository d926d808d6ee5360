#include "RadixConversion.h"

#include "Charset.h"
#include "WideArithmetic.h"
#include "WipeString.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

using u64 = std::uint64_t;

constexpr std::size_t LimbCount = (LargeNumberBytes + 7) / 8;
constexpr std::size_t MaxDigits = LargeNumberBytes * 8; // base 2 is the longest numeral

// Division of a two-limb number by a one-limb divisor with a precomputed
// reciprocal of the divisor shifted until its top bit is set (Moeller and
// Granlund, "Improved division by invariant integers", 2011): two
// multiplications instead of a hardware divide per limb.
struct TLimbDivisor {
    u64 d = 0;     // the divisor shifted until its top bit is set
    u64 v = 0;     // floor((2^128 - 1) / d) - 2^64
    int shift = 0; // how far it was shifted

    constexpr TLimbDivisor() = default;

    // (2^128 - 1) - 2^64 * d is ~d * 2^64 + (2^64 - 1), and ~d < d.
    constexpr explicit TLimbDivisor(u64 divisor)
        : d(divisor << std::countl_zero(divisor)),
          v(PortableDivideWide(~d, ~u64(0), d)),
          shift(std::countl_zero(divisor))
    {
    }

    // (r * 2^64 + limb) / divisor for r < divisor; r becomes the remainder.
    u64 Divide(u64& r, u64 limb) const
    {
        const u64 u1 = shift == 0 ? r : (r << shift) | (limb >> (64 - shift));
        const u64 u0 = limb << shift;
        // p = v * u1 + (u1 * 2^64 + u0), modulo 2^128.
        u64 pLow = 0;
        u64 pHigh = MultiplyWide(v, u1, pLow);
        pLow += u0;
        pHigh += u1 + (pLow < u0 ? 1 : 0);
        u64 q = pHigh + 1;
        u64 rem = u0 - q * d;
        // One less about as often as not: through a mask, not a branch the
        // processor would guess wrong half the time on random limbs.
        const u64 less = u64(0) - (rem > pLow ? 1 : 0);
        q += less;
        rem += d & less;
        if (rem >= d) {
            ++q;
            rem -= d;
        }
        r = rem >> shift;
        return q;
    }
};

// Division of a limb by a constant below 2^63 through a multiplication:
// m = ceil(2^(64+s) / n) - 2^64 with 2^s >= n is exact for every 64-bit value.
struct TDigitDivisor {
    u64 n = 1;
    u64 m = 0;
    int s = 1;

    constexpr TDigitDivisor() = default;

    // ceil(2^(64+s) / n) - 2^64 is floor(((2^s - n) * 2^64 + n - 1) / n),
    // and 2^s - n < n since 2^(s-1) < n.
    constexpr explicit TDigitDivisor(u64 base)
        : n(base), m(PortableDivideWide((u64(1) << std::bit_width(base - 1)) - base, base - 1, base)),
          s(std::bit_width(base - 1))
    {
    }

    u64 Divide(u64 x, u64& digit) const
    {
        // (t + x) >> s without the 65th bit of the sum: t <= x, and s >= 1.
        u64 ignored = 0;
        const u64 t = MultiplyWide(x, m, ignored);
        const u64 q = (t + ((x - t) >> 1)) >> (s - 1);
        digit = x - q * n;
        return q;
    }
};

// Division of a three-limb number by a normalised two-limb divisor with a
// precomputed reciprocal (Moeller and Granlund, algorithms 5 and 6): the
// quotient limb of a long division step at once exact for the top limbs.
struct TTwoLimbDivisor {
    u64 d1 = 0;
    u64 d0 = 0;
    u64 v = 0;

    TTwoLimbDivisor() = default;
    TTwoLimbDivisor(u64 high, u64 low) : d1(high), d0(low), v(TLimbDivisor(high).v)
    {
        u64 p = d1 * v + d0;
        if (p < d0) {
            --v;
            if (p >= d1) {
                --v;
                p -= d1;
            }
            p -= d1;
        }
        u64 t0 = 0;
        const u64 t1 = MultiplyWide(v, d0, t0);
        p += t1;
        if (p < t1) {
            --v;
            if (p > d1 || (p == d1 && t0 >= d0))
                --v;
        }
    }

    // (u2, u1, u0) / (d1, d0) for (u2, u1) < (d1, d0); (r1, r0) becomes the
    // remainder.
    u64 Divide(u64 u2, u64 u1, u64 u0, u64& r1, u64& r0) const
    {
        u64 q0 = 0;
        u64 q1 = MultiplyWide(v, u2, q0);
        q0 += u1;
        q1 += u2 + (q0 < u1 ? 1 : 0);
        r1 = u1 - q1 * d1;
        u64 t0 = 0;
        const u64 t1 = MultiplyWide(d0, q1, t0);
        // (r1, r0) <- (r1, u0) - (t1, t0) - (d1, d0), modulo 2^128.
        r0 = u0 - t0;
        r1 = r1 - t1 - (u0 < t0 ? 1 : 0);
        const u64 lowBorrow = r0 < d0 ? 1 : 0;
        r0 -= d0;
        r1 = r1 - d1 - lowBorrow;
        ++q1;
        // As in the one-limb division, through a mask.
        const u64 less = u64(0) - (r1 >= q0 ? 1 : 0);
        q1 += less;
        const u64 back0 = d0 & less;
        r0 += back0;
        r1 += (d1 & less) + (r0 < back0 ? 1 : 0);
        if (r1 > d1 || (r1 == d1 && r0 >= d0)) {
            ++q1;
            const u64 borrow = r0 < d0 ? 1 : 0;
            r0 -= d0;
            r1 -= d1 + borrow;
        }
        return q1;
    }
};

// What a base needs for every conversion, worked out by the compiler: the
// largest power of the base that fits a limb and the divisors by it and by
// the base.
struct TBase {
    u64 BigBase = 0;
    int DigitsPerLimb = 0;
    int BitsPerDigit = 0; // for a power of two, else 0
    TLimbDivisor Limb;
    TDigitDivisor Digit;
};

constexpr std::array<TBase, MaxCharsetSize + 1> MakeBases()
{
    std::array<TBase, MaxCharsetSize + 1> bases{};
    for (u64 n = 2; n <= MaxCharsetSize; ++n) {
        TBase& base = bases[n];
        u64 power = n;
        int digits = 1;
        while (power <= std::numeric_limits<u64>::max() / n) {
            power *= n;
            ++digits;
        }
        base.BigBase = power;
        base.DigitsPerLimb = digits;
        base.BitsPerDigit = std::has_single_bit(n) ? std::countr_zero(n) : 0;
        base.Limb = TLimbDivisor(power);
        base.Digit = TDigitDivisor(n);
    }
    return bases;
}

constexpr std::array<TBase, MaxCharsetSize + 1> Bases = MakeBases();

// Numbers of at most this many limbs are converted by dividing them by the
// one-limb power again and again; longer ones are split first. Found by
// measuring (bench/ConversionBench.cpp).
constexpr std::size_t SplitThreshold = 12;

// The powers BigBase^(2^k), k = 1 to MaxLevel, shifted until the top bit of
// their top limb is set, as the long division wants them. BigBase^(2^k) has
// at most 2^k limbs; the largest needed splits a number of LimbCount limbs.
constexpr int MaxLevel = 6;
static_assert((std::size_t(2) << MaxLevel) + 1 >= LimbCount);

struct TPower {
    std::size_t Size = 0;       // limbs of the power
    // An even base's powers end in zero limbs, which a division can step
    // over: the power is Limbs (DivisorSize limbs, normalised) followed by
    // ZeroLimbs zero limbs.
    std::size_t ZeroLimbs = 0;
    std::size_t DivisorSize = 0;
    const u64* Limbs = nullptr;
    int Shift = 0;
    TTwoLimbDivisor Top; // the top two limbs, for the quotient limbs
    int Digits = 0;   // DigitsPerLimb * 2^k
};

struct TPowers {
    std::array<u64, (std::size_t(1) << (MaxLevel + 1))> Store{};
    std::array<TPower, MaxLevel + 1> Level{};
};

void Square(const u64* a, std::size_t n, u64* result)
{
    std::fill(result, result + 2 * n, u64(0));
    for (std::size_t i = 0; i < n; ++i) {
        u64 carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            u64 low = 0;
            u64 high = MultiplyWide(a[i], a[j], low);
            low += carry;
            high += low < carry ? 1 : 0;
            result[i + j] += low;
            high += result[i + j] < low ? 1 : 0;
            carry = high;
        }
        result[i + n] = carry;
    }
}

void BuildPowers(const TBase& base, TPowers& powers)
{
    std::array<u64, (std::size_t(1) << MaxLevel)> current{};
    std::array<u64, (std::size_t(1) << (MaxLevel + 1))> next{};
    current[0] = base.BigBase;
    std::size_t size = 1;
    for (int k = 1; k <= MaxLevel; ++k) {
        Square(current.data(), size, next.data());
        size *= 2;
        while (next[size - 1] == 0)
            --size;
        std::copy(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(size), current.begin());

        // The long division wants a divisor of two limbs at least.
        std::size_t zeros = 0;
        while (zeros + 2 < size && current[zeros] == 0)
            ++zeros;
        const std::size_t divisorSize = size - zeros;
        const u64* const divisor = current.data() + zeros;
        u64* const stored = powers.Store.data() + (std::size_t(1) << k) - 1;
        const int shift = std::countl_zero(divisor[divisorSize - 1]);
        for (std::size_t i = divisorSize; i-- > 0;)
            stored[i] = (divisor[i] << shift) | (shift != 0 && i > 0 ? divisor[i - 1] >> (64 - shift) : 0);
        TPower& power = powers.Level[static_cast<std::size_t>(k)];
        power.Size = size;
        power.ZeroLimbs = zeros;
        power.DivisorSize = divisorSize;
        power.Limbs = stored;
        power.Shift = shift;
        power.Top = TTwoLimbDivisor(stored[divisorSize - 1], stored[divisorSize - 2]);
        power.Digits = base.DigitsPerLimb << k;
    }
}

// Built on the first long number in a base, once per process; the powers
// are public knowledge, not secrets.
const TPowers& PowersOf(std::size_t n)
{
    static std::array<std::once_flag, MaxCharsetSize + 1> built;
    static std::array<TPowers, MaxCharsetSize + 1> powers;
    std::call_once(built[n], [n] { BuildPowers(Bases[n], powers[n]); });
    return powers[n];
}

// Working limbs for the splits, wiped up to the highest limb used.
class TScratch {
public:
    TScratch() = default;
    ~TScratch() { WipeBytes(FLimbs.data(), FHigh * sizeof(u64)); }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    u64* Take(std::size_t count)
    {
        u64* const limbs = FLimbs.data() + FTop;
        FTop += count;
        FHigh = std::max(FHigh, FTop);
        return limbs;
    }
    void Give(std::size_t count) { FTop -= count; }

private:
    // A split of n limbs takes at most 2n + 2 limbs, its halves then work
    // in what remains: 2 * (n + n/2 + n/4 ...) + 2 * levels.
    std::array<u64, 4 * LimbCount + 4 * (MaxLevel + 2)> FLimbs;
    std::size_t FTop = 0;
    std::size_t FHigh = 0;
};

std::size_t Significant(const u64* limbs, std::size_t n)
{
    while (n > 0 && limbs[n - 1] == 0)
        --n;
    return n;
}

// u[0..len) -= q * v[0..len); returns what is left to take from the limbs
// above. The limbs are taken in two halves whose carry chains are
// independent, so that the processor runs them side by side; the lower
// half's carry then goes into the upper half, where it rarely travels
// beyond the first limb. Inlined into the long division, where a call for
// every quotient limb cost about 8% of an 8192-bit number.
[[gnu::always_inline]] inline u64 SubtractProduct(u64* u, const u64* v, std::size_t len, u64 q)
{
    const auto step = [q](u64& limb, u64 factor, u64& carry) {
        u64 low = 0;
        u64 high = MultiplyWide(q, factor, low);
        low += carry;
        high += low < carry ? 1 : 0;
        const u64 t = limb - low;
        high += t > limb ? 1 : 0;
        limb = t;
        carry = high;
    };
    const std::size_t half = len / 2;
    u64* const upper = u + half;
    const u64* const upperFactors = v + half;
    u64 lowCarry = 0;
    u64 highCarry = 0;
    // Unrolled four times, so that the loop's counting and branch come once
    // per four steps: about 3% off 8192-bit numbers (bench/ConversionBench).
#pragma GCC unroll 4
    for (std::size_t i = 0; i < half; ++i) {
        step(u[i], v[i], lowCarry);
        step(upper[i], upperFactors[i], highCarry);
    }
    if (len % 2 != 0)
        step(upper[half], upperFactors[half], highCarry);
    for (std::size_t i = half; i < len && lowCarry != 0; ++i) {
        const u64 limb = u[i];
        u[i] = limb - lowCarry;
        lowCarry = limb < lowCarry ? 1 : 0;
    }
    // The sum is the borrow of the whole product, which fits a limb.
    return highCarry + lowCarry;
}

// Long division by a normalised power (Knuth, TAOCP 4.3.1, algorithm D):
// quotient <- a / power (n - Size + 1 limbs), a <- a mod power (Size limbs).
// `work` holds n + 1 limbs. Needs n >= Size. The power's zero limbs divide
// nothing: the limbs of `a` below them stay as they are.
void DivideByPower(u64* a, std::size_t n, const TPower& power, u64* quotient, u64* work)
{
    a += power.ZeroLimbs;
    n -= power.ZeroLimbs;
    const std::size_t m = power.DivisorSize;
    const u64* const v = power.Limbs;
    const int shift = power.Shift;

    if (shift == 0) {
        std::copy(a, a + n, work);
        work[n] = 0;
    } else {
        work[n] = a[n - 1] >> (64 - shift);
        for (std::size_t i = n - 1; i > 0; --i)
            work[i] = (a[i] << shift) | (a[i - 1] >> (64 - shift));
        work[0] = a[0] << shift;
    }

    const u64 d1 = v[m - 1];
    const u64 d0 = v[m - 2];
    for (std::size_t j = n - m + 1; j-- > 0;) {
        u64* const u = work + j;
        u64 qHat = 0;
        if (u[m] == d1 && u[m - 1] == d0) {
            // The top limbs equal the divisor's: the quotient limb is the
            // largest one, or one less.
            qHat = ~u64(0);
            const u64 carry = SubtractProduct(u, v, m, qHat);
            const bool negative = carry > u[m];
            u[m] -= carry;
            if (negative) {
                --qHat;
                u64 c = 0;
                for (std::size_t i = 0; i < m; ++i) {
                    const u64 sum = u[i] + c;
                    c = sum < c ? 1 : 0;
                    u[i] = sum + v[i];
                    c += u[i] < v[i] ? 1 : 0;
                }
                u[m] += c;
            }
        } else {
            // The quotient limb of the top three limbs by the divisor's top
            // two, and their remainder; the rest of the divisor times it is
            // taken from the lower limbs, which makes it at most one too large.
            u64 r1 = 0;
            u64 r0 = 0;
            qHat = power.Top.Divide(u[m], u[m - 1], u[m - 2], r1, r0);
            const u64 carry = SubtractProduct(u, v, m - 2, qHat);
            const u64 lowBorrow = r0 < carry ? 1 : 0;
            r0 -= carry;
            const bool negative = r1 < lowBorrow;
            r1 -= lowBorrow;
            if (negative) {
                // Rare (about 2 in 2^64): one too many; add the divisor back.
                --qHat;
                u64 c = 0;
                for (std::size_t i = 0; i + 2 < m; ++i) {
                    const u64 sum = u[i] + c;
                    c = sum < c ? 1 : 0;
                    u[i] = sum + v[i];
                    c += u[i] < v[i] ? 1 : 0;
                }
                const u64 sum = r0 + c;
                c = sum < c ? 1 : 0;
                r0 = sum + d0;
                c += r0 < d0 ? 1 : 0;
                r1 += d1 + c;
            }
            u[m - 2] = r0;
            u[m - 1] = r1;
            u[m] = 0;
        }
        quotient[j] = qHat;
    }

    if (shift == 0) {
        std::copy(work, work + m, a);
    } else {
        for (std::size_t i = 0; i + 1 < m; ++i)
            a[i] = (work[i] >> shift) | (work[i + 1] << (64 - shift));
        a[m - 1] = work[m - 1] >> shift;
    }
    std::fill(a + m, a + n, u64(0));
}

class TConverter {
public:
    // Digits are written ending before `end`; `watch` (may be null) is told
    // of the leading ones as they are made.
    TConverter(std::string_view charset, char* end, const TDigitWatch* watch)
        : FCharset(charset.data()), FSize(charset.size()), FBase(Bases[charset.size()]), FEnd(end), FWatch(watch)
    {
    }
    ~TConverter()
    {
        // Leaves left waiting by a stop still hold their limbs.
        if (FStopped)
            WipeBytes(FLeafLimbs.data(), sizeof FLeafLimbs);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool Stopped() const { return FStopped; }

    // The digits of the n-limb number, written backwards ending before `out`;
    // returns where they begin. `padTo` > 0: exactly that many digits, leading
    // zeros included (the number has no more); 0: no leading zeros. The
    // limbs are used up.
    char* Chunked(u64* limbs, std::size_t n, char* out, std::size_t padTo) const
    {
        char* const end = out;
        const int digitsPerLimb = FBase.DigitsPerLimb;
        while (n > 0) {
            u64 chunk = 0;
            for (std::size_t i = n; i-- > 0;)
                limbs[i] = FBase.Limb.Divide(chunk, limbs[i]);
            n = Significant(limbs, n);

            u64 digit = 0;
            if (n > 0 || padTo != 0) {
                // All the chunk's digits, zeros included, from the top: the
                // chunk as a fraction of the power, rounded up, times the
                // base again and again. Rounding up by less than 2^-64 of a
                // whole keeps every digit exact, since the power is below
                // 2^64 (GMP writes its digits the same way).
                u64 fraction = FBase.Limb.Divide(chunk, 0) + 1;
                out -= digitsPerLimb;
                for (int i = 0; i < digitsPerLimb; ++i)
                    out[i] = FCharset[MultiplyWide(fraction, FBase.Digit.n, fraction)];
            } else {
                // The leading chunk, which is never zero here.
                while (chunk != 0) {
                    chunk = FBase.Digit.Divide(chunk, digit);
                    *--out = FCharset[digit];
                }
            }
        }
        if (padTo != 0) {
            char* const start = end - padTo;
            std::memset(start, FCharset[0], static_cast<std::size_t>(out - start));
            out = start;
        }
        return out;
    }

    // Chunked for the two halves of the top split at once: `low` padded to
    // lowDigits digits ending before `out`, `high` before them without
    // leading zeros. Their divisions are two chains the processor can run
    // side by side.
    char* ChunkedPair(u64* low, std::size_t lowSize, u64* high, std::size_t highSize, char* out,
                      std::size_t lowDigits) const
    {
        char* lowOut = out;
        char* highOut = out - lowDigits;
        const int digitsPerLimb = FBase.DigitsPerLimb;
        // The high number's leading chunk is written without its zeros, by
        // Chunked: the pair stops before it.
        while (lowSize > 0 && (highSize > 1 || (highSize == 1 && high[0] >= FBase.BigBase))) {
            u64 lowChunk = 0;
            u64 highChunk = 0;
            std::size_t i = std::max(lowSize, highSize);
            for (; i > lowSize; --i)
                high[i - 1] = FBase.Limb.Divide(highChunk, high[i - 1]);
            for (; i > highSize; --i)
                low[i - 1] = FBase.Limb.Divide(lowChunk, low[i - 1]);
            for (; i > 0; --i) {
                low[i - 1] = FBase.Limb.Divide(lowChunk, low[i - 1]);
                high[i - 1] = FBase.Limb.Divide(highChunk, high[i - 1]);
            }
            lowSize = Significant(low, lowSize);
            highSize = Significant(high, highSize);

            u64 lowFraction = FBase.Limb.Divide(lowChunk, 0) + 1;
            u64 highFraction = FBase.Limb.Divide(highChunk, 0) + 1;
            lowOut -= digitsPerLimb;
            highOut -= digitsPerLimb;
            for (int d = 0; d < digitsPerLimb; ++d) {
                lowOut[d] = FCharset[MultiplyWide(lowFraction, FBase.Digit.n, lowFraction)];
                highOut[d] = FCharset[MultiplyWide(highFraction, FBase.Digit.n, highFraction)];
            }
        }
        // The rest of each alone, the low one padded to its digits.
        Chunked(low, lowSize, lowOut, static_cast<std::size_t>(lowOut - (out - lowDigits)));
        return Chunked(high, highSize, highOut, 0);
    }

    // A padded leaf of the splits waits here, copied out of their working
    // limbs, until four of the same length can be written side by side: four
    // division chains keep the processor busy where two leave it waiting on
    // each limb's quotient (about 10% off 8192-bit numbers). Every padded
    // length is a whole number of chunks, so each leaf takes the same
    // passes and ends at zero, which leaves the copies wiped.
    void AddLeaf(const u64* limbs, std::size_t n, char* out, std::size_t digits)
    {
        if (FStopped)
            return;
        if (FLeafCount != 0 && digits != FLeafDigits)
            WriteLeaves();
        for (std::size_t i = 0; i < n; ++i)
            FLeafLimbs[i][FLeafCount] = limbs[i];
        FLeafOut[FLeafCount] = out;
        FLeafSize = std::max(FLeafSize, n);
        FLeafDigits = digits;
        if (++FLeafCount == LeafGroup)
            WriteLeaves();
    }

    // Writes the leaves that wait, unless the watch has stopped the work.
    void WriteLeaves()
    {
        if (FStopped)
            FLeafCount = 0;
        switch (FLeafCount) {
        case 1: WriteLeaves<1>(); break;
        case 2: WriteLeaves<2>(); break;
        case 3: WriteLeaves<3>(); break;
        case 4: WriteLeaves<4>(); break;
        default: break;
        }
        if (FLeafCount != 0)
            Known(FLeafOut[FLeafCount - 1]);
        FLeafCount = 0;
        FLeafSize = 0;
    }

    // As Chunked, through splits by the powers while the number is long.
    // With padTo > 0 the number is below the power of `level`, whose
    // digits padTo is.
    // The halves are taken from the top down, so that the digits made form
    // the numeral's leading part at every moment, which a watch can judge.
    char* Split(u64* limbs, std::size_t n, char* out, std::size_t padTo, int level, TScratch& scratch)
    {
        if (FStopped)
            return out - padTo;
        if (padTo != 0 && (n <= SplitThreshold || level <= 1)) {
            AddLeaf(limbs, n, out, padTo);
            return out - padTo;
        }
        if (n <= SplitThreshold)
            return TopLeaf(Chunked(limbs, n, out, 0), out);

        const TPowers& powers = Powers();
        int k = padTo != 0 ? level - 1 : 0;
        if (padTo == 0) {
            // The largest power that leaves the quotient at least as long;
            // under a watch the largest below the number, so that the top
            // digits come first at about the same cost of division.
            for (int candidate = MaxLevel; candidate >= 1 && k == 0; --candidate) {
                const std::size_t size = powers.Level[static_cast<std::size_t>(candidate)].Size;
                if (FWatch ? size < n : 2 * size <= n + 1)
                    k = candidate;
            }
            if (k == 0)
                return TopLeaf(Chunked(limbs, n, out, 0), out);
        }
        const TPower& power = powers.Level[static_cast<std::size_t>(k)];
        const auto lowDigits = static_cast<std::size_t>(power.Digits);
        if (n < power.Size) {
            // Below the power: the upper half is all zeros.
            std::memset(out - padTo, FCharset[0], padTo - lowDigits);
            Split(limbs, n, out, lowDigits, k, scratch);
            return out - padTo;
        }

        const std::size_t quotientSize = n - power.Size + 1;
        u64* const quotient = scratch.Take(quotientSize);
        u64* const work = scratch.Take(n + 1);
        DivideByPower(limbs, n, power, quotient, work);
        scratch.Give(n + 1);

        const std::size_t lowSize = Significant(limbs, power.Size);
        const std::size_t highSize = Significant(quotient, quotientSize);
        if (padTo == 0 && (k <= 1 || lowSize <= SplitThreshold) && highSize <= SplitThreshold) {
            // Two leaves at the top of the numeral.
            out = TopLeaf(ChunkedPair(limbs, lowSize, quotient, highSize, out, lowDigits), out);
        } else {
            char* const start = Split(quotient, highSize, out - lowDigits, padTo == 0 ? 0 : padTo - lowDigits, k, scratch);
            Split(limbs, lowSize, out, lowDigits, k, scratch);
            out = start;
        }
        scratch.Give(quotientSize);
        return out;
    }

private:
    static constexpr std::size_t LeafGroup = 4;

    // The numeral's top leaf, the first digits made, is written from
    // `start` to `end`.
    char* TopLeaf(char* start, char* end)
    {
        FStart = start;
        Known(end);
        return start;
    }

    // Every digit from the numeral's top to `upTo` is made.
    void Known(char* upTo)
    {
        if (FWatch && !FStopped && FStart)
            FStopped = !(*FWatch)(std::string_view(FStart, static_cast<std::size_t>(upTo - FStart)),
                                  static_cast<std::size_t>(FEnd - FStart));
    }

    template <std::size_t Count>
    void WriteLeaves()
    {
        const int digitsPerLimb = FBase.DigitsPerLimb;
        std::size_t size = FLeafSize;
        std::array<char*, Count> out;
        std::copy(FLeafOut.begin(), FLeafOut.begin() + Count, out.begin());
        const auto leafsAt = [&](std::size_t i) { return FLeafLimbs[i].data(); };
        for (std::size_t pass = FLeafDigits / static_cast<std::size_t>(digitsPerLimb); pass > 0; --pass) {
            std::array<u64, Count> chunk{};
            for (std::size_t i = size; i-- > 0;) {
                u64* const limbs = leafsAt(i);
                for (std::size_t c = 0; c < Count; ++c)
                    limbs[c] = FBase.Limb.Divide(chunk[c], limbs[c]);
            }
            while (size > 0 && std::all_of(leafsAt(size - 1), leafsAt(size - 1) + Count, [](u64 limb) { return limb == 0; }))
                --size;

            // All the chunk's digits, zeros included: see Chunked.
            std::array<u64, Count> fraction;
            for (std::size_t c = 0; c < Count; ++c) {
                fraction[c] = FBase.Limb.Divide(chunk[c], 0) + 1;
                out[c] -= digitsPerLimb;
            }
            for (int d = 0; d < digitsPerLimb; ++d) {
                for (std::size_t c = 0; c < Count; ++c)
                    out[c][d] = FCharset[MultiplyWide(fraction[c], FBase.Digit.n, fraction[c])];
            }
        }
    }

    const char* FCharset;
    std::size_t FSize;
    const TBase& FBase;
    const TPowers* FPowers = nullptr;
    char* const FEnd;
    const TDigitWatch* const FWatch;
    char* FStart = nullptr;
    bool FStopped = false;
    // Limb i of waiting leaf c at FLeafLimbs[i][c], zero above each leaf's
    // own limbs.
    std::array<std::array<u64, LeafGroup>, SplitThreshold> FLeafLimbs{};
    std::array<char*, LeafGroup> FLeafOut{};
    std::size_t FLeafCount = 0;
    std::size_t FLeafSize = 0;
    std::size_t FLeafDigits = 0;

    const TPowers& Powers()
    {
        if (!FPowers)
            FPowers = &PowersOf(FSize);
        return *FPowers;
    }
};

// Limb i of the number: bytes 8i to 8i + 7, the last limb only byte 1024.
u64 LoadLimb(const TLargeNumber& number, std::size_t i)
{
    if (i == LimbCount - 1)
        return number[LargeNumberBytes - 1];
    u64 limb = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&limb, number.data() + 8 * i, sizeof limb);
    } else {
        for (std::size_t b = 0; b < 8; ++b)
            limb |= u64(number[8 * i + b]) << (8 * b);
    }
    return limb;
}

// The number of limbs up to the highest one set, looked for 16 at a time
// from the top, among the limbs that hold the first `bytes` bytes.
std::size_t SignificantLimbs(const TLargeNumber& number, std::size_t bytes)
{
    if (bytes == LargeNumberBytes && number[LargeNumberBytes - 1] != 0)
        return LimbCount;
    std::size_t n = std::min((bytes + 7) / 8, LimbCount - 1);
    constexpr std::size_t Block = 16;
    while (n >= Block) {
        u64 any = 0;
        for (std::size_t i = n - Block; i < n; ++i)
            any |= LoadLimb(number, i);
        if (any != 0)
            break;
        n -= Block;
    }
    while (n > 0 && LoadLimb(number, n - 1) == 0)
        --n;
    return n;
}

// Digits straight from the bits, bitsPerDigit at a time; `limbs` has a zero
// limb above the number's bits.
// Base 2, eight digits at a time: the multiplication spreads the bits of a
// byte over the bytes of a word, its top bit into the lowest byte, which is
// the digit written first in memory; each byte of the mask then picks the
// set's first or second character. Little-endian words only.
char* FromBitsBinary(const char* charset, const u64* limbs, std::size_t bitLength, char* out)
{
    const u64 first = 0x0101010101010101ULL * static_cast<unsigned char>(charset[0]);
    const u64 difference = static_cast<unsigned char>(charset[0] ^ charset[1]);
    std::size_t bit = 0;
    for (; bit + 8 <= bitLength; bit += 8) {
        const u64 byte = (limbs[bit / 64] >> (bit % 64)) & 0xFF;
        const u64 spread = ((byte * 0x8040201008040201ULL) & 0x8080808080808080ULL) >> 7;
        const u64 digits = first ^ (spread * difference);
        out -= 8;
        std::memcpy(out, &digits, 8);
    }
    for (; bit < bitLength; ++bit)
        *--out = charset[(limbs[bit / 64] >> (bit % 64)) & 1];
    return out;
}

char* FromBits(const char* charset, const u64* limbs, std::size_t bitLength, int bitsPerDigit, char* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (bitsPerDigit == 1)
            return FromBitsBinary(charset, limbs, bitLength, out);
    }
    const u64 mask = (u64(1) << bitsPerDigit) - 1;
    const std::size_t count = (bitLength + static_cast<std::size_t>(bitsPerDigit) - 1) / static_cast<std::size_t>(bitsPerDigit);
    std::size_t bit = 0;
    for (std::size_t i = 0; i < count; ++i, bit += static_cast<std::size_t>(bitsPerDigit)) {
        const std::size_t word = bit / 64;
        const unsigned offset = bit % 64;
        // The second limb's share through two shifts: none for offset 0.
        const u64 value = (limbs[word] >> offset) | ((limbs[word + 1] << 1) << (63 - offset));
        *--out = charset[value & mask];
    }
    return out;
}

// The digits of a number of at most two limbs (a short password's), as
// TConverter::Chunked writes them, with the number in registers: none of
// the splitting's bookkeeping, which costs more than the divisions here.
char* ShortNumberDigits(const TBase& base, const char* charset, u64 high, u64 low, char* out)
{
    const int digitsPerLimb = base.DigitsPerLimb;
    // All of a chunk's digits, zeros included: see Chunked.
    const auto writeChunk = [&](u64 chunk) {
        u64 fraction = base.Limb.Divide(chunk, 0) + 1;
        out -= digitsPerLimb;
        for (int i = 0; i < digitsPerLimb; ++i)
            out[i] = charset[MultiplyWide(fraction, base.Digit.n, fraction)];
    };
    while (high != 0) {
        u64 chunk = 0;
        high = base.Limb.Divide(chunk, high);
        low = base.Limb.Divide(chunk, low);
        writeChunk(chunk);
    }
    while (low >= base.BigBase) {
        u64 chunk = 0;
        low = base.Limb.Divide(chunk, low);
        writeChunk(chunk);
    }
    // The leading chunk, never zero: the number is not.
    while (low != 0) {
        u64 digit = 0;
        low = base.Digit.Divide(low, digit);
        *--out = charset[digit];
    }
    return out;
}

} // namespace

void RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::string& password)
{
    RandomDataToPassword(charset, number, LargeNumberBytes, password, nullptr);
}

void RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::size_t bytes,
                          std::string& password)
{
    RandomDataToPassword(charset, number, bytes, password, nullptr);
}

bool RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::size_t bytes,
                          std::string& password, const TDigitWatch* watch)
{
    if (charset.size() < 2 || charset.size() > MaxCharsetSize)
        return true;
    const TBase& base = Bases[charset.size()];

    const std::size_t n = SignificantLimbs(number, std::min(bytes, LargeNumberBytes));
    if (n == 0) {
        password.assign(1, charset[0]);
        return true;
    }
    if (base.BitsPerDigit == 0 && n <= 2) {
        char digits[2 * 64];
        char* const end = digits + sizeof digits;
        const char* const out =
            ShortNumberDigits(base, charset.data(), n == 2 ? LoadLimb(number, 1) : 0, LoadLimb(number, 0), end);
        const auto length = static_cast<std::size_t>(end - out);
        password.assign(out, length);
        WipeBytes(digits + sizeof digits - length, length);
        return true;
    }
    // One zero limb above the number for the bit reader.
    std::array<u64, LimbCount + 1> limbs;
    for (std::size_t i = 0; i < n; ++i)
        limbs[i] = LoadLimb(number, i);
    limbs[n] = 0;

    // Filled from the back, least significant digit first.
    char digits[MaxDigits];
    char* const end = digits + MaxDigits;
    char* out = nullptr;
    bool stopped = false;
    if (base.BitsPerDigit != 0) {
        const std::size_t bitLength = 64 * n - static_cast<std::size_t>(std::countl_zero(limbs[n - 1]));
        out = FromBits(charset.data(), limbs.data(), bitLength, base.BitsPerDigit, end);
    } else {
        TScratch scratch;
        TConverter converter(charset, end, watch != nullptr && *watch ? watch : nullptr);
        out = converter.Split(limbs.data(), n, end, 0, 0, scratch);
        converter.WriteLeaves();
        stopped = converter.Stopped();
    }

    WipeBytes(limbs.data(), (n + 1) * sizeof(u64));
    if (stopped) {
        // Some digits may be written anywhere the numeral would have been:
        // a base of 3 or more takes fewer than 64 digits a limb.
        const std::size_t written = std::min(MaxDigits, 64 * n);
        WipeBytes(end - written, written);
        return false;
    }
    const auto length = static_cast<std::size_t>(end - out);
    password.assign(out, length);
    WipeBytes(out, length);
    return true;
}
