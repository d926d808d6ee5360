#include "Generation.h"

#include "Charset.h"
#include "Validity.h"
#include "WideArithmetic.h"
#include "WipeString.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

const std::string_view MsgPasswordNotValidTryAgain =
    "The password generated is not valid\n\r"
    "according to the options you have selected.\n\r"
    "\n\r"
    "Try again?";
const std::string_view MsgTenAttemptsTryAgain =
    "After 10 attempts to generate a valid password according to the options selected, "
    "no valid password has been generated.\n\r\n\r"
    "You may wish to revise your options to remove one or more constraints when checking "
    "if a password generated is valid\n\r\n\r"
    "Do you wish to try another 10 times to genreate a valid password?";

namespace {

using u64 = std::uint64_t;

constexpr std::size_t LimbCount = (LargeNumberBytes + 7) / 8;
constexpr std::size_t MaxDigits = LargeNumberBytes * 8; // base 2 is the longest numeral

bool UsableCharset(std::string_view charset)
{
    return charset.size() >= 2 && charset.size() <= MaxCharsetSize;
}

// Division of a two-limb number by a normalised one-limb divisor with a
// precomputed reciprocal (Moeller and Granlund, "Improved division by
// invariant integers", 2011): two multiplications instead of a hardware
// divide per limb.
struct TLimbDivisor {
    u64 d;     // the divisor shifted until its top bit is set
    u64 v;     // floor((2^128 - 1) / d) - 2^64
    int shift; // how far it was shifted

    // (2^128 - 1) - 2^64 * d is ~d * 2^64 + (2^64 - 1), and ~d < d.
    explicit TLimbDivisor(u64 divisor)
        : d(divisor << std::countl_zero(divisor)),
          v(DivideWide(~d, ~u64(0), d)),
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
        if (rem > pLow) {
            --q;
            rem += d;
        }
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
    u64 n;
    u64 m;
    int s;

    // ceil(2^(64+s) / n) - 2^64 is floor(((2^s - n) * 2^64 + n - 1) / n),
    // and 2^s - n < n since 2^(s-1) < n.
    explicit TDigitDivisor(u64 base)
        : n(base), s(std::bit_width(base - 1))
    {
        m = DivideWide((u64(1) << s) - base, base - 1, base);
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

// Wipes on every way out, also when a random source or a question throws.
class TWipeOnExit {
public:
    TWipeOnExit(void* data, std::size_t size) : FData(data), FSize(size) {}
    explicit TWipeOnExit(std::string& s) : FString(&s) {}
    ~TWipeOnExit()
    {
        if (FString)
            WipeString(*FString);
        else
            WipeBytes(FData, FSize);
    }
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;

private:
    void* FData = nullptr;
    std::size_t FSize = 0;
    std::string* FString = nullptr;
};

int StrengthRequest(int bits)
{
    const int clamped = std::clamp(bits, 8, MaxStrengthBits);
    return (clamped + 7) / 8 * 8;
}

} // namespace

void RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::string& password)
{
    if (!UsableCharset(charset))
        return;
    const u64 base = charset.size();

    // The largest power of the base that fits a limb: one long division by it
    // yields that many digits at once.
    u64 power = base;
    int digitsPerLimb = 1;
    while (power <= std::numeric_limits<u64>::max() / base) {
        power *= base;
        ++digitsPerLimb;
    }
    const TLimbDivisor limbDivisor(power);
    const TDigitDivisor digitDivisor(base);
    const int lowDigits = digitsPerLimb / 2;
    u64 halfPower = 1;
    for (int i = 0; i < lowDigits; ++i)
        halfPower *= base;
    const TDigitDivisor halfDivisor(halfPower);

    std::array<u64, LimbCount> limbs{};
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(limbs.data(), number.data(), LargeNumberBytes);
    } else {
        for (std::size_t i = 0; i < LargeNumberBytes; ++i)
            limbs[i / 8] |= u64(number[i]) << (8 * (i % 8));
    }
    std::size_t used = LimbCount;
    while (used > 0 && limbs[used - 1] == 0)
        --used;

    // Filled from the back, least significant digit first.
    char digits[MaxDigits];
    char* const end = digits + MaxDigits;
    char* out = end;
    while (used > 0) {
        u64 chunk = 0;
        for (std::size_t i = used; i-- > 0;)
            limbs[i] = limbDivisor.Divide(chunk, limbs[i]);
        while (used > 0 && limbs[used - 1] == 0)
            --used;

        u64 digit = 0;
        if (used > 0) {
            // An inner chunk: all its digits, zeros included. Its two halves
            // are split at the same time, as two independent chains.
            u64 low = 0;
            u64 high = halfDivisor.Divide(chunk, low);
            char* lowOut = out;
            out -= digitsPerLimb;
            char* highOut = out + (digitsPerLimb - lowDigits);
            u64 highDigit = 0;
            for (int i = 0; i < lowDigits; ++i) {
                low = digitDivisor.Divide(low, digit);
                high = digitDivisor.Divide(high, highDigit);
                *--lowOut = charset[digit];
                *--highOut = charset[highDigit];
            }
            if (highOut != out) {
                digitDivisor.Divide(high, highDigit);
                *--highOut = charset[highDigit];
            }
        } else {
            // The leading chunk, which is never zero here: no leading zeros.
            while (chunk != 0) {
                chunk = digitDivisor.Divide(chunk, digit);
                *--out = charset[digit];
            }
        }
    }
    if (out == end)
        *--out = charset[0];

    password.assign(out, static_cast<std::size_t>(end - out));
    WipeBytes(out, static_cast<std::size_t>(end - out));
    WipeBytes(limbs.data(), sizeof limbs);
}

