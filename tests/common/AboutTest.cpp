/*
 * Checks the About dialog from the outside: its child widgets are looked up by object name and
 * compared with the expected texts, focus order, version label, closing keys, layout and link.
 * Where the dialog runs modally, a test queues its answer with AnswerNextModal before opening the
 * box, because exec() does not return until something closes it. The application font is shared by
 * the whole process, so the test that enlarges it puts it back after each round.
 */
#include "About.h"
#include "KorimboIcon.h"
#include "VelGeneral.h"
#include "VelURLLabel.h"

#include "ModalHelper.h"
#include "NamedControl.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class AboutTest : public ::testing::Test {
protected:
    // An answer still queued here means the dialog a test waited for did not open, so the failure
    // lands on that test and not on a later one.
    void TearDown() override { ExpectNoPendingModalAnswers(); }

    // The type defaults to QLabel; callers name another type for the link and the button. The
    // dialog pointer is dereferenced, so it must not be null.
    template <typename T = QLabel>
    static T* control(QWidget* about, const char* name)
    {
        return NamedControl<T>(*about, name);
    }
};

TEST_F(AboutTest, ShowsNameDescriptionLinkAndIcon)
{
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), "About Korimbo");
    EXPECT_EQ(control(&about, "Label2")->text(), "Korimbo");
    EXPECT_TRUE(control(&about, "Label2")->font().bold());
    EXPECT_EQ(control(&about, "Label2")->font().pointSize(), 12);
    EXPECT_EQ(control(&about, "Label1")->text(),
              "A straightforward program to randomly generate secure passwords.");
    EXPECT_TRUE(control(&about, "Label1")->wordWrap());

    auto* link = control<TVelURLLabel>(&about, "VelURLLabel1");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), KORIMBO_HOMEPAGE_URL);
    // The shown text and the address to open are read separately, so a label that displays one and
    // opens the other fails.
    EXPECT_EQ(link->URL(), KORIMBO_HOMEPAGE_URL);
    EXPECT_EQ(link->NormalColor(), QColor(0, 0, 255));
    EXPECT_EQ(link->HoverColor(), QColor(255, 0, 0));

    const QPixmap picture = control(&about, "Image1")->pixmap();
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_FALSE(KorimboIcon().isNull());
    // The list must match exactly, so giving the icon a second size also means changing this line.
    EXPECT_EQ(KorimboIcon().availableSizes(), QList<QSize>({QSize(32, 32)}));
}

TEST_F(AboutTest, OnlyOkAndTheLinkTakeTheFocusAndOkIsTheDefault)
{
    TfrmAbout about;
    auto* ok = control<QPushButton>(&about, "pbOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    QWidget* link = control<QWidget>(&about, "VelURLLabel1");
    ASSERT_NE(link, nullptr);
    // findChildren descends through the whole tree, so a newly added widget that accepts focus
    // fails here even if it is nested.
    for (QWidget* child : about.findChildren<QWidget*>()) {
        if (child == link) {
            EXPECT_EQ(child->focusPolicy(), Qt::StrongFocus) << "Tab reaches the web page's link";
        } else if (child != ok) {
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
        }
    }
}

TEST_F(AboutTest, VersionLabelIsVFollowedByTheProgramVersion)
{
#if defined(KORIMBO_TEST_VERSION)
    // The macro has to expand to four comma-separated integers. The precisions pad with zeros: 1,
    // 2, 3, 4 gives "v1.02.03.0004".
    const QString expected = "v" + QString::asprintf("%d.%.2d.%.2d.%.4d", KORIMBO_TEST_VERSION);
#elif defined(KORIMBO_TEST_NO_VERSION)
    const QString expected = "v";
#else
    const std::string version = GetFileVersionString("");
    const QString expected = "v" + QString::fromLatin1(version.c_str());
#endif
    TfrmAbout about;
    about.show();
    EXPECT_EQ(control(&about, "lblAppID")->text(), expected);
    // A second showing must leave the label as it was; code that appended the version on each show
    // would double it here.
    about.hide();
    about.show();
    EXPECT_EQ(control(&about, "lblAppID")->text(), expected);
}

TEST_F(AboutTest, BetaIsHiddenOnEveryShowing)
{
    TfrmAbout about;
    QLabel* beta = control(&about, "lblBeta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->text(), "BETA");
    EXPECT_EQ(about.findChildren<QWidget*>().first(), beta); // drawn beneath the rest
    for (int showing = 0; showing < 3; ++showing) {
        // Beta is made visible again before each round, so hiding it once in the constructor would
        // not be enough. The check has to come before about.hide(), since isVisible() is false for
        // any child of a hidden window.
        beta->show();
        about.show();
        EXPECT_FALSE(beta->isVisible()) << "showing " << showing;
        about.hide();
    }
}

TEST_F(AboutTest, EnterEscAndOkCloseWithOk)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"keypad Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"OK button", [](QWidget* w) { w->findChild<QPushButton*>("pbOK")->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAbout about;
        bool wasAbout = false;
        // The answer runs while exec() is blocking, so the locals it captures by reference are
        // still alive.
        AnswerNextModal([&](QWidget* modal) {
            wasAbout = modal == &about;
            c.close(modal);
        });
        // QDialog's own handling of Esc rejects, so this expects the dialog to turn Esc into
        // acceptance.
        EXPECT_EQ(about.exec(), QDialog::Accepted);
        EXPECT_TRUE(wasAbout);
    }
}

