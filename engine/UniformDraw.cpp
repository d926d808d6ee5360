#include "UniformDraw.h"

#include "Charset.h"
#include "BigNumber.h"
#include "LargeDivision.h"
#include "WipeString.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int UniformityMarginBits = 16;

} // namespace

int UniformDrawRequestBits(const std::vector<std::uint32_t>& radices)
{
    TBigNumber count;
    count.SetOne();
    for (const std::uint32_t radix : radices) {
        if (radix == 0)
            return 0;
        count.MultiplyBy(radix);
        // Far beyond any draw: stop before the product grows without end.
        if (count.CeilLog2() > MaxStrengthBits)
            return 0;
    }
    const int bits = count.CeilLog2() + UniformityMarginBits;
    const int request = (bits + 7) / 8 * 8;
    return request <= MaxStrengthBits ? request : 0;
}

bool DrawUniformDigits(const std::vector<std::uint32_t>& radices, std::vector<std::uint32_t>& digits,
                       const TGetRandomData& getRandomData)
{
    return DrawUniformDigits(radices, UniformDrawRequestBits(radices), digits, getRandomData);
}

bool DrawUniformDigits(const std::vector<std::uint32_t>& radices, int request, std::vector<std::uint32_t>& digits,
                       const TGetRandomData& getRandomData)
{
    WipeDigits(digits);
    digits.assign(radices.size(), 0);
    if (request == 0 || !getRandomData)
        return false;

    // A draw below limit x count, the largest multiple of the count of
    // tuples that a draw of `request` bits can hold, is uniform modulo that
    // count. The comparison is done on the quotients, which the mixed-radix
    // split leaves anyway: x < limit x count exactly when x / count < limit.
    TBigNumber limit;
    TBigNumber::PowerOfTwo(request, limit);
    for (const std::uint32_t radix : radices)
        limit.DivideBy(radix);

    for (;;) {
        TLargeNumber number;
        LargeZero(number);
        const bool ok = getRandomData(request, number);
        TBigNumber draw;
        TBigNumber::FromBytes(number.data(), static_cast<std::size_t>(request / 8), draw);
        WipeBytes(number.data(), number.size());
        if (!ok) {
            std::fill(digits.begin(), digits.end(), 0u);
            return false;
        }
        for (std::size_t i = 0; i < radices.size(); ++i)
            digits[i] = draw.DivideBy(radices[i]);
        if (draw.IsLessThan(limit))
            return true;
    }
}

void WipeDigits(std::vector<std::uint32_t>& digits)
{
    WipeBytes(digits.data(), digits.size() * sizeof(std::uint32_t));
    digits.clear();
}
