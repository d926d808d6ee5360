#include "DesignLayout.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(DesignLayout, ControlsThatTouchInTheDesignStillTouchWhenScaled)
{
    // Two controls side by side and two stacked, touching in the design; a
    // factor that rounds sizes and positions differently would open gaps.
    const QRect left(9, 8, 173, 85);
    const QRect right(182, 8, 75, 25);
    const QRect below(182, 33, 75, 25);
    for (const double scale : {1.0, 1.22, 1.32, 1.37, 2.5}) {
        SCOPED_TRACE(scale);
        const QRect a = ScaledDesignRect(left, scale);
        const QRect b = ScaledDesignRect(right, scale);
        const QRect c = ScaledDesignRect(below, scale);
        EXPECT_EQ(a.left() + a.width(), b.left());
        EXPECT_EQ(b.top() + b.height(), c.top());
        EXPECT_EQ(a.left(), ScaledDesignPixels(9, scale));
    }
    EXPECT_EQ(ScaledDesignRect(QRect(12, 156, 49, 13), 1.0), QRect(12, 156, 49, 13));
}

TEST(DesignLayout, CaptionsLoseTheirAcceleratorMarks)
{
    const struct {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"&Generate password", "Generate password"},
        {"Prin&t...", "Print..."},
        {"Close", "Close"},
        {"Salt && pepper", "Salt & pepper"},
        {"Trailing&", "Trailing&"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutAccelerators(QString::fromLatin1(c.caption)), QString::fromLatin1(c.shown))
            << c.caption;
}

TEST(DesignLayout, ScaleSearchStopsAtTheFirstFitAndAtTheLargestScale)
{
    int asked = 0;
    EXPECT_DOUBLE_EQ(SmallestFittingScale(1.0, 0.25, [&](double scale) {
                         ++asked;
                         return scale >= 1.5;
                     }),
                     1.5);
    EXPECT_EQ(asked, 3);

    EXPECT_DOUBLE_EQ(SmallestFittingScale(1.3, 0.1, [](double) { return true; }), 1.3);

    // A caption that never fits must not keep the search going for ever.
    const double largest = SmallestFittingScale(1.0, 0.5, [](double) { return false; });
    EXPECT_GE(largest, LargestLayoutScale);
    EXPECT_LT(largest, LargestLayoutScale + 0.5);
}

TEST(DesignLayout, ALabelFitsOnlyAPlaceAsLargeAsItsCaption)
{
    QLabel label(QStringLiteral("Spoken representation:"));
    const QSize needed = label.sizeHint();
    EXPECT_TRUE(CaptionFits(&label, QRect(QPoint(0, 0), needed)));
    EXPECT_FALSE(CaptionFits(&label, QRect(0, 0, needed.width() - 1, needed.height())));

    label.setWordWrap(true);
    label.setText(QStringLiteral("A straightforward program to randomly generate secure passwords."));
    const int width = needed.width();
    const int height = label.heightForWidth(width);
    EXPECT_TRUE(CaptionFits(&label, QRect(0, 0, width, height)));
    EXPECT_FALSE(CaptionFits(&label, QRect(0, 0, width, height - 1)));
}

} // namespace
