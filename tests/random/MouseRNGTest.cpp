/*
 * Checks a control that turns pointer positions into random bits and draws a trail behind the
 * pointer. The tests send mouse moves and call the sample tick themselves, so they need not wait
 * for the control's timer. A sample far enough from the newest one yields two bits, and four
 * samples make a byte; signal spies record what is reported and in which order. Drawing is judged
 * by reading pixels of the control's canvas and by the number of trail points. The final tests
 * cover the size rule and the state of a newly constructed control.
 */
#include "MouseRNG.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Navy = qRgb(0, 0, 128);
// White XOR navy, channel by channel: 255 ^ 0 = 255 twice, and 255 ^ 128 = 127. This is the colour
// of the rubber band over an untouched white area.
const QRgb NavyOnWhiteXor = qRgb(255, 255, 127);

// Sends a pointer move in client coordinates (the border offset added).
void MoveTo(TMouseRNG& rng, int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
{
    // The event needs widget coordinates, which start at the border, so a single border shifts the
    // client position by one pixel each way.
    const int border = rng.BorderStyle() == TMouseRNG::bsSingle ? 1 : 0;
    const QPointF local(x + border, y + border);
    QMouseEvent event(QEvent::MouseMove, local, rng.mapToGlobal(local), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&rng, &event);
}

// Sets the position and then samples it at once. The move alone takes no sample; the tick decides
// whether the pointer has gone far enough.
void SampleAt(TMouseRNG& rng, int x, int y)
{
    MoveTo(rng, x, y);
    rng.SampleTimerTick();
}

QRgb PixelAt(const TMouseRNG& rng, QPoint point)
{
    // The alpha byte is forced to opaque so that the value compares equal to qRgb colours, which
    // are opaque too.
    return rng.Canvas().pixel(point) | 0xff000000u;
}

// Puts an enabled control with a white area on a visible parent. 302 pixels less a border of one
// on each side leave a canvas of 300 by 300.
struct Fixture : ::testing::Test {
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        parent->resize(400, 400);
        rng = new TMouseRNG(parent.get());
        rng->SetBounds(10, 10, 302, 302);
        rng->SetColor(QColor(White));
        parent->show();
        // Pending paint events are run here because a repaint clears the area and shortens the
        // trail, which must not happen in the middle of a test.
        QApplication::processEvents();
        rng->setEnabled(true);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> parent;
    // Owned by parent, so replacing parent in a second SetUp deletes the old control as well.
    TMouseRNG* rng = nullptr;
};

using MouseRNGTest = Fixture;

TEST_F(MouseRNGTest, FourSamplesMakeOneByteMostSignificantBitFirst)
{
    QSignalSpy bits(rng, &TMouseRNG::OnBitGenerated);
    QSignalSpy samples(rng, &TMouseRNG::OnDEBUGSampleTakenEvent);
    QSignalSpy bytes(rng, &TMouseRNG::OnByteGenerated);
    std::vector<QString> order;
    QObject::connect(rng, &TMouseRNG::OnBitGenerated, [&](TMouseRNG*, std::uint8_t) { order.push_back("bit"); });
    QObject::connect(rng, &TMouseRNG::OnDEBUGSampleTakenEvent,
            [&](TMouseRNG*, int, int) { order.push_back("sample"); });
    QObject::connect(rng, &TMouseRNG::OnByteGenerated, [&](TMouseRNG*, std::uint8_t) { order.push_back("byte"); });

    // The lowest bits of X and then Y are taken from each point: (11, 20) gives 10, (14, 25) gives
    // 01, (19, 31) gives 11 and (24, 36) gives 00. Together they are 10011100, or 0x9C.
    for (QPoint p : {QPoint(11, 20), QPoint(14, 25), QPoint(19, 31), QPoint(24, 36)})
        SampleAt(*rng, p.x(), p.y());

    ASSERT_EQ(bytes.count(), 1);
    EXPECT_EQ(bytes.at(0).at(0).value<TMouseRNG*>(), rng);
    EXPECT_EQ(bytes.at(0).at(1).value<std::uint8_t>(), 0x9C);
    std::vector<int> bitValues;
    for (const auto& args : bits)
        bitValues.push_back(args.at(1).value<std::uint8_t>());
    EXPECT_EQ(bitValues, (std::vector<int>{1, 0, 0, 1, 1, 1, 0, 0}));
    ASSERT_EQ(samples.count(), 4);
    EXPECT_EQ(samples.at(0).at(1).toInt(), 11) << "samples are in client coordinates, inside the border";
    EXPECT_EQ(samples.at(0).at(2).toInt(), 20);
    // Each sample reports its X bit, its Y bit and then itself. The byte follows after the fourth
    // sample has been reported.
    const std::vector<QString> oneSample{"bit", "bit", "sample"};
    std::vector<QString> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), oneSample.begin(), oneSample.end());
    expected.push_back("byte");
    EXPECT_EQ(order, expected);
}