TGenerationFigures GenerationFigures(std::string_view charset, bool byLength, int target)
{
    TGenerationFigures figures;
    figures.BitsPerChar = BitsPerChar(charset);
    if (byLength) {
        const int length = std::clamp(target, 1, MaxPasswordLength(charset));
        const long double x = static_cast<long double>(length) * figures.BitsPerChar;
        const auto whole = static_cast<long long>(x);
        const long long bits = whole + (x > static_cast<long double>(whole) ? 1 : 0);
        figures.Bits = static_cast<int>(std::min<long long>(bits, MaxStrengthBits));
        figures.Length = static_cast<std::size_t>(length);
    } else {
        figures.Bits = target;
    }
    figures.Bits = std::clamp(figures.Bits, 1, MaxStrengthBits);
    figures.RequestBits = StrengthRequest(figures.Bits);

    // The shortest length whose entropy, computed as the padding computes
    // it, reaches the bits.
    std::size_t length = static_cast<std::size_t>(std::ceil(figures.Bits / figures.BitsPerChar));
    while (length > 0 && static_cast<double>(length - 1) * figures.BitsPerChar >= figures.Bits)
        --length;
    while (static_cast<double>(length) * figures.BitsPerChar < figures.Bits)
        ++length;
    figures.MinLength = length;
    return figures;
}

bool GeneratePassword(std::string_view charset, const TGenerationFigures& figures, std::string& password,
                      const TGetRandomData& getRandomData)
{
    WipeString(password);
    password.clear();
    if (!UsableCharset(charset) || !getRandomData)
        return false;

    TLargeNumber number;
    LargeZero(number);
    const TWipeOnExit wipeNumber(number.data(), number.size());
    if (!getRandomData(figures.RequestBits, number))
        return false;
    RandomDataToPassword(charset, number, password);

    // Padded in a buffer of its final size, instead of growing and leaving
    // copies of itself in freed memory.
    if (figures.MinLength > password.size()) {
        std::string padded;
        padded.reserve(figures.MinLength);
        padded.append(figures.MinLength - password.size(), charset[0]);
        padded.append(password);
        WipeString(password);
        password.swap(padded);
        WipeString(padded);
    }

    // Deleting first, last, first, ... in turn removes the larger half of the
    // surplus from the front.
    if (figures.Length != 0 && password.size() > figures.Length) {
        const std::size_t surplus = password.size() - figures.Length;
        const std::size_t front = (surplus + 1) / 2;
        std::memmove(password.data(), password.data() + front, figures.Length);
        WipeBytes(password.data() + figures.Length, surplus);
        password.resize(figures.Length);
    }
    return true;
}

bool GeneratePasswordByStrength(std::string_view charset, int bits, std::string& password,
                                const TGetRandomData& getRandomData)
{
    if (!UsableCharset(charset)) {
        WipeString(password);
        password.clear();
        return false;
    }
    return GeneratePassword(charset, GenerationFigures(charset, false, bits), password, getRandomData);
}

bool GeneratePasswordByLength(std::string_view charset, int length, std::string& password,
                              const TGetRandomData& getRandomData)
{
    if (!UsableCharset(charset)) {
        WipeString(password);
        password.clear();
        return false;
    }
    return GeneratePassword(charset, GenerationFigures(charset, true, length), password, getRandomData);
}

int ClampTarget(std::string_view charset, bool byLength, int value)
{
    const int maximum = byLength ? MaxPasswordLength(charset) : MaxStrengthBits;
    return std::clamp(value, 1, std::max(maximum, 1));
}

TGenerateOutcome GenerateValidPassword(const TKorimboSettings& settings, std::string_view charset,
                                       bool byLength, int target, const TGetRandomData& getRandomData,
                                       const TGenerationQuestions& questions, std::string& password)
{
    return GenerateValidPassword(PrepareGeneration(settings, charset, byLength, target), getRandomData, questions,
                                 password);
}

TGenerationSetup PrepareGeneration(const TKorimboSettings& settings, std::string_view charset, bool byLength,
                                   int target)
{
    TGenerationSetup setup;
    if (!UsableCharset(charset))
        return setup;
    setup.Charset = charset;
    setup.Figures = GenerationFigures(charset, byLength, ClampTarget(charset, byLength, target));
    setup.Validity = BuildValidityTable(settings);
    setup.AskAfterEveryInvalid = settings.UseRNG == rngMouseMovement;
    return setup;
}

TGenerateOutcome GenerateValidPassword(const TGenerationSetup& setup, const TGetRandomData& getRandomData,
                                       const TGenerationQuestions& questions, std::string& password)
{
    WipeString(password);
    password.clear();
    if (setup.Charset.empty())
        return TGenerateOutcome::NoRandomData;

    // An unset question counts as No: the loop must end on its own.
    const auto ask = [](const std::function<bool()>& question) { return question && question(); };

    std::string attempt;
    const TWipeOnExit wipeAttempt(attempt);
    int attempts = 0;
    TGenerateOutcome outcome = TGenerateOutcome::Invalid;
    bool done = false;
    while (!done) {
        if (!GeneratePassword(setup.Charset, setup.Figures, attempt, getRandomData))
            return TGenerateOutcome::NoRandomData;
        done = IsPasswordValid(setup.Validity, attempt);
        if (done)
            outcome = TGenerateOutcome::Valid;
        if (!done && setup.AskAfterEveryInvalid && !ask(questions.TryAgain))
            done = true;
        if (!done) {
            ++attempts;
            if (attempts == 10) {
                if (ask(questions.TryTenMore))
                    attempts = 0;
                else
                    done = true;
            }
        }
    }
    password.swap(attempt);
    return outcome;
}