TEST_F(AboutTest, ShowAboutBoxShowsOneModalBoxAndFreesIt)
{
    // QPointer becomes null when its widget is destroyed, which shows that the box is gone by the
    // time ShowAboutBox returns. It would also be null if the answer never ran; that case is left
    // to TearDown.
    QPointer<QWidget> shown;
    AnswerNextModal([&](QWidget* modal) {
        shown = modal;
        EXPECT_NE(qobject_cast<TfrmAbout*>(modal), nullptr);
        EXPECT_TRUE(modal->isModal());
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ShowAboutBox();
    EXPECT_TRUE(shown.isNull());
}

TEST_F(AboutTest, FixedSizeDialogHoldsEveryCaptionUnclipped)
{
    // Tried with the platform font and with one far larger than the layout
    // was drawn for: the whole box grows, nothing is cut off.
    // 12 points is a common large desktop font.
    for (int pointSize : {0, 12, 20}) {
        SCOPED_TRACE(pointSize);
        const QFont platformFont = QApplication::font();
        // Zero keeps the platform font as it is.
        if (pointSize) {
            QFont large = platformFont;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        {
            // The dialog is built after the font is set, so its layout is worked out for that
            // font, and it is destroyed before the font is restored.
            TfrmAbout about;
            about.show();
            EXPECT_EQ(about.minimumSize(), about.maximumSize());
            EXPECT_GE(about.width(), 319);
            EXPECT_GE(about.height(), 165);
            // The proportions of 319 by 165 must survive scaling within 2 percent, about 6 pixels:
            // 638 by 330 gives exactly 319.
            EXPECT_NEAR(about.width() * 165.0 / about.height(), 319.0, 319.0 * 0.02);
            for (QLabel* label : about.findChildren<QLabel*>()) {
                if (label->isHidden() || label->text().isEmpty())
                    continue;
                const QString name = label->objectName();
                EXPECT_TRUE(about.rect().contains(label->geometry())) << name.toStdString();
                // A wrapped caption is cut off at the bottom, so its height at the present width
                // is compared; a single line is cut off at the side, so its width is.
                if (label->wordWrap()) {
                    EXPECT_LE(label->heightForWidth(label->width()), label->height())
                        << name.toStdString();
                } else {
                    EXPECT_LE(label->sizeHint().width(), label->width()) << name.toStdString();
                }
            }
            auto* ok = about.findChild<QPushButton*>("pbOK");
            EXPECT_TRUE(about.rect().contains(ok->geometry()));
            EXPECT_LE(ok->fontMetrics().horizontalAdvance("OK"), ok->width());
        }
        QApplication::setFont(platformFont);
    }
}

TEST_F(AboutTest, LinkOpensTheMakersPage)
{
    const QString homepage = KORIMBO_HOMEPAGE_URL;
    const QString scheme = QUrl(homepage).scheme();
    UrlRecorder recorder;
    // Taking over the scheme of the home page sends the request to the recorder's "open" slot
    // instead of a browser.
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");

    TfrmAbout about;
    about.show();
    auto* link = about.findChild<TVelURLLabel*>("VelURLLabel1");
    ASSERT_NE(link, nullptr);
    const QPointF inside(2, 2);
    // The click is built by hand from a press and a release at the same point inside the label.
    // The release reports no buttons held, because that argument describes the state after the
    // event.
    QMouseEvent press(QEvent::MouseButtonPress, inside, link->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    QDesktopServices::unsetUrlHandler(scheme);

    // Comparing the whole list also proves that one click opens the page only once.
    EXPECT_EQ(recorder.opened, QList<QUrl>({QUrl(homepage)}));
}

} // namespace
