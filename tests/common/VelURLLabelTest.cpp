/*
 * Tests a clickable link label by sending it pointer, mouse and key events directly, without a
 * visible window. Opened addresses go to a recorder in place of the browser, and a test may add
 * its own entries to the same list, so one comparison covers both what happened and in which
 * order. Colours are read from the label's palette. The tests for them depend on the application
 * palette, which the dark theme test replaces and then puts back.
 */
#include "VelURLLabel.h"

#include "Accessibility.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's browser: records every address handed over.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Points to the fixture's list and must be set before an address is opened, since open() uses
    // it unchecked.
    QStringList* events = nullptr;

public slots:
    void open(const QUrl& url) { events->append("open " + url.toString()); }
};

class VelURLLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder.events = &events;
        // Qt calls the slot by its name, so open must remain a slot of a Q_OBJECT class with a
        // single QUrl parameter.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        label.setText("https://korimbo.example.org/");
        // Fixes the area the mouse tests rely on: (10, 6) lies on the label and (200, 6) beyond
        // its right edge.
        label.resize(126, 13);
    }

    // Qt keeps the handler for the whole process, so it has to go before the recorder is destroyed
    // with the fixture.
    void TearDown() override { QDesktopServices::unsetUrlHandler("https"); }

    QColor shownColor() const { return label.palette().color(QPalette::WindowText); }

    void enter()
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&label, &event);
    }

    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&label, &event);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // As with real events, the set of held buttons includes the button on a press but no
        // longer on its release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, at, label.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }

    void click(QPointF at = QPointF(10, 6))
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

    // Shared by the recorder and the tests. Declared before both recorder and label, so it is
    // destroyed after them.
    QStringList events;
    UrlRecorder recorder;
    TVelURLLabel label;
};

TEST_F(VelURLLabelTest, StartsAsABlueUnderlinedLinkWithAHandCursor)
{
    EXPECT_EQ(label.NormalColor(), QColor(0, 0, 255));
    EXPECT_EQ(label.HoverColor(), QColor(255, 0, 0));
    EXPECT_TRUE(label.URL().isEmpty());
    EXPECT_EQ(shownColor(), QColor(0, 0, 255));
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(label.focusPolicy(), Qt::StrongFocus) << "a link Tab reaches";
}

TEST_F(VelURLLabelTest, EnterAndSpaceOpenTheLinkAsAClickDoes)
{
    int clicks = 0;
    QObject::connect(&label, &TVelURLLabel::clicked, [&clicks] { ++clicks; });
    // Key_Return is the main key and Key_Enter the one on the keypad; they are separate codes and
    // both must work.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&label, key);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(&label, Qt::Key_A);
    // With Ctrl held, even Return must leave the count at 3.
    QTest::keyClick(&label, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3) << "other keys do nothing";
}

// Red on a light grey ground is below the 4.5:1 contrast text needs: the
// label shows a red just dark enough to be read.
void ExpectReadableRed(const QColor& shown, const QColor& ground)
{
    // The exact shade is left open: hue 0 is red, the saturation keeps it from fading to grey, and
    // the contrast is measured against the given ground.
    EXPECT_EQ(shown.hue(), 0) << shown.name().toStdString();
    EXPECT_GT(shown.saturation(), 128) << shown.name().toStdString();
    EXPECT_GE(ColourContrast(shown, ground), MinimumTextContrast)
        << shown.name().toStdString() << " on " << ground.name().toStdString();
}

TEST_F(VelURLLabelTest, ColourFollowsThePointerAndUnderlineStays)
{
    enter();
    ExpectReadableRed(shownColor(), label.palette().color(QPalette::Window));
    EXPECT_TRUE(label.font().underline());
    leave();
    EXPECT_EQ(shownColor(), QColor(0, 0, 255));
    EXPECT_TRUE(label.font().underline());
}

