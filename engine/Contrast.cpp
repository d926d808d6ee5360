/*
 * Measures the contrast between two colours and picks a text colour that can be read on a given
 * background. ReadableOn judges its candidates by ContrastRatio, which compares luminances built
 * from linearised components.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve, giving 0 to 1. Component 10 (0.039) takes the straight part, 11 (0.043)
// the power curve.
double Linear(std::uint8_t component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mixed(std::uint8_t from, std::uint8_t to, double share)
{
    // The difference is an int and may be negative; 200 toward 0 with share 0.25 gives 150.
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
}

} // namespace

double RelativeLuminance(TRgb colour)
{
    return 0.2126 * Linear(colour.Red) + 0.7152 * Linear(colour.Green) + 0.0722 * Linear(colour.Blue);
}

double ContrastRatio(TRgb a, TRgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The added 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TRgb ReadableOn(TRgb wanted, TRgb background, const std::vector<TRgb>& alternatives, double minimum)
{
    if (ContrastRatio(wanted, background) >= minimum)
        return wanted;
    for (const TRgb alternative : alternatives) {
        if (ContrastRatio(alternative, background) >= minimum)
            return alternative;
    }
    const TRgb black{0, 0, 0};
    const TRgb white{255, 255, 255};
    const TRgb toward = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // The contrast grows with the share of the mix, so the least share that
    // reaches the minimum is found by halving.
    double low = 0.0;
    double high = 1.0;
    // Sixteen halvings narrow the share to 1/65536, finer than one step of an 8-bit component.
    for (int i = 0; i < 16; ++i) {
        const double share = (low + high) / 2;
        const TRgb mix{Mixed(wanted.Red, toward.Red, share), Mixed(wanted.Green, toward.Green, share),
                       Mixed(wanted.Blue, toward.Blue, share)};
        (ContrastRatio(mix, background) >= minimum ? high : low) = share;
    }
    // Uses high, not low: it is either a share that passed the test or still 1.0, which is black
    // or white itself.
    return TRgb{Mixed(wanted.Red, toward.Red, high), Mixed(wanted.Green, toward.Green, high),
                Mixed(wanted.Blue, toward.Blue, high)};
}
