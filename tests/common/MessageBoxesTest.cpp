/*
 * Drives the message box functions through real Qt boxes and checks what each box shows and which
 * answer comes back. A test first queues an answer with AnswerNextMessageBox or AnswerNextModal
 * and only then calls the function under test, because that call does not return until its box has
 * been closed. The queued answer copies what the box shows into locals of the test, which are
 * compared after the call. Most cases run as tables in a loop, with a trace that names the failing
 * row.
 */
#include "MessageBoxes.h"

#include "ModalHelper.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

class MessageBoxesTest : public ::testing::Test {
protected:
    // Runs after each test so that an answer no box has used up is reported by the test that
    // queued it and does not reach a box of the next one.
    void TearDown() override { ExpectNoPendingModalAnswers(); }
};

// One row of the table below: the name labels a failure, show opens the box and icon is what that
// box must carry.
struct BoxKind {
    const char* name;
    std::function<void(std::string_view)> show;
    QMessageBox::Icon icon;
};

TEST_F(MessageBoxesTest, EachKindShowsTitleIconAndOkOnly)
{
    const BoxKind kinds[] = {
        {"plain", [](std::string_view t) { ShowPlainMessage(t); }, QMessageBox::NoIcon},
        {"error", [](std::string_view t) { ShowErrorMessage(t); }, QMessageBox::Critical},
        {"warning", [](std::string_view t) { ShowWarningMessage(t); }, QMessageBox::Warning},
        {"information", [](std::string_view t) { ShowInformationMessage(t); },
         QMessageBox::Information},
    };
    for (const BoxKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SeenMessageBox seen;
        // Must come before show, which blocks while its box is open.
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        kind.show("Unknown RNG?!!");
        // Stops here when no box was recorded, as the checks below would then only compare the
        // initial values of seen.
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.title, "Korimbo");
        EXPECT_EQ(seen.text, "Unknown RNG?!!");
        EXPECT_EQ(seen.icon, kind.icon);
        // Compares the whole set of buttons, so an extra button fails as well as a missing Ok.
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(MessageBoxesTest, LineBreaksShowAsOneBreakEach)
{
    struct Case {
        std::string in;
        QString shown;
    };
    // A pair counts as one break in either order, and so does a lone \r or \n. Pairs are taken
    // from the left: "ends\n\r\n\r" is \n\r twice and gives two breaks, where pairing the \r\n in
    // the middle would give three.
    const Case cases[] = {
        {"The password generated is not valid\n\raccording to the options you have "
         "selected.\n\r\n\rTry again?",
         "The password generated is not valid\naccording to the options you have "
         "selected.\n\nTry again?"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},
        {"\n\r", "\n"},
        {"ends\n\r\n\r", "ends\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        SeenMessageBox seen;
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        ShowPlainMessage(c.in);
        EXPECT_EQ(seen.text, c.shown);
    }
}

TEST_F(MessageBoxesTest, TextIsLatin1AndNeverMarkup)
{
    // Filled in by the answer while the box is open and compared after ShowErrorMessage has
    // returned.
    QString shownByLabel;
    QString accessible;
    AnswerNextModal([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        accessible = box->accessibleDescription();
        // Looks for the ASCII part "caf" only, so the label is found even if the byte after it was
        // decoded wrongly, and the comparison below then shows the wrong text.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text().contains("caf"))
                shownByLabel = label->text();
        // Closes the box; without it ShowErrorMessage would go on waiting.
        box->button(QMessageBox::Ok)->click();
    });
    // The byte E9 is é in Latin-1. The tags must come out as typed characters, which they would
    // not if the label took the text as rich text.
    ShowErrorMessage("<b>caf\xE9</b>");
    EXPECT_EQ(shownByLabel, QString::fromUtf8("<b>caf\u00e9</b>"));
    EXPECT_EQ(accessible, shownByLabel);
}

TEST_F(MessageBoxesTest, YesNoQuestionAnswers)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        bool expected;
        // Rows that leave this out ask with Yes as the default button.
        TDefaultAnswer defaultAnswer = TDefaultAnswer::Yes;
    };
    // The key goes to the box and not to a button, so the result depends on the default: true with
    // Yes, false with No. Esc gives false with either default.
    const auto enter = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); };
    const auto escape = [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); };
    const Case cases[] = {
        {"Yes button", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, true},
        {"No button", [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, false},
        {"Enter takes the default", enter, true},
        {"Esc", escape, false},
        {"close box", [](QMessageBox* b) { b->close(); }, false},
        {"Enter takes the default No", enter, false, TDefaultAnswer::No},
        {"Yes button where No is the default", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); },
         true, TDefaultAnswer::No},
        {"Esc where No is the default", escape, false, TDefaultAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied out while the box is open, because the checks run after AskWarningYesNo has
        // returned.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QString title;
        AnswerNextModal([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = box->standardButtons();
            title = box->windowTitle();
            c.answer(box);
        });
        EXPECT_EQ(AskWarningYesNo("Try again?", nullptr, c.defaultAnswer), c.expected);
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(title, "Korimbo");
    }
}

TEST_F(MessageBoxesTest, ApplicationExceptionEndsWithOneFullStop)
{
    struct Case {
        const char* what;
        QString shown;
    };
    // A full stop is added only to a text that has none at its end, and an empty text stays empty.
    // Line breaks are converted here too: "Line one\n\rline two" gives one break and then the
    // added stop.
    const Case cases[] = {
        {"Unable to write to ./Korimbo.ini", "Unable to write to ./Korimbo.ini."},
        {"Division by zero.", "Division by zero."},
        {"Line one\n\rline two", "Line one\nline two."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeenMessageBox seen;
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        ShowApplicationException(std::runtime_error(c.what));
        EXPECT_EQ(seen.text, c.shown);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(MessageBoxesTest, FileNamesInUtf8AndLatin1SettingsValuesShowAsTheyAre)
{
    // The bytes C3 B6 form one UTF-8 character, ö. E9 followed by a quotation mark is not valid
    // UTF-8, so that text has to be read as Latin-1 to show é.
    const std::pair<std::string, QString> cases[] = {
        {"The word list w\xC3\xB6rter.txt holds too few words.", QString::fromUtf8("The word list w\u00F6rter.txt holds too few words.")},
        {"The set \"caf\xE9\" is stored as it is.", QString::fromUtf8("The set \"caf\u00E9\" is stored as it is.")},
        {"Plain ASCII.", QStringLiteral("Plain ASCII.")},
    };
    for (const auto& [text, shown] : cases) {
        SeenMessageBox seen;
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        ShowErrorMessage(text);
        EXPECT_EQ(seen.text, shown);
    }
}

TEST_F(MessageBoxesTest, TitleFollowsTheApplicationTitle)
{
    // The title outlives this test, so it is set back below, before the checks; the other tests
    // here expect "Korimbo".
    SetApplicationTitle("Korimbo Test");
    SeenMessageBox seen;
    AnswerNextMessageBox(QMessageBox::Ok, &seen);
    ShowInformationMessage("The password generated has been copied to the clipboard.");
    SetApplicationTitle("Korimbo");
    EXPECT_EQ(ApplicationTitle(), "Korimbo");
    // The box was opened under the changed title, and seen keeps that title although the
    // application has its old one again.
    EXPECT_EQ(seen.title, "Korimbo Test");
}

} // namespace