TEST_F(MouseRNGTest, MovementTest)
{
    // Before the pointer has ever moved over the area nothing is sampled.
    QSignalSpy samples(rng, &TMouseRNG::OnDEBUGSampleTakenEvent);
    // The tick is called directly, with no move sent before it, so the control has no position to
    // sample.
    rng->SampleTimerTick();
    EXPECT_EQ(samples.count(), 0);

    // The first sample comes whatever the distance.
    SampleAt(*rng, 100, 100);
    EXPECT_EQ(samples.count(), 1);

    // A distance of three in either direction is enough, and two in both is not: (102, 102) is
    // refused while (103, 100) is taken.
    struct Case {
        QPoint to;
        bool sampled;
    };
    // Each case starts from a newest point at (100, 100).
    const Case cases[] = {
        {{100, 100}, false}, {{102, 102}, false}, {{98, 98}, false},  {{102, 98}, false},
        {{103, 103}, true},  {{97, 97}, true},    {{103, 100}, true}, {{100, 97}, true},
    };
    for (const Case& c : cases) {
        samples.clear();
        SampleAt(*rng, c.to.x(), c.to.y());
        EXPECT_EQ(samples.count(), c.sampled ? 1 : 0) << c.to.x() << "," << c.to.y();
        // Going back is itself a move of three, so it is sampled and makes (100, 100) the newest
        // point for the next case. A refused case has left the newest point where it was.
        if (c.sampled)
            SampleAt(*rng, 100, 100);
        ASSERT_EQ(rng->NewestPoint()->X, 100);
        ASSERT_EQ(rng->NewestPoint()->Y, 100);
    }
}

TEST_F(MouseRNGTest, PositionLeftOrAboveTheAreaTakesNoSample)
{
    QSignalSpy samples(rng, &TMouseRNG::OnDEBUGSampleTakenEvent);
    SampleAt(*rng, 50, 50);
    ASSERT_EQ(samples.count(), 1);

    // Dragged out with a button held, the pointer is still followed.
    for (QPoint p : {QPoint(-5, 60), QPoint(60, -5), QPoint(-20, -20)}) {
        // These positions are far more than three away from (50, 50), so it is the negative
        // coordinate that prevents the sample.
        MoveTo(*rng, p.x(), p.y(), Qt::LeftButton);
        rng->SampleTimerTick();
    }
    EXPECT_EQ(samples.count(), 1);

    // Without a button, the border is not part of the area and is ignored:
    // the last position inside stays.
    MoveTo(*rng, 80, 80);
    // Client position -1 is widget position 0, the border pixel itself. The tick must therefore
    // sample (80, 80), the last position inside.
    MoveTo(*rng, -1, 40);
    rng->SampleTimerTick();
    ASSERT_EQ(samples.count(), 2);
    EXPECT_EQ(samples.at(1).at(1).toInt(), 80);
}

