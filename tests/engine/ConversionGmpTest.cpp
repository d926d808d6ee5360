// The conversion against GMP's own: every length of random data a request can
// draw, in every base a character set can have.
#include "Generation.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string CharsetOfSize(std::size_t n)
{
    std::string charset;
    for (std::size_t i = 0; i < n; ++i)
        charset += static_cast<char>(i + 1);
    return charset;
}

std::string WithGmp(std::string_view charset, const TLargeNumber& number, std::size_t bytes)
{
    std::vector<mp_limb_t> limbs((bytes + sizeof(mp_limb_t) - 1) / sizeof(mp_limb_t) + 1, 0);
    std::memcpy(limbs.data(), number.data(), bytes);
    mp_size_t size = static_cast<mp_size_t>(limbs.size() - 1);
    while (size > 0 && limbs[static_cast<std::size_t>(size) - 1] == 0)
        --size;
    if (size == 0)
        return std::string(1, charset[0]);
    std::vector<unsigned char> digits(bytes * 8 + 2);
    const std::size_t count = mpn_get_str(digits.data(), static_cast<int>(charset.size()), limbs.data(), size);
    std::size_t first = 0;
    while (first + 1 < count && digits[first] == 0)
        ++first;
    std::string numeral(count - first, '\0');
    for (std::size_t i = first; i < count; ++i)
        numeral[i - first] = charset[digits[i]];
    return numeral;
}

#ifdef KORIMBO_SAMPLED_SWEEP
// Under the sanitizers every seventh length, which still meets every
// split level in every base.
constexpr std::size_t LengthStep = 7;
#else
constexpr std::size_t LengthStep = 1;
#endif

} // namespace

TEST(RandomDataToPassword, MatchesGmpForEveryLengthInEveryBase)
{
    std::mt19937_64 rng(17);
    for (std::size_t n = 2; n <= 255; ++n) {
        const std::string charset = CharsetOfSize(n);
        for (std::size_t bytes = 1 + (n % LengthStep); bytes <= 1024; bytes += LengthStep) {
            TLargeNumber number{};
            for (std::size_t i = 0; i < bytes; ++i)
                number[i] = static_cast<std::uint8_t>(rng());
            number[bytes - 1] |= static_cast<std::uint8_t>(1 + rng() % 255);
            std::string ours;
            RandomDataToPassword(charset, number, ours);
            ASSERT_EQ(ours, WithGmp(charset, number, bytes)) << bytes << " random bytes, base " << n;
        }
    }
}

TEST(RandomDataToPassword, MatchesGmpAtThePowersOfTheBase)
{
    // N^k - 1, N^k and N^k + 1: all-maximal digits, a one followed by zeros,
    // the carries the splits must get right. The exponents c * 2^j with c up
    // to 40 take in every power the splits divide by (a limb holds at most
    // 40 digits of a base that is not a power of two).
    for (std::size_t n = 2; n <= 255; ++n) {
        const std::string charset = CharsetOfSize(n);
        for (unsigned long k = 1;; ++k) {
            unsigned long odd = k;
            while (odd % 2 == 0)
                odd /= 2;
            if (odd > 40 && k > 64)
                continue;
            mpz_t power;
            mpz_init(power);
            mpz_ui_pow_ui(power, n, k);
            const bool fits = mpz_sizeinbase(power, 256) <= 1024;
            if (!fits) {
                mpz_clear(power);
                break;
            }
            for (const int delta : {-1, 0, 1}) {
                mpz_t value;
                mpz_init_set(value, power);
                if (delta < 0)
                    mpz_sub_ui(value, value, 1);
                else if (delta > 0)
                    mpz_add_ui(value, value, 1);
                TLargeNumber number{};
                std::size_t written = 0;
                mpz_export(number.data(), &written, -1, 1, 0, 0, value);
                std::string ours;
                RandomDataToPassword(charset, number, ours);
                ASSERT_EQ(ours, WithGmp(charset, number, std::max<std::size_t>(written, 1)))
                    << "base " << n << ", power " << k << " " << delta;
                mpz_clear(value);
            }
            mpz_clear(power);
        }
    }
}
