#include "DesignLayout.h"

#include <QLabel>
#include <QWidget>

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

TEST(DesignLayout, GapsCloseUpInProportionKeepingSizesOrderAndTheLeastGap)
{
    // Rows at 10-40, a side-by-side pair at 60-80 and 65-90 (one row), and
    // 120-150 in a form 170 high; a hidden control takes no room and moves
    // with the rows above it. Bands: 10 above, 20, 30 between, 20 under.
    QWidget form;
    form.setFixedSize(100, 170);
    const auto place = [&form](int top, int bottom) {
        auto* control = new QWidget(&form);
        control->setGeometry(0, top, 50, bottom - top);
        return control;
    };
    QWidget* first = place(10, 40);
    QWidget* pair = place(60, 80);
    QWidget* beside = place(65, 90);
    QWidget* last = place(120, 150);
    QWidget* hidden = place(100, 110);
    hidden->hide();

    EXPECT_EQ(CloseUpGaps(&form, 170, 4), 0) << "a form that fits stays";
    EXPECT_EQ(form.height(), 170);

    // The bands can spare 6 + 16 + 26 + 16 = 64; 32 is half of each.
    ASSERT_EQ(CloseUpGaps(&form, 138, 4), 32);
    EXPECT_EQ(form.height(), 138);
    EXPECT_EQ(first->geometry(), QRect(0, 7, 50, 30));
    EXPECT_EQ(pair->geometry(), QRect(0, 7 + 30 + 12, 50, 20));
    EXPECT_EQ(beside->y() - pair->y(), 5);
    EXPECT_EQ(last->geometry(), QRect(0, 54 + 25 + 17, 50, 30));
    EXPECT_EQ(hidden->y(), 100 - 3 - 8);
    EXPECT_EQ(form.height() - (last->y() + last->height()), 12);

    // Far too low: every band down to the least, and no further.
    EXPECT_EQ(CloseUpGaps(&form, 10, 4), 32);
    EXPECT_EQ(first->y(), 4);
    EXPECT_EQ(pair->y(), 38);
    EXPECT_EQ(last->y(), 72);
    EXPECT_EQ(form.height(), 106);
    EXPECT_EQ(CloseUpGaps(&form, 10, 4), 0);
}

} // namespace
