/*
 * Checks the contrast ratio of two colours and the choice of a colour that can be read on a given
 * background. ReadableOn keeps the wanted colour if it reads, else takes an offered alternative,
 * else mixes a new shade, and the tests judge its answers with ContrastRatio, whose own figures
 * are checked first.
 */
#include "Contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, which is why it stands outside the unnamed
// namespace.
void PrintTo(const TRgb& colour, std::ostream* out)
{
    // Room for \"#\", six hexadecimal digits and the terminating NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red, colour.Green, colour.Blue);
    *out << text;
}

namespace {

constexpr TRgb Black{0, 0, 0};
constexpr TRgb White{255, 255, 255};
constexpr TRgb Blue{0, 0, 255};
constexpr TRgb Red{255, 0, 0};
constexpr TRgb DarkGrey{0x35, 0x35, 0x35};
constexpr TRgb LightGrey{0xEF, 0xEF, 0xEF};

TEST(Contrast, RatiosOfWellKnownPairs)
{
    // Figures any WCAG contrast checker gives.
    struct Case {
        TRgb a;
        TRgb b;
        double ratio;
    };
    // Black on white is (1 + 0.05) / (0 + 0.05) = 21. Red and white appear in both orders because
    // the ratio must not depend on the order of its arguments.
    for (const Case& c : {Case{Black, White, 21.0}, Case{White, White, 1.0}, Case{Blue, White, 8.59},
                          Case{Red, White, 4.0}, Case{White, Red, 4.0}, Case{TRgb{0x77, 0x77, 0x77}, White, 4.48},
                          Case{Blue, DarkGrey, 1.43}}) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(Black), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(White), 1.0);
}

TEST(Contrast, ReadableColourIsTheWantedOneTheFirstReadableAlternativeOrAMix)
{
    EXPECT_EQ(ReadableOn(Blue, LightGrey), Blue) << "readable as it is";
    const TRgb linkOnDark{0x8A, 0xB4, 0xF8};
    // Blue on this grey reaches only 1.43, so it is passed over even when offered again. White
    // would read too, but the earlier entry wins.
    EXPECT_EQ(ReadableOn(Blue, DarkGrey, {Blue, linkOnDark, White}), linkOnDark);

    // Nothing offered reads: the wanted hue, lightened on a dark ground and
    // darkened on a light one, just enough.
    for (const TRgb background : {DarkGrey, LightGrey, White, Black, TRgb{0x76, 0x76, 0x76}}) {
        // The 0x76 grey leaves the least room: white reaches about 4.54 on it and black about
        // 4.62.
        for (const TRgb wanted : {Red, Blue, TRgb{0, 0, 128}}) {
            const TRgb shown = ReadableOn(wanted, background);
            EXPECT_GE(ContrastRatio(shown, background), MinimumTextContrast);
            if (shown != wanted && shown != White && shown != Black) {
                // Mixed with grey only: the strongest component stays the
                // strongest.
                EXPECT_GE(wanted == Red ? shown.Red : shown.Blue, std::max({shown.Red, shown.Green, shown.Blue}));
            }
        }
    }
    const TRgb darkRed = ReadableOn(Red, LightGrey);
    EXPECT_LT(darkRed.Red, 255);
    // Going straight to black would satisfy the minimum as well; this upper limit is what catches
    // a mix that overshoots.
    EXPECT_LT(ContrastRatio(darkRed, LightGrey), MinimumTextContrast + 0.2) << "no darker than needed";

    // A smaller minimum, as for telling two areas apart.
    const TRgb shade = ReadableOn(LightGrey, White, {}, 1.5);
    EXPECT_GE(ContrastRatio(shade, White), 1.5);
    // On white only a darker shade can gain contrast, so the luminance has to fall.
    EXPECT_LT(RelativeLuminance(shade), RelativeLuminance(LightGrey));
}

} // namespace