TEST_F(MouseRNGTest, DisablingDuringAnXBitSilencesTheRestButKeepsTheBits)
{
    QSignalSpy bytes(rng, &TMouseRNG::OnByteGenerated);
    QSignalSpy samples(rng, &TMouseRNG::OnDEBUGSampleTakenEvent);
    QSignalSpy bits(rng, &TMouseRNG::OnBitGenerated);
    SampleAt(*rng, 11, 20);
    SampleAt(*rng, 14, 25);
    SampleAt(*rng, 19, 31);
    // Three samples have given six bits, so the next one completes the byte while the handler is
    // switching the control off.
    ASSERT_EQ(bits.count(), 6);

    // The handler stays connected after it has done its work. The flag keeps it from disabling the
    // control again when the fresh samples below report their bits.
    auto once = std::make_shared<bool>(true);
    QObject::connect(rng, &TMouseRNG::OnBitGenerated, [this, once](TMouseRNG*, std::uint8_t) {
        if (*once) {
            *once = false;
            rng->setEnabled(false);
        }
    });
    MoveTo(*rng, 24, 36);
    rng->SampleTimerTick();
    EXPECT_EQ(bits.count(), 7) << "the Y bit fires no event";
    EXPECT_EQ(samples.count(), 3);
    EXPECT_EQ(bytes.count(), 0) << "the byte completed, but silently";

    // The accumulator was cleared: four fresh samples make a fresh byte.
    rng->setEnabled(true);
    for (QPoint p : {QPoint(61, 60), QPoint(66, 66), QPoint(71, 71), QPoint(76, 77)})
        SampleAt(*rng, p.x(), p.y());
    ASSERT_EQ(bytes.count(), 1);
    // The groups are the four samples in turn: (61, 60) gives 10, (66, 66) gives 00, (71, 71)
    // gives 11 and (76, 77) gives 01. A bit left over from the earlier byte would shift them all.
    EXPECT_EQ(bytes.at(0).at(1).value<std::uint8_t>(), 0b10'00'11'01);
}

TEST_F(MouseRNGTest, HalfByteSurvivesDisablingAndEnabling)
{
    QSignalSpy bytes(rng, &TMouseRNG::OnByteGenerated);
    SampleAt(*rng, 11, 20);
    SampleAt(*rng, 14, 25);
    // Two samples leave the bits 1001 waiting. They must outlast the pause, so that the other two
    // samples add 1100 and complete the same 0x9C as without it.
    rng->setEnabled(false);
    rng->SampleTimerTick();
    rng->setEnabled(true);
    SampleAt(*rng, 19, 31);
    SampleAt(*rng, 24, 36);
    ASSERT_EQ(bytes.count(), 1);
    EXPECT_EQ(bytes.at(0).at(1).value<std::uint8_t>(), 0x9C);
}

TEST_F(MouseRNGTest, TimerRunsOnlyWhileEnabled)
{
    auto* timer = rng->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
    rng->setEnabled(false);
    EXPECT_FALSE(timer->isActive());
    // Disabling the parent stops it as well: no events would fire anyway.
    rng->setEnabled(true);
    // Qt passes a parent's disabled state on to its children, so the control is disabled here
    // without its own setEnabled being called.
    parent->setEnabled(false);
    EXPECT_FALSE(timer->isActive());
}

// The corners of a zigzag far enough apart that the midpoint of every
// segment is covered by that segment only.
const QPoint Zigzag[] = {{20, 20}, {120, 20}, {20, 60}, {120, 100}, {20, 140}, {120, 180},
                         {20, 220}, {120, 260}};

// Counts the segments still drawn among the first corners of the zigzag by looking at their
// midpoints, such as (70, 20) for the first. It needs a white area, where the trail keeps its
// navy, and at most eight corners.
int FixedSegments(const TMouseRNG& rng, int corners)
{
    int fixed = 0;
    for (int i = 0; i + 1 < corners; ++i) {
        const QPoint mid = (Zigzag[i] + Zigzag[i + 1]) / 2;
        if (PixelAt(rng, mid) == Navy)
            ++fixed;
    }
    return fixed;
}

TEST_F(MouseRNGTest, TrailLengthFollowsTrailLines)
{
    struct Case {
        quint32 trailLines;
        int fixedSegments;
        std::uint32_t points;
        bool rubberBand;
    };
    // From two lines up, one point fewer than TrailLines is kept, and the points are joined by one
    // segment fewer again: 5 gives 4 points and 3 segments. The newest point remains even at 0,
    // but then no rubber band is drawn.
    const Case cases[] = {
        {0, 0, 1, false}, {1, 0, 1, true}, {2, 0, 1, true}, {3, 1, 2, true}, {5, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trailLines);
        // Gives each case a new control, so no trail carries over from the case before.
        SetUp();
        rng->SetTrailLines(c.trailLines);
        for (int i = 0; i < 8; ++i)
            SampleAt(*rng, Zigzag[i].x(), Zigzag[i].y());
        EXPECT_EQ(FixedSegments(*rng, 8), c.fixedSegments);
        EXPECT_EQ(rng->TrailCount(), c.points);
        // The newest fixed segments are the ones left.
        if (c.fixedSegments > 0) {
            EXPECT_EQ(PixelAt(*rng, (Zigzag[6] + Zigzag[7]) / 2), Navy);
        }

        // The rubber band joins the newest point to the pointer.
        MoveTo(*rng, 200, 260);
        // (160, 260) lies halfway between the newest point (120, 260) and the pointer at (200,
        // 260), clear of the fixed segments, so the band is seen there on plain white.
        EXPECT_EQ(PixelAt(*rng, QPoint(160, 260)), c.rubberBand ? NavyOnWhiteXor : White);
    }
}

TEST_F(MouseRNGTest, ResortingPointerShrinksTrailOneSegmentPerTick)
{
    for (int i = 0; i < 4; ++i)
        SampleAt(*rng, Zigzag[i].x(), Zigzag[i].y());
    ASSERT_EQ(FixedSegments(*rng, 4), 3);
    QSignalSpy samples(rng, &TMouseRNG::OnDEBUGSampleTakenEvent);
    // A tick without enough movement takes no sample and drops the oldest segment instead. The
    // fourth tick finds no segment left and must leave the last point in place.
    for (int expected : {2, 1, 0, 0}) {
        rng->SampleTimerTick();
        EXPECT_EQ(FixedSegments(*rng, 4), expected);
    }
    EXPECT_EQ(samples.count(), 0);
    EXPECT_EQ(rng->TrailCount(), 1u);
    EXPECT_EQ(rng->NewestPoint(), rng->OldestPoint());
    EXPECT_EQ(rng->NewestPoint()->X, Zigzag[3].x());
}

TEST_F(MouseRNGTest, RubberBandIsTakenOffExactly)
{
    for (int i = 0; i < 4; ++i)
        SampleAt(*rng, Zigzag[i].x(), Zigzag[i].y());
    // The pointer is on the newest sample here, so the picture holds the fixed segments and no
    // rubber band.
    const QImage before = rng->Canvas().copy();

    // Moves across the fixed segments and back onto the newest point.
    for (QPoint p : {QPoint(60, 40), QPoint(20, 20), QPoint(150, 90), QPoint(121, 101), QPoint(5, 200)})
        MoveTo(*rng, p.x(), p.y());
    // Shows that the band was really drawn; without this check the comparison after it could pass
    // with nothing drawn at all.
    EXPECT_NE(rng->Canvas(), before);
    MoveTo(*rng, Zigzag[3].x(), Zigzag[3].y());
    EXPECT_EQ(rng->Canvas(), before);
}

TEST_F(MouseRNGTest, TrailShowsOnAnyAreaColourAndLeavesNoStreaks)
{
    // White as drawn; the dark grey of a dark theme's edit fields; a light
    // grey.
    for (const QRgb area : {White, qRgb(0x2D, 0x2D, 0x2D), qRgb(0xEF, 0xEF, 0xEF)}) {
        SCOPED_TRACE(QColor(area).name().toStdString());
        rng->SetColor(QColor(area));
        // A closed square, then the rubber band swept across the fixed
        // segments before the pointer comes to rest on the newest sample.
        for (const QPoint p : {QPoint(20, 20), QPoint(120, 20), QPoint(120, 120), QPoint(20, 120), QPoint(20, 24)})
            SampleAt(*rng, p.x(), p.y());
        int drawn = 0;
        for (int y = 0; y < rng->Canvas().height(); ++y) {
            for (int x = 0; x < rng->Canvas().width(); ++x)
                drawn += PixelAt(*rng, {x, y}) != area;
        }
        // With five trail lines, three sides of the square remain, each about 100 pixels long and
        // five wide, so the count lies well above 300.
        EXPECT_GT(drawn, 300) << "the trail is drawn";
        for (const QPoint p : {QPoint(150, 150), QPoint(70, 0), QPoint(0, 70), QPoint(90, 130), QPoint(20, 24)})
            MoveTo(*rng, p.x(), p.y());
        // Three ticks remove the three segments. The pointer rests on the newest sample, so the
        // further ticks neither sample nor draw.
        for (int tick = 0; tick < 6; ++tick)
            rng->SampleTimerTick();
        ASSERT_EQ(rng->TrailCount(), 1u);
        int left = 0;
        for (int y = 0; y < rng->Canvas().height(); ++y) {
            for (int x = 0; x < rng->Canvas().width(); ++x)
                left += PixelAt(*rng, {x, y}) != area;
        }
        EXPECT_EQ(left, 0) << "pixels not back to the area colour";
    }
    // Navy is kept where it shows, and replaced where it would not.
    rng->SetColor(QColor(White));
    SampleAt(*rng, 40, 40);
    SampleAt(*rng, 80, 40);
    EXPECT_EQ(PixelAt(*rng, {60, 40}), Navy);
    rng->SetColor(QColor(0x2D, 0x2D, 0x2D));
    SampleAt(*rng, 40, 80);
    SampleAt(*rng, 80, 80);
    // Navy would hardly show on dark grey, so another colour is drawn while the LineColor property
    // goes on reporting navy.
    EXPECT_NE(PixelAt(*rng, {60, 80}), Navy);
    EXPECT_EQ(rng->LineColor(), QColor(Navy)) << "the property keeps its value";
}

TEST_F(MouseRNGTest, RepaintAndEnablingClearTheAreaAndCollapseTheTrail)
{
    for (int i = 0; i < 4; ++i)
        SampleAt(*rng, Zigzag[i].x(), Zigzag[i].y());
    ASSERT_EQ(rng->TrailCount(), 4u);

    // Asks for a repaint from outside, which is delivered with the events below. It empties the
    // canvas and keeps just the newest point.
    rng->update();
    QApplication::processEvents();
    EXPECT_EQ(rng->TrailCount(), 1u);
    EXPECT_EQ(FixedSegments(*rng, 4), 0);

    // The point kept from before and three new samples make four again, the most that five trail
    // lines allow.
    for (int i = 4; i < 7; ++i)
        SampleAt(*rng, Zigzag[i].x(), Zigzag[i].y());
    ASSERT_EQ(rng->TrailCount(), 4u);
    // Its own drawing reaching the screen is not a repaint that clears.
    QApplication::processEvents();
    EXPECT_EQ(rng->TrailCount(), 4u);

    rng->setEnabled(false);
    EXPECT_EQ(rng->TrailCount(), 1u);
    EXPECT_EQ(rng->NewestPoint()->X, Zigzag[6].x());
    // The colour is changed while the control is disabled; the pixels read below show that the
    // area has it once the control is enabled.
    rng->SetColor(QColor(Qt::gray));
    rng->setEnabled(true);
    const QImage& canvas = rng->Canvas();
    for (int y = 0; y < canvas.height(); y += 7)
        for (int x = 0; x < canvas.width(); x += 7)
            ASSERT_EQ(PixelAt(*rng, QPoint(x, y)), QColor(Qt::gray).rgb()) << x << "," << y;
}

TEST(MouseRNGSize, SizeRuleKeepsAnEvenAreaOfAtLeastFour)
{
    struct Case {
        TMouseRNG::TBorderStyle border;
        QSize proposed;
        QSize accepted;
    };
    // The rule applies to the area inside the border: it is rounded down to an even number and is
    // at least 4. With a border, 9 leaves 7, becomes 6 and gives 8 again with the border; 3 is
    // raised to 4 + 2 = 6.
    const Case cases[] = {
        {TMouseRNG::bsSingle, {9, 9}, {8, 8}},       {TMouseRNG::bsNone, {3, 3}, {4, 4}},
        {TMouseRNG::bsSingle, {128, 128}, {128, 128}}, {TMouseRNG::bsSingle, {3, 0}, {6, 6}},
        {TMouseRNG::bsNone, {9, 10}, {8, 10}},       {TMouseRNG::bsSingle, {577, 243}, {576, 242}},
    };
    for (const Case& c : cases) {
        TMouseRNG rng;
        rng.SetBorderStyle(c.border);
        rng.SetBounds(0, 0, c.proposed.width(), c.proposed.height());
        EXPECT_EQ(rng.size(), c.accepted) << c.proposed.width() << "x" << c.proposed.height();
        const int border = c.border == TMouseRNG::bsSingle ? 2 : 0;
        EXPECT_EQ(rng.Canvas().size(), c.accepted - QSize(border, border));
    }
}

TEST(MouseRNGSize, PlainResizeOfAShownControlIsCorrected)
{
    QWidget parent;
    auto* rng = new TMouseRNG(&parent);
    parent.resize(300, 300);
    parent.show();
    QApplication::processEvents();
    // Goes through QWidget's own resize instead of SetBounds, and the size rule must hold all the
    // same: 101 less 2 is 99, rounded to 98, which makes 100 with the border.
    rng->resize(101, 57);
    EXPECT_EQ(rng->size(), QSize(100, 56));
    EXPECT_EQ(rng->Canvas().size(), QSize(98, 54));
}

TEST(MouseRNGDefaults, AsConstructed)
{
    TMouseRNG rng;
    EXPECT_FALSE(rng.isEnabled());
    EXPECT_EQ(rng.size(), QSize(128, 128));
    EXPECT_EQ(rng.BorderStyle(), TMouseRNG::bsSingle);
    EXPECT_EQ(rng.TrailLines(), 5u);
    EXPECT_EQ(rng.LineWidth(), 5u);
    EXPECT_EQ(rng.LineColor(), QColor(0, 0, 128));
    EXPECT_EQ(rng.Color(), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(rng.focusPolicy(), Qt::NoFocus);
    // Without mouse tracking Qt delivers moves only while a button is held, and the control could
    // not follow a pointer that is merely moved over it.
    EXPECT_TRUE(rng.hasMouseTracking());
    EXPECT_EQ(rng.TrailCount(), 0u);
}

} // namespace
