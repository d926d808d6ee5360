#include "VelURLLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's browser: records every address handed over.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList* events = nullptr;

public slots:
    void open(const QUrl& url) { events->append("open " + url.toString()); }
};

class VelURLLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder.events = &events;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        label.setText("https://korimbo.example.org/");
        label.resize(126, 13);
    }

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
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, at, label.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }

    void click(QPointF at = QPointF(10, 6))
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }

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
    EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
}

TEST_F(VelURLLabelTest, ColourFollowsThePointerAndUnderlineStays)
{
    enter();
    EXPECT_EQ(shownColor(), QColor(255, 0, 0));
    EXPECT_TRUE(label.font().underline());
    leave();
    EXPECT_EQ(shownColor(), QColor(0, 0, 255));
    EXPECT_TRUE(label.font().underline());
}

TEST_F(VelURLLabelTest, ColourChangedWhileAwayShowsOnlyAfterEnterAndLeave)
{
    label.setNormalColor(Qt::darkGreen);
    label.setHoverColor(Qt::magenta);
    EXPECT_EQ(shownColor(), QColor(0, 0, 255));
    enter();
    EXPECT_EQ(shownColor(), QColor(Qt::magenta));
    leave();
    EXPECT_EQ(shownColor(), QColor(Qt::darkGreen));
}

TEST_F(VelURLLabelTest, ClickRunsTheClickHandlerThenOpensTheExactAddress)
{
    label.setURL("https://korimbo.example.org/download?v=2.50#top");
    QObject::connect(&label, &TVelURLLabel::clicked, [&] { events.append("clicked"); });
    click();
    EXPECT_EQ(events, QStringList({"clicked", "open https://korimbo.example.org/download?v=2.50#top"}));
}

TEST_F(VelURLLabelTest, AddressIsReadAfterTheClickHandlerRan)
{
    label.setURL("https://korimbo.example.org/");
    QObject::connect(&label, &TVelURLLabel::clicked,
                     [&] { label.setURL("https://korimbo.example.org/changed"); });
    click();
    EXPECT_EQ(events, QStringList({"open https://korimbo.example.org/changed"}));
}

TEST_F(VelURLLabelTest, EmptyAddressRunsTheHandlerAndOpensNothing)
{
    QSignalSpy clicks(&label, &TVelURLLabel::clicked);
    click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(VelURLLabelTest, OnlyACompletedLeftClickOnTheLabelCounts)
{
    label.setURL("https://korimbo.example.org/");
    QSignalSpy clicks(&label, &TVelURLLabel::clicked);

    mouse(QEvent::MouseButtonPress, QPointF(10, 6));
    mouse(QEvent::MouseButtonRelease, QPointF(200, 6));
    mouse(QEvent::MouseButtonRelease, QPointF(10, 6));
    mouse(QEvent::MouseButtonPress, QPointF(10, 6), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPointF(10, 6), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(events.isEmpty());

    click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(events.size(), 1);
}

} // namespace

#include "VelURLLabelTest.moc"
