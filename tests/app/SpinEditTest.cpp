/*
 * Pins down when a TSpinEdit enforces its limits: when code sets a value, when an arrow steps it
 * and when the focus moves to another control, but not when the text is read, typed or set as
 * text, nor when a limit changes. Tests that use the keyboard or the focus build a SpinEditFixture
 * and must call Activate first, since a widget gets the focus only in an active window. Changes
 * are counted with a signal spy on OnChange.
 */
#include "SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A spin edit with the range of the main window's, next to a button that can
// take the focus from it.
struct SpinEditFixture {
    // Declared first so that it exists when the two children are built; as their parent it also
    // deletes them.
    QWidget window;
    TSpinEdit* spin = new TSpinEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), &window);

    SpinEditFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        // The limits go in before the value, because SetValue clamps to the range in force at that
        // moment.
        spin->SetMinValue(1);
        spin->SetMaxValue(9999);
        spin->SetValue(10);
    }

    // False when the window does not become active in time; callers assert on it, as the later
    // focus and key steps would mean nothing.
    bool Activate()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

TEST(SpinEdit, SettingTheValueClampsAndShowsIt)
{
    struct Case {
        int min, max, set;
        const char* shown;
    };
    const Case cases[] = {
        {1, 9999, 128, "128"},    {1, 9999, 12000, "9999"}, {1, 9999, 0, "1"},
        {1, 9999, -5, "1"},       {1, 1246, 1300, "1246"},  {1, 1, 5, "5"}, // one-value range: no clamping
        {0, 0, -7, "-7"},
    };
    for (const Case& c : cases) {
        TSpinEdit spin;
        spin.SetMinValue(c.min);
        spin.SetMaxValue(c.max);
        spin.SetValue(c.set);
        EXPECT_EQ(spin.Text(), QString::fromLatin1(c.shown)) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(SpinEdit, ReadingConvertsTheShownTextAndANonNumberReadsAsTheMinimum)
{
    struct Case {
        const char* text;
        int value;
    };
    // The whole text must be a number that fits an int: "12x" and "1.5" are not read up to the bad
    // character, and 99999999999 overflows, so they give the minimum, 5. "0" and "-3" lie below
    // that minimum but are numbers, so they are read as shown.
    const Case cases[] = {
        {"128", 128}, {"12000", 12000}, // above the maximum: read as shown, not clamped
        {"0", 0},     {"-3", -3},       {"+7", 7},   {"", 5},  {"-", 5},
        {"abc", 5},   {"12x", 5},       {"1.5", 5},  {"99999999999", 5},
    };
    for (const Case& c : cases) {
        TSpinEdit spin;
        spin.SetMinValue(5);
        spin.SetMaxValue(9999);
        spin.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(spin.Value(), c.value) << '"' << c.text << '"';
    }
}

TEST(SpinEdit, ChangingTheMaximumLeavesTheShownValue)
{
    SpinEditFixture f;
    f.spin->SetValue(1300);
    // Created after SetValue, so that it counts just the signals the limit changes might cause.
    QSignalSpy changes(f.spin, &TSpinEdit::OnChange);
    f.spin->SetMaxValue(1246);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("1300"));
    EXPECT_EQ(f.spin->Value(), 1300);
    // The minimum is now above the maximum of 1246, and even that leaves the text alone.
    f.spin->SetMinValue(2000);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("1300"));
    EXPECT_EQ(changes.count(), 0);
}

TEST(SpinEdit, LeavingTheControlClampsTheShownValue)
{
    struct Case {
        const char* typed;
        const char* shownAfter;
    };
    // An empty field and a lone sign read as the minimum, so they become "1". "+12" is within the
    // range but is still rewritten as the plain number.
    const Case cases[] = {{"1300", "1246"}, {"0", "1"}, {"", "1"}, {"-", "1"}, {"+12", "12"}, {"500", "500"}};
    for (const Case& c : cases) {
        SpinEditFixture f;
        ASSERT_TRUE(f.Activate());
        f.spin->SetMaxValue(1246);
        f.spin->setFocus();
        // Without the focus here, moving it to the button would send the spin edit no focus-out
        // event, and nothing would be clamped.
        ASSERT_TRUE(f.spin->hasFocus());
        f.spin->SetText(QString::fromLatin1(c.typed));
        f.other->setFocus();
        EXPECT_EQ(f.spin->Text(), QString::fromLatin1(c.shownAfter)) << '"' << c.typed << '"';
    }
}

TEST(SpinEdit, SwitchingToAnotherWindowDoesNotClamp)
{
    SpinEditFixture f;
    ASSERT_TRUE(f.Activate());
    f.spin->setFocus();
    f.spin->SetMaxValue(1246);
    f.spin->SetText(QStringLiteral("1300"));
    // The reason in the event is what tells a switch of windows from a move to another control, so
    // the event is made by hand instead of opening a second window.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.spin, &away);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("1300"));
}