TEST_F(VelURLLabelTest, ColourChangedWhileAwayShowsOnlyAfterEnterAndLeave)
{
    // The setters only store the colours. The shown colour stays blue until the pointer enters,
    // which applies the hover colour, and leaves, which applies the new normal colour.
    label.setNormalColor(Qt::darkMagenta);
    label.setHoverColor(Qt::darkBlue);
    EXPECT_EQ(shownColor(), QColor(0, 0, 255));
    enter();
    EXPECT_EQ(shownColor(), QColor(Qt::darkBlue));
    leave();
    EXPECT_EQ(shownColor(), QColor(Qt::darkMagenta));
}

TEST_F(VelURLLabelTest, OnADarkThemeBothColoursStayReadable)
{
    // Kept to be restored at the end, as the palette belongs to the whole application and the
    // other tests expect blue on a light ground.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
    dark.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
    QApplication::setPalette(dark);
    {
        // Created after the palette was set, so it picks its colour for the dark ground from the
        // start.
        TVelURLLabel onDark;
        onDark.setText("https://korimbo.example.org/");
        EXPECT_EQ(onDark.NormalColor(), QColor(0, 0, 255)) << "the property keeps its value";
        // Blue on dark grey is 1.4:1; the theme's link colour reads.
        EXPECT_EQ(onDark.palette().color(QPalette::WindowText), QColor(0x8A, 0xB4, 0xF8));
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&onDark, &event);
        ExpectReadableRed(onDark.palette().color(QPalette::WindowText), QColor(0x35, 0x35, 0x35));
    }
    {
        // A theme whose link colour does not read either: a lighter blue.
        dark.setColor(QPalette::Link, QColor(0, 0, 0xCC));
        QApplication::setPalette(dark);
        TVelURLLabel onDark;
        const QColor shown = onDark.palette().color(QPalette::WindowText);
        // Hue 240 is blue. Pure blue has a lightness of about half of 255, so a value above 128
        // means that the shown blue was lightened.
        EXPECT_EQ(shown.hue(), 240) << shown.name().toStdString();
        EXPECT_GT(shown.lightness(), 128);
    }
    QApplication::setPalette(light);
}

TEST_F(VelURLLabelTest, ClickRunsTheClickHandlerThenOpensTheExactAddress)
{
    // The query and the fragment are there to show that the address arrives whole.
    label.setURL("https://korimbo.example.org/download?v=2.50#top");
    QObject::connect(&label, &TVelURLLabel::clicked, [&] { events.append("clicked"); });
    click();
    EXPECT_EQ(events, QStringList({"clicked", "open https://korimbo.example.org/download?v=2.50#top"}));
}

TEST_F(VelURLLabelTest, AddressIsReadAfterTheClickHandlerRan)
{
    label.setURL("https://korimbo.example.org/");
    // The handler replaces the address during the click, and only the new one may be opened. A
    // label that read its address before emitting clicked would open the old one.
    QObject::connect(&label, &TVelURLLabel::clicked,
                     [&] { label.setURL("https://korimbo.example.org/changed"); });
    click();
    EXPECT_EQ(events, QStringList({"open https://korimbo.example.org/changed"}));
}

TEST_F(VelURLLabelTest, EmptyAddressRunsTheHandlerAndOpensNothing)
{
    QSignalSpy clicks(&label, &TVelURLLabel::clicked);
    // No address was set: the text given in SetUp is only what the label displays.
    click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(VelURLLabelTest, OnlyACompletedLeftClickOnTheLabelCounts)
{
    label.setURL("https://korimbo.example.org/");
    QSignalSpy clicks(&label, &TVelURLLabel::clicked);

    // Three things that are not clicks: a press on the label released outside it, a release with
    // no press left to complete, and a full click with the right button.
    mouse(QEvent::MouseButtonPress, QPointF(10, 6));
    mouse(QEvent::MouseButtonRelease, QPointF(200, 6));
    mouse(QEvent::MouseButtonRelease, QPointF(10, 6));
    mouse(QEvent::MouseButtonPress, QPointF(10, 6), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPointF(10, 6), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(events.isEmpty());

    // A proper click still counts once, so the failed attempts left nothing behind.
    click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(events.size(), 1);
}

} // namespace

#include "VelURLLabelTest.moc"
