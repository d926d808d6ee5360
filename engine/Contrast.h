#pragma once

#include <cstdint>
#include <vector>

/// A colour as 8-bit sRGB components.
struct TRgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    friend bool operator==(const TRgb&, const TRgb&) = default;
};

/// The least contrast at which text stays readable for people with
/// moderately low vision (WCAG 2 level AA for ordinary text).
inline constexpr double MinimumTextContrast = 4.5;

/// The relative luminance of `colour` as WCAG 2 defines it: 0 for black, 1
/// for white.
double RelativeLuminance(TRgb colour);

/// The contrast ratio of two colours, from 1 (the same luminance) to 21
/// (black and white); the order of the two does not matter.
double ContrastRatio(TRgb a, TRgb b);

/// `wanted` when it has at least `minimum` contrast against `background`;
/// otherwise the first of `alternatives` that has; otherwise `wanted` mixed
/// toward black or white, whichever stands out more from `background`, just
/// far enough to reach `minimum` (black or white itself when `minimum` asks
/// for more than a mix can give).
TRgb ReadableOn(TRgb wanted, TRgb background, const std::vector<TRgb>& alternatives = {},
                double minimum = MinimumTextContrast);