TEST(SpinEdit, OnChangeFiresForTypedSteppedAndSetText)
{
    SpinEditFixture f;
    ASSERT_TRUE(f.Activate());
    f.spin->setFocus();
    QSignalSpy changes(f.spin, &TSpinEdit::OnChange);

    f.spin->SetValue(20);
    EXPECT_EQ(changes.count(), 1);
    f.spin->SetValue(20); // the same text: no change
    EXPECT_EQ(changes.count(), 1);

    // End puts the cursor behind "20", so that the 5 is appended.
    QTest::keyClick(f.spin, Qt::Key_End);
    QTest::keyClick(f.spin, Qt::Key_5);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("205"));
    EXPECT_EQ(changes.count(), 2);

    // "205" shrinks to "20", "2" and then nothing: three changes, which take the count from 2 to
    // 5.
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    QTest::keyClick(f.spin, Qt::Key_Backspace);
    EXPECT_EQ(f.spin->Text(), QString());
    EXPECT_EQ(f.spin->Value(), 1) << "an emptied field reads as the minimum";
    EXPECT_EQ(changes.count(), 5);

    f.spin->SetValue(7);
    QTest::keyClick(f.spin, Qt::Key_Up);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("8"));
    // One change for the 7 that was set and one for the step to 8.
    EXPECT_EQ(changes.count(), 7);
}

TEST(SpinEdit, LettersAndUnreadableNumbersCannotBeTyped)
{
    SpinEditFixture f;
    ASSERT_TRUE(f.Activate());
    f.spin->setFocus();
    f.spin->SetText(QString());
    // The minus is dropped too, because by then digits stand before it.
    QTest::keyClicks(f.spin, QStringLiteral("1a2.b-3"));
    EXPECT_EQ(f.spin->Text(), QStringLiteral("123"));

    f.spin->SetText(QString());
    QTest::keyClicks(f.spin, QStringLiteral("-12"));
    EXPECT_EQ(f.spin->Text(), QStringLiteral("-12")) << "a sign is typed before the digits";

    f.spin->SetText(QString());
    // 1234567890 still fits an int, whose maximum is 2147483647, but an eleventh digit would not.
    // The spin edit's own maximum of 9999 does not limit typing.
    QTest::keyClicks(f.spin, QStringLiteral("123456789012"));
    EXPECT_EQ(f.spin->Text(), QStringLiteral("1234567890")) << "digits that would overflow are refused";
}

TEST(SpinEdit, ArrowsStepByOneWithinTheRange)
{
    SpinEditFixture f;
    ASSERT_TRUE(f.Activate());
    f.spin->setFocus();
    f.spin->SetMaxValue(12);

    f.spin->SetValue(11);
    QTest::keyClick(f.spin, Qt::Key_Up);
    EXPECT_EQ(f.spin->Value(), 12);
    QTest::keyClick(f.spin, Qt::Key_Up);
    EXPECT_EQ(f.spin->Value(), 12) << "no step beyond the maximum";

    f.spin->SetValue(2);
    QTest::keyClick(f.spin, Qt::Key_Down);
    QTest::keyClick(f.spin, Qt::Key_Down);
    EXPECT_EQ(f.spin->Value(), 1) << "no step below the minimum";

    // A value left above a lowered maximum steps back into the range.
    f.spin->SetText(QStringLiteral("40"));
    // One less than 40 would be 39, still too high, so the step lands on the maximum.
    QTest::keyClick(f.spin, Qt::Key_Down);
    EXPECT_EQ(f.spin->Value(), 12);

    f.spin->SetValue(5);
    f.spin->stepBy(1);
    EXPECT_EQ(f.spin->Value(), 6);
    f.spin->stepBy(-1);
    EXPECT_EQ(f.spin->Value(), 5);
}

TEST(SpinEdit, TheArrowButtonsStepByOne)
{
    SpinEditFixture f;
    ASSERT_TRUE(f.Activate());
    f.spin->SetMaxValue(11);
    f.spin->SetValue(10);
    // Asks the style where it puts the arrow and clicks the middle of it. The option has to
    // describe the control as it is drawn, with frame and arrows, or the click could miss.
    const auto click = [&f](QStyle::SubControl arrow) {
        QStyleOptionSpinBox option;
        option.initFrom(f.spin);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = true;
        const QPoint centre =
            f.spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, f.spin).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, f.spin->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The last button argument is the state after the event, so no button is held any more.
        // Sending the release at once keeps the press from counting as a held arrow.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, f.spin->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.spin, &press);
        QApplication::sendEvent(f.spin, &release);
    };
    click(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("11"));
    click(QStyle::SC_SpinBoxUp);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("11")) << "no step beyond the maximum";
    click(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(f.spin->Text(), QStringLiteral("10"));
}

} // namespace
