/*
 * Drives the main window through its real controls in a live Qt application and checks what the
 * user would see, hear read out, find on the clipboard and find in the settings file. A test
 * usually writes an ini file, opens the window, replaces the random or clock source where the
 * outcome must be exact, and then clicks or types. A message box or dialog blocks the click that
 * opens it, so its answer has to be queued before that click, in the order in which the boxes
 * come. The window reads its settings when it is created and drops them after a successful close,
 * so tests change window->Settings only between those two moments. Locale, font, palette,
 * clipboard and thread pool are shared by the whole process and are reset or restored around the
 * tests that alter them.
 */
#include "MainWindow.h"

#include "Accessibility.h"

#include "CharToSpoken.h"
#include "Charset.h"
#include "EntropyText.h"
#include "Generation.h"
#include "KorimboIniFile.h"
#include "ManualClock.h"
#include "ModalHelper.h"
#include "MainWindowFixture.h"
#include "OsRandom.h"
#include "LargeViewDialog.h"
#include "QRCode.h"
#include "RuleCount.h"
#include "RandomGenerator.h"
#include "ScratchMount.h"
#include "SpinEdit.h"
#include "GenerationByTarget.h"

#include <QAccessible>
#include <QApplication>
#include <QTextDocument>
#include <QtMath>
#include <QComboBox>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString CloseWithoutSavingQuestion = QStringLiteral(
    "Close without saving the settings?\nThe changes made to them since Korimbo started will be lost.");

// Takes the length from the view, which need not end in a null byte. Each byte becomes one QChar
// with the same value, so positions and sizes in the result match those in the std::string, also
// for bytes above 0x7F.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The entry of `menu` with the caption `text`, or null.
QAction* MenuAction(QMenu& menu, const QString& text)
{
    // The comparison is exact, so a caller passes the raw caption with its ampersand and dots,
    // such as "&QR code...". The first match wins. The action belongs to the menu, so the pointer
    // is good only as long as the menu lives.
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Adds to the shared fixture a known starting state, short names for the controls and a random
// source whose bytes the test chooses. Open() comes first in a test body, since the control
// getters, Activate() and FeedOsSource() all work on the window it creates.
class MainWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The C locale writes a point as decimal separator, which expected figures such as
        // "131.3971" rely on. It is set again for each test because the default locale is
        // process-wide and one test below switches it to German.
        QLocale::setDefault(QLocale::c());
        // A marker text: a test that expects no copy checks that "untouched" is still there, which
        // tells "nothing was copied" apart from "the clipboard was emptied".
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    // Creates and shows the window; boxes its first showing opens must be
    // queued before.
    TfrmKorimbo& Open()
    {
        // Calling this again replaces the window: the new one is built first, then the old one is
        // destroyed. Sources, clocks and control pointers taken from the earlier window do not
        // carry over and must be set or fetched again.
        window = std::make_unique<TfrmKorimbo>();
        window->show();
        return *window;
    }

    // Focus moves and key presses need an active window. The wait can time out, so callers assert
    // the result before they rely on the focus.
    bool Activate()
    {
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    // These getters look the control up at each call instead of keeping a pointer, so they stay
    // right after Open() has replaced the window.
    TSpinEdit* seLength() { return Control<TSpinEdit>("seLength"); }
    TSpinEdit* seStrength() { return Control<TSpinEdit>("seStrength"); }
    QLineEdit* edPassword() { return Control<QLineEdit>("edPassword"); }
    QLineEdit* edEstPassEntropy() { return Control<QLineEdit>("edEstPassEntropy"); }
    QTextEdit* reReport() { return Control<QTextEdit>("reReport"); }
    QPushButton* pbGeneratePassword() { return Control<QPushButton>("pbGeneratePassword"); }
    QPushButton* pbPrint() { return Control<QPushButton>("pbPrint"); }

    // Splitting an empty string would give a list with one empty entry, so an empty report is
    // turned into an empty list and its size can be compared with the number of characters. A
    // report that ends in a line break still yields an empty last entry.
    QStringList ReportLines()
    {
        const QString text = reReport()->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    // An operating-system source that serves every call from `bytes` (the
    // same bytes each time) and counts the calls.
    void FeedOsSource(std::vector<std::uint8_t> bytes, int* calls = nullptr)
    {
        // The lambda owns a copy of the bytes but holds only the pointer to the counter, which
        // must outlive the window's use of the source. The buffer is zeroed first and then
        // overlaid, so {0x01} asked for 16 bytes gives 01 followed by fifteen zeros, and an empty
        // vector gives zeros throughout. Bytes beyond the requested count are cut off.
        window->OsRandomSource = [bytes, calls](std::uint8_t* destination, std::size_t count) {
            if (calls)
                ++*calls;
            std::memset(destination, 0, count);
            if (!bytes.empty())
                std::memcpy(destination, bytes.data(), std::min(count, bytes.size()));
            return TOsRandomStatus::Ok;
        };
    }
};

TEST_F(MainWindowTest, FirstStartShowsTheDefaults)
{
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Korimbo"));
    EXPECT_EQ(seLength()->Text(), QStringLiteral("8"));
    EXPECT_EQ(seStrength()->Text(), QStringLiteral("128"));
    EXPECT_TRUE(Control<QRadioButton>("rbSizeByStrength")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("rbSizeByLength")->isChecked());
    EXPECT_EQ(seStrength()->MaxValue(), 8192);
    // The longest length follows from the largest strength: 8192 bits divided by log2(95), about
    // 6.57 bits a character, is 1246.9, and the whole part is kept. Any change to the character
    // set therefore moves this maximum.
    EXPECT_EQ(seLength()->MaxValue(), 1246);
    EXPECT_EQ(seLength()->MinValue(), 1);
    EXPECT_TRUE(edPassword()->text().isEmpty());
    EXPECT_TRUE(edEstPassEntropy()->text().isEmpty());
    EXPECT_TRUE(edPassword()->isReadOnly());
    EXPECT_TRUE(edEstPassEntropy()->isReadOnly());
    EXPECT_TRUE(reReport()->isReadOnly());
    EXPECT_FALSE(pbPrint()->isEnabled());
    EXPECT_TRUE(pbGeneratePassword()->isDefault()) << "drawn as the button Enter presses";

    EXPECT_EQ(window->findChild<QTextEdit*>(QStringLiteral("rePrint")), nullptr)
        << "the print buffer is made on the first print, not at start";
    EXPECT_TRUE(Control<QPushButton>("pbTest")->isHidden());

    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window has a fixed size";
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(MainWindowTest, NoCaptionIsClippedAndTheLayoutKeepsItsProportions)
{
    const QFont platformFont = QApplication::font();
    // The application font outlives the test, so the guard puts it back on every way out,
    // including an early return from a failed assertion.
    const auto restoreFont = qScopeGuard([&platformFont] { QApplication::setFont(platformFont); });
    QFont desktopLarge = platformFont;
    desktopLarge.setPointSize(12);
    QFont large = platformFont;
    large.setPointSize(16);
    for (const QFont& font : {platformFont, desktopLarge, large}) {
        QApplication::setFont(font);
        Open();
        const double scale = window->LayoutScale();
        SCOPED_TRACE(font.pointSize());
        EXPECT_GE(scale, 1.0);
        // 302 and 557 are the window's width and height at scale 1. One pixel of tolerance covers
        // rounding to whole pixels.
        EXPECT_NEAR(window->width(), 302 * scale, 1.0);
        EXPECT_NEAR(Control<QWidget>("reReport")->geometry().left(), 12 * scale, 1.0);
        // Where the screen is too low for the scaled window, the spoken
        // representation gave up the difference (checked on its own below).
        const double given = 557 * scale - window->height();
        // What was taken from the height also moves the controls under the report upwards. At
        // scale 1.5 the full height is 835.5; a window of 800 gave up 35.5, so Button1 is expected
        // at 744 - 35.5 = 708.5. The value may fall slightly below zero through rounding alone.
        EXPECT_GE(given, -1.0);
        EXPECT_NEAR(Control<QWidget>("Button1")->geometry().top(), 496 * scale - given, 1.0);

        for (QWidget* control : window->findChildren<QWidget*>()) {
            const std::string name = control->objectName().toStdString();
            if (qobject_cast<QLabel*>(control) || qobject_cast<QRadioButton*>(control)) {
                EXPECT_LE(control->sizeHint().width(), control->width()) << name;
                EXPECT_LE(control->sizeHint().height(), control->height()) << name;
            }
            // A push button's size hint also counts the style's padding, so only the drawn text is
            // measured here. The ampersand goes first because it marks the shortcut letter and is
            // not drawn.
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                QString caption = button->text();
                caption.remove(u'&');
                EXPECT_LT(button->fontMetrics().horizontalAdvance(caption), button->width()) << name;
            }
        }
        // A caption that grew must not run into its neighbour or out of its
        // container.
        for (QWidget* container : {static_cast<QWidget*>(window.get()), Control<QWidget>("GroupBox2")}) {
            // Geometry is relative to the parent, so only children of the same container can be
            // compared with each other. That is why the window and GroupBox2 are walked separately
            // and without recursion.
            const QList<QWidget*> controls = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* a : controls) {
                if (a->isHidden())
                    continue;
                EXPECT_TRUE(container->rect().contains(a->geometry())) << a->objectName().toStdString();
                for (QWidget* b : controls) {
                    if (a != b && !b->isHidden()) {
                        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                            << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(MainWindowTest, LabelsNameTheirControlsForKeyboardAndScreenReaders)
{
    Open();
    EXPECT_EQ(Control<QLabel>("Label1")->buddy(), edPassword());
    EXPECT_EQ(Control<QLabel>("Label4")->buddy(), reReport());
    EXPECT_EQ(Control<QLabel>("Label5")->buddy(), edEstPassEntropy());
    EXPECT_EQ(seStrength()->accessibleName(), QStringLiteral("Strength:"));
    EXPECT_EQ(seLength()->accessibleName(), QStringLiteral("Length:"));
}

TEST_F(MainWindowTest, TabMovesThroughTheControlsInOrder)
{
    Open();
    ASSERT_TRUE(Activate());
    // Print is disabled until there is a result; the hidden controls never
    // take the focus.
    Control<QRadioButton>("rbSizeByStrength")->setFocus();
    QStringList visited;
    // Twelve steps give more entries than the ten expected, so the list is still long enough if
    // rbSizeByLength turns up and is removed. The focus starts on the first expected control,
    // which is why its index must be 0.
    for (int i = 0; i < 12; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const int first = static_cast<int>(visited.indexOf(QStringLiteral("rbSizeByStrength")));
    QStringList expected = {"rbSizeByStrength", "seStrength", "seLength", "pbOptions",
                            "pbAbout", "pbGeneratePassword", "edPassword", "reReport",
                            "edEstPassEntropy", "Button1"};
    // The unchecked radio button of the pair is passed over by Tab, as
    // arrows move between the two.
    visited.removeAll(QStringLiteral("rbSizeByLength"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(visited.mid(0, expected.size()), expected);
}

TEST_F(MainWindowTest, StoredLengthAboveTheRangeIsShownClampedAndWrittenBackUnchanged)
{
    WriteIni("[Generate]\nPasswordLength=12000\nPasswordStrength=-4\n");
    Open();
    // The field shows 9999 and not the 1246 that the character set allows: the text is clamped to
    // the field's widest range, and a maximum lowered afterwards leaves the shown text alone until
    // the focus leaves the field.
    EXPECT_EQ(seLength()->Text(), QStringLiteral("9999"));
    EXPECT_EQ(seStrength()->Text(), QStringLiteral("1"));
    // Clamping concerns the display only. The settings keep the raw numbers, so opening and
    // closing the window without an edit writes back exactly what the file held.
    EXPECT_EQ(window->Settings->PasswordLength, 12000);
    EXPECT_EQ(window->Settings->PasswordStrength, -4);
    window->close();
    EXPECT_TRUE(ReadIni().contains(QStringLiteral("PasswordLength=12000")));
    EXPECT_TRUE(ReadIni().contains(QStringLiteral("PasswordStrength=-4")));
}

TEST_F(MainWindowTest, EditingEitherSpinEditStoresBothTargets)
{
    WriteIni("[Generate]\nPasswordLength=12000\n");
    Open();
    seStrength()->SetValue(200);
    EXPECT_EQ(window->Settings->PasswordStrength, 200);
    // Only the strength was edited, yet the length changes too: an edit stores what both fields
    // show, and the length field shows 12000 as 9999. From then on the out-of-range number from
    // the file is gone.
    EXPECT_EQ(window->Settings->PasswordLength, 9999);
    seLength()->SetText(QString());
    EXPECT_EQ(window->Settings->PasswordLength, 1) << "an emptied field stores the minimum";

    Control<QRadioButton>("rbSizeByLength")->click();
    EXPECT_TRUE(window->Settings->TargetPasswordByLength);
    Control<QRadioButton>("rbSizeByStrength")->click();
    EXPECT_FALSE(window->Settings->TargetPasswordByLength);
}

TEST_F(MainWindowTest, LoweredMaximumLeavesTheShownLengthUntilTheFocusLeaves)
{
    WriteIni("[CharacterSets]\nUsePunctuation=0\nUseSpace=0\n");
    Open();
    ASSERT_TRUE(Activate());
    // With letters and digits alone there are 62 characters of about 5.954 bits, and 8192 / 5.954
    // = 1375.8. The length 1300 is picked to lie between this maximum and the 1246 of the full
    // set, so it is valid now and too large after the change.
    EXPECT_EQ(seLength()->MaxValue(), 1375);
    seLength()->setFocus();
    seLength()->SetText(QStringLiteral("1300"));

    window->Settings->UsePunctuation = true;
    window->Settings->UseSpace = true;
    // Writing to Settings directly does not touch the controls; this call works out the maxima
    // again from the changed sets.
    window->RefreshControls();
    EXPECT_EQ(seLength()->MaxValue(), 1246);
    EXPECT_EQ(seLength()->Text(), QStringLiteral("1300"));

    Control<QRadioButton>("rbSizeByStrength")->setFocus();
    EXPECT_EQ(seLength()->Text(), QStringLiteral("1246"));
}

TEST_F(MainWindowTest, OnAScreenTooLowTheSpokenRepresentationGivesUpHeightAndTheButtonsStay)
{
    Open();
    const int height = window->height();
    const int report = reReport()->height();
    const QRect print = pbPrint()->geometry();
    const QRect close = Control<QPushButton>("Button1")->geometry();

    window->FitToAvailableHeight(height); // fits: nothing changes
    EXPECT_EQ(window->height(), height);

    // The first hundred pixels come wholly from the spoken representation. What stands below it
    // keeps its size and moves up by the same amount, so the window's lower edge and the buttons
    // stay in step.
    window->FitToAvailableHeight(height - 100);
    EXPECT_EQ(window->height(), height - 100);
    EXPECT_EQ(reReport()->height(), report - 100);
    EXPECT_EQ(pbPrint()->geometry(), print.translated(0, -100));
    EXPECT_EQ(Control<QPushButton>("Button1")->geometry(), close.translated(0, -100));
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(window->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
    // Still too low with a few lines left (a double scale on a low screen):
    // the empty bands between the rows close up first, and the spoken
    // representation keeps its four lines.
    const int line = reReport()->fontMetrics().lineSpacing();
    // The height that shows four whole lines: the text lines plus the frame and the document
    // margin at top and bottom. With a line of 17, a frame of 1 and a margin of 4 that is 68 + 2 +
    // 8 = 78. The margin is a fraction in Qt, so it is rounded up to keep the last line whole.
    const int fewLines = 4 * line + 2 * reReport()->frameWidth() +
                         2 * qCeil(reReport()->document()->documentMargin());
    // Asks for all the height the report can give down to four lines and then 20 pixels more,
    // which must come from the bands between the rows. With a window of 457, a report of 150 and
    // four lines of 78, that is 457 - 72 - 20 = 365.
    const int lower = window->height() - (reReport()->height() - fewLines) - 20;
    window->FitToAvailableHeight(lower);
    EXPECT_EQ(window->height(), lower);
    EXPECT_EQ(reReport()->height(), fewLines);
    // Never below two lines, nor a band below a few pixels: a screen far too
    // small leaves the rest as it is, every control in its order and whole.
    window->FitToAvailableHeight(100);
    EXPECT_EQ(reReport()->height(), fewLines - 2 * line);
    // The request for 100 pixels cannot be met, so the window stays taller than asked instead of
    // squeezing its controls further.
    EXPECT_GT(window->height(), 100);
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(window->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison lets two rows
    // touch but not share a pixel.
    EXPECT_LT(pbPrint()->geometry().bottom(), Control<QComboBox>("cbProfile")->geometry().top());
    EXPECT_LT(reReport()->geometry().bottom(), pbPrint()->geometry().top());
    EXPECT_LT(Control<QPushButton>("pbGeneratePassword")->geometry().bottom(), reReport()->geometry().top());
}

TEST_F(MainWindowTest, TheCopyNoticesCheckBoxTurnsTheNoticeOff)
{
    WriteIni("[Options]\nNoStartEndInSpace=1\n[RNG]\nUseRNG=1\n");
    Open();
    // The first pass presses OK without the tick and must leave the notice on; the second ticks
    // the box and must turn it off. The second pass gets its box only because the first left the
    // setting alone.
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        QString caption;
        // The handler runs inside the click below, while the box's own event loop is waiting, so
        // it may hold references to locals of this loop body.
        AnswerNextModal([&caption, tick](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->checkBox(), nullptr);
            caption = box->checkBox()->text();
            EXPECT_FALSE(box->checkBox()->isChecked());
            if (tick)
                box->checkBox()->click();
            box->button(QMessageBox::Ok)->click();
        });
        pbGeneratePassword()->click();
        // Fails if the queued answer was not used up, which shows that the notice really came.
        // After the third click the same check stands for the opposite: nothing is queued and no
        // box is expected.
        ExpectNoPendingModalAnswers();
        EXPECT_EQ(caption, QStringLiteral("&Do not show this again"));
        EXPECT_EQ(window->Settings->WarnCopiedToClipboard, !tick);
    }
    // Off: the next copy comes without the notice.
    pbGeneratePassword()->click();
    ExpectNoPendingModalAnswers();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), edPassword()->text());
}

TEST_F(MainWindowTest, GenerationWithTheOsSourceAtTheDefaults)
{
    // The defaults but for the space rule: about one real draw in a hundred
    // ends in a space, whose warning box would come before the notice.
    WriteIni("[Options]\nNoStartEndInSpace=1\n[RNG]\nUseRNG=1\n");
    Open();
    SeenMessageBox notice;
    AnswerNextMessageBox(QMessageBox::Ok, &notice);
    pbGeneratePassword()->click();

    ASSERT_TRUE(notice.seen);
    EXPECT_EQ(notice.text, QStringLiteral("The password generated has been copied to the clipboard."));
    EXPECT_EQ(notice.icon, QMessageBox::Information);

    const QString password = edPassword()->text();
    // 128 bits at 6.57 bits a character need 19.5 characters, rounded up to 20. The entropy shown
    // counts the characters really used, 20 x 6.56986 = 131.3971, and so lies above the target.
    ASSERT_EQ(password.size(), 20);
    EXPECT_EQ(edEstPassEntropy()->text(), QStringLiteral("131.3971"));
    const QStringList lines = ReportLines();
    ASSERT_EQ(lines.size(), 20);
    const TCharToSpoken spoken;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(lines[i].toStdString(), spoken.TranslateChar(password[i].toLatin1())) << i;
    EXPECT_TRUE(pbPrint()->isEnabled());

    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->text(), password);
    // The mark that KDE's clipboard manager looks for, so that it can keep a password out of its
    // history. It travels with the text in the same mime data.
    EXPECT_EQ(clip->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
}

TEST_F(MainWindowTest, CopyWithoutNoticeAndNoCopyAtAll)
{
    // The every-set rule is off because the zero bytes fed below give a run of "A", which has no
    // lower-case letter or digit and would bring up a question box.
    WriteIni("[Options]\nWarnCopiedToClipboard=0\n"
             "[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n[RNG]\nUseRNG=1\n");
    Open();
    FeedOsSource({});
    pbGeneratePassword()->click();
    // Random data of value zero: the set's first character, to the target.
    EXPECT_EQ(edPassword()->text(), QString(20, u'A'));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(20, u'A'));

    window->Settings->CopyToClipboard = false;
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    pbGeneratePassword()->click();
    EXPECT_EQ(edPassword()->text(), QString(20, u'A'));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

// The clipboard of the offscreen platform is this process's own, so "the user
// copied something else" is a copy made here through the same clipboard.
TEST_F(MainWindowTest, ClipboardIsClearedAfterTheDelayOnlyWhileItStillHoldsThePassword)
{
    WriteIni("[Options]\nWarnCopiedToClipboard=0\nClearClipboardSeconds=1\n"
             "[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n"); // no warning boxes about spaces
    Open();
    // The clock is put in before the first copy, so the count that the copy starts runs on it and
    // the test need not wait in real time.
    TManualClock& clock = TManualClock::InstallIn(window->Clipboard());
    QClipboard* clipboard = QGuiApplication::clipboard();
    pbGeneratePassword()->click();
    ASSERT_EQ(clipboard->text(), edPassword()->text());
    ASSERT_TRUE(clock.Running());
    clock.Advance(std::chrono::seconds(1));
    EXPECT_TRUE(clipboard->text().isEmpty());
    // The display keeps it; only the clipboard forgets.
    EXPECT_EQ(edPassword()->text().size(), 20);

    pbGeneratePassword()->click();
    // Putting other text on the clipboard stops the count at once. Were it left running, the
    // advance below would wipe something the user copied.
    clipboard->setText(QStringLiteral("the user's own copy"));
    EXPECT_FALSE(clock.Running()) << "another copy ends the claim";
    clock.Advance(std::chrono::seconds(2));
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own copy"));

    window->Settings->ClearClipboardSeconds = 0; // never
    pbGeneratePassword()->click();
    EXPECT_FALSE(clock.Running());
    clock.Advance(std::chrono::seconds(3600));
    EXPECT_EQ(clipboard->text(), edPassword()->text());
}

TEST_F(MainWindowTest, ACopyMadeFromThePasswordFieldIsMarkedAndClearedToo)
{
    WriteIni("[Options]\nCopyToClipboard=0\nClearClipboardSeconds=1\n"
             "[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n");
    Open();
    TManualClock& clock = TManualClock::InstallIn(window->Clipboard());
    QClipboard* clipboard = QGuiApplication::clipboard();
    pbGeneratePassword()->click();
    ASSERT_EQ(clipboard->text(), QStringLiteral("untouched"));

    // Ctrl+C on the selected password, and the context menu's Copy.
    const QString password = edPassword()->text();
    // The marker is put back at the start of each pass, so the second way cannot succeed on text
    // left by the first.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        clipboard->setText(QStringLiteral("untouched"));
        edPassword()->setFocus();
        edPassword()->selectAll();
        if (way == 0) {
            QTest::keyClick(edPassword(), Qt::Key_C, Qt::ControlModifier);
        } else {
            std::unique_ptr<QMenu> menu = window->CreatePasswordMenu();
            QAction* copy = menu->findChild<QAction*>(QStringLiteral("miCopy"));
            ASSERT_NE(copy, nullptr);
            copy->trigger();
        }
        ASSERT_EQ(clipboard->text(), password);
        EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        clock.Advance(std::chrono::seconds(1));
        EXPECT_TRUE(clipboard->text().isEmpty());
    }
}

TEST_F(MainWindowTest, ANewCopyRestartsTheClipboardCount)
{
    WriteIni("[Options]\nWarnCopiedToClipboard=0\nClearClipboardSeconds=2\n"
             "[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n"); // no warning boxes about spaces
    Open();
    TManualClock& clock = TManualClock::InstallIn(window->Clipboard());
    QClipboard* clipboard = QGuiApplication::clipboard();
    pbGeneratePassword()->click();
    // In seconds: the first copy is due to go at 2. The second, made at 1, moves that to 3. At 2
    // the second password must still be there, and at 3 the clipboard must be empty.
    clock.Advance(std::chrono::seconds(1));
    pbGeneratePassword()->click();
    const QString second = edPassword()->text();
    clock.Advance(std::chrono::seconds(1)); // the first copy's two seconds are over
    EXPECT_EQ(clipboard->text(), second);
    clock.Advance(std::chrono::seconds(1));
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(MainWindowTest, ClosingClearsThePasswordFromTheClipboardButNotTheUsersCopy)
{
    // Zero switches the timed clearing off, so an empty clipboard after the close can come only
    // from the close itself.
    WriteIni("[Options]\nWarnCopiedToClipboard=0\nClearClipboardSeconds=0\n"
             "[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n"); // no warning boxes about spaces
    QClipboard* clipboard = QGuiApplication::clipboard();
    Open();
    pbGeneratePassword()->click();
    ASSERT_FALSE(clipboard->text().isEmpty());
    window->close();
    EXPECT_TRUE(clipboard->text().isEmpty());

    Open();
    pbGeneratePassword()->click();
    clipboard->setText(QStringLiteral("the user's own copy"));
    window->close();
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own copy"));
}

TEST_F(MainWindowTest, PasswordMenuOffersTheQRCodeWhileAPasswordIsShown)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n");
    Open();
    // The returned action lives inside its menu, so the menus are kept in named pointers as long
    // as their actions are looked at. A second menu is created after the generation, and the
    // enabled state is read from that one.
    auto qrAction = [](QMenu& menu) { return MenuAction(menu, QStringLiteral("&QR code...")); };
    std::unique_ptr<QMenu> before = window->CreatePasswordMenu();
    ASSERT_NE(qrAction(*before), nullptr);
    EXPECT_FALSE(qrAction(*before)->isEnabled());

    pbGeneratePassword()->click();
    std::unique_ptr<QMenu> after = window->CreatePasswordMenu();
    EXPECT_TRUE(qrAction(*after)->isEnabled());
    QString shownFor;
    AnswerNextModal([&shownFor](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmQRCode*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->Image().isNull());
        shownFor = dialog->windowTitle();
        dialog->reject();
    });
    window->QRCodeClick();
    EXPECT_EQ(shownFor, QStringLiteral("QR code"));

    // Longer than one code holds: refused with a message.
    window->Settings->UseUppercase = window->Settings->UseLowercase = window->Settings->UseNumbers = false;
    // Two characters carry one bit each, so the 8192 bits allow a length of up to 8192 and 3000
    // fits; with the larger default set it would be cut to well below that. Neither character is a
    // letter or digit, so the QR code cannot use its denser alphanumeric form.
    window->Settings->PunctuationSet = "!#";
    // Needed before SetValue(3000): the length field still has the maximum of the larger set until
    // the controls are refreshed.
    window->RefreshControls();
    Control<QRadioButton>("rbSizeByLength")->click();
    seLength()->SetValue(3000);
    pbGeneratePassword()->click();
    ASSERT_EQ(edPassword()->text().size(), 3000);
    SeenMessageBox refused;
    AnswerNextMessageBox(QMessageBox::Ok, &refused);
    window->QRCodeClick();
    EXPECT_EQ(refused.text, QRCodeTooLongMessage());
    EXPECT_EQ(refused.icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, LargeViewOpensFromTheMenuAndCtrlLOnlyWhileAPasswordIsShownAndCopiesThroughTheClipboard)
{
    WriteIni("[Options]\nCopyToClipboard=0\nClearClipboardSeconds=30\nViewGroupSize=4\n"
             "[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n[Generate]\nTargetPasswordByLength=1\nPasswordLength=24\n");
    Open();
    ASSERT_TRUE(Activate());
    auto largeViewAction = [](QMenu& menu) { return MenuAction(menu, QStringLiteral("&Large view...")); };
    std::unique_ptr<QMenu> before = window->CreatePasswordMenu();
    ASSERT_NE(largeViewAction(*before), nullptr);
    EXPECT_FALSE(largeViewAction(*before)->isEnabled());
    // Nothing on display: Ctrl+L opens nothing (a dialog would be left
    // waiting for an answer and fail the tear-down).
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    pbGeneratePassword()->click();
    const QString password = edPassword()->text();
    ASSERT_EQ(password.size(), 24);
    // The temporary menu lives to the end of the whole expression, so the action is still there
    // when isEnabled() is asked.
    EXPECT_TRUE(largeViewAction(*window->CreatePasswordMenu())->isEnabled());

    TManualClock& clock = TManualClock::InstallIn(window->Clipboard());
    QString shown;
    QString description;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmLargeView*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->View().Text();
        description = dialog->View().Description();
        // The copy is made while the dialog is open and before it is rejected. With
        // CopyToClipboard=0 it is the first copy in this test, so the clipboard's content below
        // can come only from the large view.
        QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
        dialog->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(shown, password);
    EXPECT_EQ(description.toStdString(),
              "24 characters in groups of 4, the position of each group's first character under it");
    // The password itself, without the view's gaps, cleared as every copy.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password);
    clock.Advance(std::chrono::seconds(30));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(MainWindowTest, SafeLayoutsNameWhatTheyLeaveOutAndAnUnknownLayoutIsRefusedByName)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nUseSpace=0\nUsePunctuation=0\nSafeLayouts=us,de\n"
             "[RNG]\nUseRNG=1\n[Generate]\nTargetPasswordByLength=1\nPasswordLength=200\n");
    Open();
    SeenMessageBox notice;
    AnswerNextMessageBox(QMessageBox::Ok, &notice);
    pbGeneratePassword()->click();
    EXPECT_EQ(notice.text, QStringLiteral("The keyboard layouts us,de type these characters on different keys or not "
                                          "at all; they were left out: Y Z y z"));
    EXPECT_EQ(notice.icon, QMessageBox::Information);
    EXPECT_EQ(edPassword()->text().size(), 200);
    // With 62 characters to choose from, 200 random draws would miss all four of these by chance
    // about twice in a million runs, so the length makes this a real check. The 58 left give
    // log2(58) = 5.858 bits each, and 200 of them 1171.596.
    EXPECT_FALSE(edPassword()->text().contains(QRegularExpression(QStringLiteral("[yzYZ]"))));
    // Both figures count the 58 characters left.
    EXPECT_EQ(edEstPassEntropy()->text(), QStringLiteral("1171.5962"));

    // The settings are read again at each generation, so the new list takes effect without
    // reopening the window. One unknown name refuses the request, although "us" was accepted
    // before.
    window->Settings->SafeLayouts = "us,nosuch";
    SeenMessageBox refused;
    AnswerNextMessageBox(QMessageBox::Ok, &refused);
    pbGeneratePassword()->click();
    EXPECT_EQ(refused.text, QStringLiteral("The keyboard layout \"nosuch\" is not installed on this system."));
    EXPECT_EQ(refused.icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, TenInvalidPasswordsAskWhetherToGoOnYesThenNo)
{
    // Punctuation is required but the punctuation set is empty: no password
    // can meet the rules.
    WriteIni("[Options]\nWarnCopiedToClipboard=0\n"
             "[CharacterSets]\nPunctuationSet=\nUseSpace=0\n"
             "ForceCharFromEachSelectedCharSetNotSpace=1\n[RNG]\nUseRNG=1\n");
    Open();
    int calls = 0;
    FeedOsSource({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x10}, &calls);
    SeenMessageBox first;
    SeenMessageBox second;
    AnswerNextMessageBox(QMessageBox::Yes, &first);
    AnswerNextMessageBox(QMessageBox::No, &second);
    pbGeneratePassword()->click();

    // Ten draws before the first question, ten more after Yes, and none after No. Each attempt
    // asks the source once.
    EXPECT_EQ(calls, 20);
    ASSERT_TRUE(first.seen);
    EXPECT_EQ(first.icon, QMessageBox::Warning);
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("After 10 attempts to generate a valid password")));
    EXPECT_TRUE(first.text.endsWith(QStringLiteral("try another 10 times to genreate a valid password?")));
    EXPECT_EQ(first.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(second.text, first.text);

    // After No the last invalid password is shown and copied like a valid one.
    EXPECT_FALSE(edPassword()->text().isEmpty());
    EXPECT_EQ(ReportLines().size(), edPassword()->text().size());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), edPassword()->text());
}

TEST_F(MainWindowTest, MouseSourceAsksAfterEveryInvalidPassword)
{
    // Zero bytes give "AAAA...", which lacks the lower case and the digits
    // that the default rule asks for.
    WriteIni("[Options]\nCopyToClipboard=0\n");
    Open();
    int dialogs = 0;
    // Stands in for the whole mouse dialog: it must fill bits / 8 bytes, here 16, and return true
    // to say that the data is there.
    window->MouseRandomSource = [&dialogs](int bits, std::uint8_t* destination) {
        EXPECT_EQ(bits, 128);
        ++dialogs;
        std::memset(destination, 0, static_cast<std::size_t>(bits / 8));
        return true;
    };
    SeenMessageBox question;
    AnswerNextMessageBox(QMessageBox::Yes);
    AnswerNextMessageBox(QMessageBox::No, &question);
    pbGeneratePassword()->click();

    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    // The box shows each LF CR of the text as one line break.
    EXPECT_EQ(question.text, QStringLiteral("The password generated is not valid\naccording to the options "
                                            "you have selected.\n\nTry again?"));
    EXPECT_EQ(edPassword()->text(), QString(20, u'A'));
    EXPECT_EQ(ReportLines().size(), 20);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

TEST_F(MainWindowTest, CancelledMouseDialogLeavesTheDisplayEmptyAndTheClipboardAlone)
{
    Open();
    bool sawDialog = false;
    AnswerNextModal([&sawDialog](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // An error box is a dialog too, so a message box does not count as the mouse dialog. No
        // settings file is written in this test, which makes the mouse the source by default.
        sawDialog = !qobject_cast<QMessageBox*>(modal);
        dialog->reject();
    });
    pbGeneratePassword()->click();

    EXPECT_TRUE(sawDialog) << "the mouse dialog was shown";
    EXPECT_TRUE(edPassword()->text().isEmpty());
    EXPECT_TRUE(edEstPassEntropy()->text().isEmpty());
    EXPECT_TRUE(ReportLines().isEmpty());
    EXPECT_FALSE(pbPrint()->isEnabled());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

// Without a mouse: the dialog's own way to the system's generator, which
// also says why a second round is asked for.
TEST_F(MainWindowTest, TheMouseDialogHandsTheRequestToTheSystemGeneratorAndSaysWhyItComesAgain)
{
    WriteIni("[Options]\nCopyToClipboard=0\n");
    Open();
    int calls = 0;
    FeedOsSource({}, &calls); // zero bytes: a run of "A", which breaks the every-set rule
    // Starts with a text that the dialog does not show, so finding it empty later proves that the
    // handler ran and saw no notice.
    QString firstNotice = QStringLiteral("unset");
    QString secondNotice;
    // Builds a handler for one round of the dialog. The inner lambda copies its captures, because
    // the parameters of the outer one are gone by the time the dialog opens.
    const auto useSystem = [](QString* notice, bool always) {
        return [notice, always](QWidget* modal) {
            auto* dialog = qobject_cast<TRandomGenerator_F*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* retry = dialog->findChild<QLabel*>(QStringLiteral("lblRetry"));
            ASSERT_NE(retry, nullptr);
            *notice = retry->isVisible() ? retry->text() : QString();
            EXPECT_FALSE(dialog->accessibleDescription().isEmpty());
            if (always)
                dialog->findChild<QCheckBox*>(QStringLiteral("ckAlwaysUseSystemGenerator"))->setChecked(true);
            dialog->findChild<QPushButton*>(QStringLiteral("pbUseSystemGenerator"))->click();
        };
    };
    // Answers are used in the order they are queued: dialog, "try again?" with Yes, dialog, "try
    // again?" with No. The tick for the lasting choice is set only in the second round, so the
    // first cannot skip the dialog for the next.
    AnswerNextModal(useSystem(&firstNotice, false));
    SeenMessageBox question;
    AnswerNextMessageBox(QMessageBox::Yes, &question); // the password is not valid: try again?
    AnswerNextModal(useSystem(&secondNotice, true));
    AnswerNextMessageBox(QMessageBox::No);
    pbGeneratePassword()->click();
    ExpectNoPendingModalAnswers();

    EXPECT_EQ(calls, 2) << "each round's bits came from the system";
    EXPECT_EQ(firstNotice, QString());
    // A run of "A" lacks digits as well, but the notice names just one broken rule, the missing
    // lower-case letter.
    EXPECT_EQ(secondNotice, QStringLiteral("The last password broke a rule: it must hold a lower-case letter."));
    EXPECT_EQ(edPassword()->text(), QString(20, u'A')) << "the last invalid password is kept, as ever";
    EXPECT_EQ(window->Settings->UseRNG, 1) << "Always use the system generator";
}

TEST_F(MainWindowTest, MouseDialogIsAskedForTheRoundedBitsAndItsBytesMakeThePassword)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
             "[Generate]\nPasswordLength=10\nTargetPasswordByLength=1\n");
    Open();
    // Length 10 over 95 characters: 66 bits, so 72 bits (9 bytes) are asked for.
    const std::vector<std::uint8_t> fed = {0x9C, 0x01, 0x7F, 0xE3, 0x55, 0x20, 0xB8, 0x4A, 0xD1};
    int bitsRequired = 0;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TRandomGenerator_F*>(modal);
        ASSERT_NE(dialog, nullptr);
        bitsRequired = dialog->BitsRequired;
        // The bytes enter through the same method the mouse reader reports to, one at a time and
        // nine in all, which is exactly the number asked for.
        for (const std::uint8_t byte : fed)
            dialog->MouseRNGByteGenerated(nullptr, byte);
        dialog->accept();
    });
    pbGeneratePassword()->click();
    EXPECT_EQ(bitsRequired, 72);

    // The dialog hands its bytes over newest first.
    std::string charset;
    ASSERT_EQ(BuildCharset(*window->Settings, charset), TCharsetStatus::Ok);
    std::string expected;
    // The expected password comes from the generator itself, run on the same set with the same
    // bytes, so the test pins the way from the dialog to the generator and not the conversion of
    // bits to characters. Copying from the back puts 0xD1 at index 0 and 0x9C at index 8.
    GeneratePasswordByLength(charset, 10, expected, [&fed](int bits, TLargeNumber& buffer) {
        EXPECT_EQ(bits, 72);
        std::copy(fed.rbegin(), fed.rend(), buffer.begin());
        return true;
    });
    EXPECT_EQ(edPassword()->text(), QString::fromLatin1(expected));
}

TEST_F(MainWindowTest, SourceFailuresShowTheirMessageAndLeaveTheDisplayEmpty)
{
    struct Case {
        int useRng;
        TOsRandomStatus osStatus;
        QMessageBox::Icon icon;
        std::string_view text;
    };
    const Case cases[] = {
        {2, TOsRandomStatus::Ok, QMessageBox::NoIcon, "Unknown RNG?!!"},
        {255, TOsRandomStatus::Ok, QMessageBox::NoIcon, "Unknown RNG?!!"},
        {1, TOsRandomStatus::NoContext, QMessageBox::Critical, MsgNoRngContext},
        {1, TOsRandomStatus::NoData, QMessageBox::Critical, MsgNoRngData},
    };
    Open();
    for (const Case& c : cases) {
        window->Settings->UseRNG = static_cast<std::uint8_t>(c.useRng);
        int calls = 0;
        window->OsRandomSource = [&calls, &c](std::uint8_t*, std::size_t) {
            ++calls;
            return c.osStatus;
        };
        // Makes any call of the mouse source a failure, so neither an unknown source number nor a
        // failing system source may fall back to the mouse.
        window->MouseRandomSource = [](int, std::uint8_t*) {
            ADD_FAILURE() << "the mouse dialog was shown";
            return false;
        };
        SeenMessageBox seen;
        AnswerNextMessageBox(QMessageBox::Ok, &seen);
        pbGeneratePassword()->click();

        EXPECT_EQ(seen.text.toStdString(), c.text) << c.useRng;
        EXPECT_EQ(seen.icon, c.icon) << c.useRng;
        // The system source is called once where it is selected and not at all for the unknown
        // numbers 2 and 255.
        EXPECT_EQ(calls, c.useRng == 1 ? 1 : 0) << "one attempt, no retry";
        EXPECT_TRUE(edPassword()->text().isEmpty());
        EXPECT_TRUE(ReportLines().isEmpty());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
}

TEST_F(MainWindowTest, ControlCharactersInThePunctuationSetAreLeftOutAndSaidOnce)
{
    WriteIni("[Options]\nWarnCopiedToClipboard=0\n"
             "[CharacterSets]\nUseUppercase=0\nUseLowercase=0\nUseNumbers=0\nUseSpace=0\n"
             "PunctuationSet=!\x01\t#\x1f\x7f\xa7\n[RNG]\nUseRNG=1\n");
    // Queued before Open() because the notice appears while the window is first being shown.
    SeenMessageBox notice;
    AnswerNextMessageBox(QMessageBox::Ok, &notice);
    Open();
    EXPECT_EQ(notice.text, QStringLiteral("The punctuation set in ./Korimbo.ini holds control characters; they were left out."));
    EXPECT_EQ(notice.icon, QMessageBox::Warning);
    // Bytes 0x01, tab, 0x1F and 0x7F are dropped, while 0xA7 stays as a printable Latin-1
    // character. Three characters carry 1.585 bits each, so 128 bits need 80.8 and thus 81 of
    // them.
    EXPECT_EQ(window->Settings->PunctuationSet, "!#\xa7");

    for (int i = 0; i < 3; ++i) {
        pbGeneratePassword()->click(); // no second notice
        const QString password = edPassword()->text();
        ASSERT_EQ(password.size(), 81); // 128 bits from three characters
        for (const QChar c : password)
            EXPECT_TRUE(QStringLiteral("!#\u00a7").contains(c)) << int(c.unicode());
    }
    window->close();
    EXPECT_TRUE(ReadIni().contains(QStringLiteral("PunctuationSet=!#\u00a7\n")));
}

TEST_F(MainWindowTest, UnusableCharacterSetsStopBeforeGenerating)
{
    WriteIni("[CharacterSets]\nUseUppercase=0\nUseLowercase=0\nUseNumbers=0\nUsePunctuation=0\nUseSpace=0\n"
             "[RNG]\nUseRNG=1\n");
    SeenMessageBox atShow;
    AnswerNextMessageBox(QMessageBox::Ok, &atShow);
    Open();
    // The message holds line feed and carriage return pairs, which the box shows as single line
    // breaks, so the expected text is converted in the same way.
    EXPECT_EQ(atShow.text, Latin1(CharsetStatusMessage(TCharsetStatus::NoSetSelected))
                               .replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
    EXPECT_EQ(atShow.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seLength()->MaxValue(), 9999) << "the maxima stay as they were";

    int calls = 0;
    FeedOsSource({}, &calls);
    // Once from RefreshControls at the start of the generation, once from
    // the generation's own building of the set.
    AnswerNextMessageBox(QMessageBox::Ok);
    AnswerNextMessageBox(QMessageBox::Ok);
    pbGeneratePassword()->click();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(edPassword()->text(), QStringLiteral("Generating, please wait..."));
    EXPECT_TRUE(edEstPassEntropy()->text().isEmpty());

    // 256 distinct characters (repeats count once): the size message, and
    // nothing generated.
    std::string everyOtherByte;
    for (int byte = 0; byte < 256; ++byte) {
        // Collects every byte value but the ten digits, 246 in all. Together with the digits that
        // UseNumbers adds, the set has 256 different characters, one more than can be used.
        if (byte < '0' || byte > '9')
            everyOtherByte += static_cast<char>(byte);
    }
    window->Settings->UsePunctuation = true;
    window->Settings->UseNumbers = true;
    window->Settings->PunctuationSet = everyOtherByte;
    SeenMessageBox tooLarge;
    AnswerNextMessageBox(QMessageBox::Ok, &tooLarge);
    pbGeneratePassword()->click();
    EXPECT_EQ(tooLarge.icon, QMessageBox::Critical);
    EXPECT_TRUE(tooLarge.text.startsWith(QStringLiteral("This version of the software can only operate")));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(edPassword()->text(), QStringLiteral("Generating, please wait..."));

    // 255 characters generate.
    window->Settings->PunctuationSet = everyOtherByte.substr(1);
    // Dropping byte 0 above leaves 245 and 10 digits, 255 in all. The fed zero bytes repeat a
    // single character, which the every-set rule would reject, so it is switched off.
    window->Settings->ForceCharFromEachSelectedCharSetNotSpace = false;
    window->Settings->CopyToClipboard = false;
    pbGeneratePassword()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(edPassword()->text().isEmpty());
}

TEST_F(MainWindowTest, TargetsOutsideTheRangeAreBroughtIntoItAndShown)
{
    struct Case {
        bool byLength;
        const char* typed;
        const char* used;
    };
    const Case cases[] = {
        {true, "5000", "1246"}, {true, "0", "1"},       {true, "", "1"},
        {false, "9000", "8192"}, {false, "-20", "1"},   {true, "12", "12"},
    };
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
             "[RNG]\nUseRNG=1\n");
    Open();
    int calls = 0;
    FeedOsSource({0x01}, &calls);
    for (const Case& c : cases) {
        Control<QRadioButton>(c.byLength ? "rbSizeByLength" : "rbSizeByStrength")->click();
        TSpinEdit* target = c.byLength ? seLength() : seStrength();
        // SetText puts the text in as it stands, also when it is empty or out of range; bringing
        // it into the range is left to the generation, and the field must then show the number
        // that was used.
        target->SetText(QString::fromLatin1(c.typed));
        pbGeneratePassword()->click();
        EXPECT_EQ(target->Text(), QString::fromLatin1(c.used)) << c.typed;
        // The random value 1 is one digit: the password is the padding to
        // the target plus that digit.
        const int used = QString::fromLatin1(c.used).toInt();
        // A length is taken as it is, while a strength is rounded up to whole characters: 8192
        // bits give 1246.9 and so 1247, one more than the longest length, which is rounded down. A
        // strength of 1 bit still gives one character. BitsPerChar depends on the size of the set,
        // so 95 equal letters serve.
        const double expectedLength = c.byLength ? used : std::ceil(used / BitsPerChar(std::string(95, 'x')));
        EXPECT_EQ(edPassword()->text().size(), expectedLength) << c.typed;
    }
    EXPECT_EQ(calls, static_cast<int>(std::size(cases)));
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonOrElseGenerateAndEscCloses)
{
    // With the length as target, the number typed is the length of the password, which shows
    // directly that the generation used the text in the field.
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
             "[RNG]\nUseRNG=1\n[Generate]\nTargetPasswordByLength=1\n");
    Open();
    ASSERT_TRUE(Activate());
    FeedOsSource({0x01});

    // Typed and confirmed with Enter before the focus leaves.
    seLength()->setFocus();
    seLength()->SetText(QString());
    QTest::keyClicks(seLength(), QStringLiteral("12"));
    QTest::keyClick(seLength(), Qt::Key_Return);
    EXPECT_EQ(edPassword()->text().size(), 12);

    reReport()->setFocus();
    // Emptied so that the 12 characters checked next must come from the second generation and not
    // from the first.
    edPassword()->clear();
    QTest::keyClick(reReport(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(edPassword()->text().size(), 12);

    // A focused push button takes Enter itself.
    bool optionsShown = false;
    AnswerNextModal([&optionsShown](QWidget* modal) {
        optionsShown = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    Control<QPushButton>("pbOptions")->setFocus();
    QTest::keyClick(Control<QPushButton>("pbOptions"), Qt::Key_Return);
    EXPECT_TRUE(optionsShown);

    seStrength()->setFocus();
    QTest::keyClick(seStrength(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // A null Settings pointer marks a close that has finished saving. The window object still
    // exists, but its settings may not be used any more.
    EXPECT_EQ(window->Settings, nullptr);
    EXPECT_TRUE(ReadIni().contains(QStringLiteral("PasswordLength=12")));
}

TEST_F(MainWindowTest, EveryWayOfClosingWritesTheSettings)
{
    enum class Way { CloseButton, Escape, CloseBox };
    for (const Way way : {Way::CloseButton, Way::Escape, Way::CloseBox}) {
        // Removes the file the previous pass wrote; otherwise its TargetPasswordByLength=1 would
        // let a way of closing pass that saves nothing.
        QFile::remove(FilePath(QStringLiteral("Korimbo.ini")));
        Open();
        Control<QRadioButton>("rbSizeByLength")->click();
        switch (way) {
        case Way::CloseButton:
            Control<QPushButton>("Button1")->click();
            break;
        case Way::Escape:
            QTest::keyClick(window.get(), Qt::Key_Escape);
            break;
        case Way::CloseBox:
            window->close();
            break;
        }
        EXPECT_FALSE(window->isVisible()) << static_cast<int>(way);
        EXPECT_TRUE(ReadIni().contains(QStringLiteral("TargetPasswordByLength=1"))) << static_cast<int>(way);
    }
}

TEST_F(MainWindowTest, FailedSaveKeepsTheWindowOpenAndALaterCloseWritesAgain)
{
    Open();
    // Root writes into read-only directories; a directory in the file's
    // place stops anyone.
    ASSERT_TRUE(QDir(DirectoryPath()).mkdir(QStringLiteral("Korimbo.ini")));
    Control<QRadioButton>("rbSizeByLength")->click();

    // The question after the error box keeps the window open unless the
    // user says Yes; Enter means No.
    for (const bool byEnter : {true, false}) {
        SeenMessageBox error;
        // A failed save brings two boxes, first the error and then the question, so two answers
        // are queued for each attempt to close.
        AnswerNextMessageBox(QMessageBox::Ok, &error);
        SeenMessageBox question;
        if (byEnter)
            AnswerNextModal([&question](QWidget* box) {
                question.seen = true;
                question.text = qobject_cast<QMessageBox*>(box)->text();
                // Presses Return on the box itself rather than a named button, which tests that
                // the default button is No.
                QTest::keyClick(box, Qt::Key_Return);
            });
        else
            AnswerNextMessageBox(QMessageBox::No, &question);
        Control<QPushButton>("Button1")->click();
        EXPECT_EQ(error.title, QStringLiteral("Korimbo"));
        EXPECT_EQ(error.text, QStringLiteral("Unable to write to ./Korimbo.ini."));
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_EQ(question.text, CloseWithoutSavingQuestion);
        EXPECT_TRUE(window->isVisible());
        // Asserted and not merely expected, since the next attempt to close has to save from this
        // object. It survives as long as the close is refused.
        ASSERT_NE(window->Settings, nullptr);
    }

    ASSERT_TRUE(QDir(DirectoryPath()).rmdir(QStringLiteral("Korimbo.ini")));
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Settings, nullptr);
    EXPECT_TRUE(ReadIni().contains(QStringLiteral("TargetPasswordByLength=1")));
}

TEST_F(MainWindowTest, ReadOnlyDirectoryDoesNotTrapTheWindow)
{
    TReadOnlyDirectory readOnly(FilePath(QStringLiteral("ro")).toStdString());
    if (!readOnly.Ready())
        GTEST_SKIP() << "root cannot mount a tmpfs here, and nothing else stops root writing";
    // The settings file is named relative to the current directory, so changing into the directory
    // before Open() makes it the place of ./Korimbo.ini.
    ASSERT_TRUE(QDir::setCurrent(FilePath(QStringLiteral("ro"))));
    // Declared after the mount, so it runs before the mount is taken down: the process has left
    // the directory by then.
    const auto back = qScopeGuard([this] { QDir::setCurrent(DirectoryPath()); });
    Open();
    ASSERT_TRUE(readOnly.MakeReadOnly());
    Control<QRadioButton>("rbSizeByLength")->click();

    SeenMessageBox error;
    AnswerNextMessageBox(QMessageBox::Ok, &error);
    SeenMessageBox question;
    AnswerNextMessageBox(QMessageBox::No, &question);
    window->close();
    EXPECT_EQ(error.text, QStringLiteral("Unable to write to ./Korimbo.ini."));
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(window->isVisible());

    AnswerNextMessageBox(QMessageBox::Ok);
    AnswerNextMessageBox(QMessageBox::Yes);
    Control<QPushButton>("Button1")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Settings, nullptr);
    // Hidden entries are counted too, so a temporary file left behind by a failed save would also
    // be noticed.
    EXPECT_TRUE(QDir(FilePath(QStringLiteral("ro"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(MainWindowTest, SettingsFileOverOneMebibyteIsToldOfOnceAndNeverSavedOver)
{
    WriteIni("[Generate]\nPasswordLength=12\n");
    const std::string path = FilePath(QStringLiteral("Korimbo.ini")).toStdString();
    // Growing a file fills it with zeros and keeps its start, so the valid PasswordLength=12 is
    // still there. The default 8 shown below therefore proves that the content was not used.
    std::filesystem::resize_file(path, 2 * 1024 * 1024);
    SeenMessageBox warning;
    AnswerNextMessageBox(QMessageBox::Ok, &warning);
    Open();
    EXPECT_EQ(warning.text, QStringLiteral("./Korimbo.ini is larger than 1 MiB and was not read.\n"
                                           "The default settings apply, and the file is not saved over."));
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(seLength()->Value(), 8);
    // Shown again, as after a restore from the task bar: not told again.
    window->hide();
    window->show();

    AnswerNextMessageBox(QMessageBox::Ok); // "Unable to write to ./Korimbo.ini."
    AnswerNextMessageBox(QMessageBox::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(std::filesystem::file_size(path), 2u * 1024 * 1024);
}

TEST_F(MainWindowTest, CloseRequestDuringGenerationWaitsForIt)
{
    WriteIni("[Options]\nCopyToClipboard=0\n");
    Open();
    window->MouseRandomSource = [this](int bits, std::uint8_t* destination) {
        // As a window-manager close that arrives while the dialog is up.
        window->close();
        std::memset(destination, 0, static_cast<std::size_t>(bits / 8));
        return true;
    };
    AnswerNextMessageBox(QMessageBox::No); // "Try again?"
    pbGeneratePassword()->click();
    EXPECT_TRUE(window->isVisible());
    // The close asked for in the middle of the generation is turned down and not carried out
    // later. The settings have to stay because the generation goes on to use them after the random
    // data arrives.
    ASSERT_NE(window->Settings, nullptr);
    EXPECT_FALSE(edPassword()->text().isEmpty());
}

TEST_F(MainWindowTest, DisplayWarnsAboutSpacesAtEitherEnd)
{
    struct Case {
        const char* password;
        std::vector<QString> warnings;
    };
    const QString starts = QStringLiteral("WARNING: Password starts with whitespace");
    const QString ends = QStringLiteral("WARNING: Password ends with whitespace");
    const Case cases[] = {
        {" ab", {starts}}, {"ab ", {ends}}, {" ", {starts, ends}}, {"a b", {}}, {"Ab=", {}},
    };
    Open();
    const std::string charset = "ABab =";
    for (const Case& c : cases) {
        // Given its full size before any address is taken: the queued answers write through
        // pointers to the elements, and a vector that grew would move them.
        std::vector<SeenMessageBox> seen(c.warnings.size());
        for (SeenMessageBox& box : seen)
            AnswerNextMessageBox(QMessageBox::Ok, &box);
        reReport()->clear();
        window->DisplayPassword(charset, c.password);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].text, c.warnings[i]) << '"' << c.password << '"';
            EXPECT_EQ(seen[i].icon, QMessageBox::Warning);
        }
        EXPECT_EQ(edPassword()->text(), QString::fromLatin1(c.password));
        EXPECT_EQ(ReportLines().size(), static_cast<qsizetype>(std::strlen(c.password)));
    }
    // Checks the report of the last case, "Ab=", which is still on display. The set has six
    // characters of 2.585 bits, so three of them give 7.7549.
    EXPECT_EQ(ReportLines(), QStringList({"Upper case 'A' (Alpha)", "Lower case 'b' (Bravo)", "Equals"}));
    EXPECT_EQ(edEstPassEntropy()->text(), QStringLiteral("7.7549"));

    window->DisplayPassword(charset, std::string());
    EXPECT_TRUE(edPassword()->text().isEmpty());
    EXPECT_TRUE(edEstPassEntropy()->text().isEmpty());
    EXPECT_TRUE(ReportLines().isEmpty());
    EXPECT_FALSE(pbPrint()->isEnabled());
}

TEST_F(MainWindowTest, EntropyUsesTheLocaleDecimalSeparator)
{
    Open();
    // Changed after the window is open, so the figure must be written with the locale in force
    // when a password is displayed. Only the sizes 95 and 20 enter the figure, which is why
    // repeated letters will do.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    window->DisplayPassword(std::string(95, 'x'), std::string(20, 'x'));
    EXPECT_EQ(edEstPassEntropy()->text(), QStringLiteral("131,3971"));
}

TEST_F(MainWindowTest, LongPasswordShowsItsStartAndStaysWholeForCopying)
{
    Open();
    std::string password;
    for (int i = 0; i < 1000; ++i)
        password += static_cast<char>('A' + i % 26);
    password.replace(0, 5, "START");
    window->DisplayPassword(std::string(95, 'x'), password);
    EXPECT_EQ(edPassword()->cursorPosition(), 0);
    // The start is on screen: the cursor before "S" sits at the left edge.
    EXPECT_LT(edPassword()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edPassword()->width() / 4);
    edPassword()->selectAll();
    EXPECT_EQ(edPassword()->selectedText(), Latin1(password));
    edPassword()->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Latin1(password));
}

TEST_F(MainWindowTest, PasswordIsShownInALegibleFixedPitchFont)
{
    Open();
    // QFontInfo tells which font is really drawn, whereas the QFont holds only the request and
    // would hide a fallback to another face.
    const QFontInfo shown(edPassword()->font());
    EXPECT_TRUE(shown.fixedPitch());
    // Debian's fixed-pitch face: slashed zero, distinct 1, l and I.
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_GE(shown.pointSizeF(), QFontInfo(window->font()).pointSizeF());
}

TEST_F(MainWindowTest, ReadOnlyFieldsStayReadableOnLightAndDarkThemes)
{
    const QPalette platform = QApplication::palette();
    const auto restore = qScopeGuard([&platform] { QApplication::setPalette(platform); });
    QPalette dark = platform;
    // The roles are set one by one because a palette built from a single colour would work out the
    // others itself, and the test needs text and background that it knows.
    for (const auto& [role, colour] : {std::pair{QPalette::Window, 0x353535}, std::pair{QPalette::Button, 0x353535},
                                      std::pair{QPalette::Base, 0x2D2D2D}, std::pair{QPalette::Text, 0xFFFFFF},
                                      std::pair{QPalette::ButtonText, 0xEEEEEC}, std::pair{QPalette::WindowText, 0xEEEEEC}})
        dark.setColor(role, QColor::fromRgb(colour));
    // Dark buttons with light edit fields: the edit fields' dark text would
    // vanish on a button face.
    QPalette mixed = platform;
    for (const auto& [role, colour] : {std::pair{QPalette::Button, 0x303030}, std::pair{QPalette::ButtonText, 0xF0F0F0},
                                      std::pair{QPalette::Base, 0xFFFFFF}, std::pair{QPalette::Text, 0x202020}})
        mixed.setColor(role, QColor::fromRgb(colour));
    for (const QPalette& theme : {platform, dark, mixed}) {
        QApplication::setPalette(theme);
        // A new window is opened for each theme, so its read-only fields take their colours from
        // the palette just set.
        Open();
        for (const char* name : {"edPassword", "reReport", "edEstPassEntropy"}) {
            const QPalette shown = Control<QWidget>(name)->palette();
            SCOPED_TRACE(name);
            EXPECT_EQ(shown.color(QPalette::Base), theme.color(QPalette::Button)) << "the button face";
            EXPECT_GE(ColourContrast(shown.color(QPalette::Text), shown.color(QPalette::Base)), MinimumTextContrast)
                << shown.color(QPalette::Text).name().toStdString() << " on "
                << shown.color(QPalette::Base).name().toStdString();
        }
    }
}

TEST_F(MainWindowTest, SelfTestAppendsItsLinesToTheReport)
{
    Open();
    window->DisplayPassword("AB", "A");
    window->pbTestClick();
    const QStringList lines = ReportLines();
    // One line for the password "A", four from the self-test and an empty last entry, since the
    // report ends in a line break.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Upper case 'A' (Alpha)"));
    EXPECT_EQ(lines[1], QStringLiteral("The number: 0000E2C4A6886A4C2E0F (hex)"));
    EXPECT_EQ(lines[4], QStringLiteral("Remainder: F (hex)"));
    EXPECT_EQ(lines[5], QString());
}

TEST_F(MainWindowTest, OptionsDialogEditsTheWindowsSettingsAndTheMaximaFollow)
{
    Open();
    EXPECT_EQ(seLength()->MaxValue(), 1246);
    AnswerNextModal([this](QWidget* modal) {
        // Whatever the dialog does to the settings object it was handed, the
        // window's maxima follow it after the dialog, OK or Cancel.
        EXPECT_NE(modal, window.get());
        window->Settings->UseSpace = false;
        qobject_cast<QDialog*>(modal)->reject();
    });
    Control<QPushButton>("pbOptions")->click();
    // Without the space 94 characters are left, of 6.555 bits each, and 8192 / 6.555 = 1249.8. The
    // change counts even though the dialog was cancelled.
    EXPECT_EQ(seLength()->MaxValue(), 1249);
}

} // namespace

namespace {

TEST_F(MainWindowTest, AnExceptionInAHandlerReachesTheErrorBoxAndTheWindowGoesOn)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
             "[RNG]\nUseRNG=1\n");
    Open();
    // The return type is spelled out because a lambda that only throws would otherwise return void
    // and could not serve as the source.
    window->OsRandomSource = [](std::uint8_t*, std::size_t) -> TOsRandomStatus {
        throw std::runtime_error("The generator went away");
    };
    SeenMessageBox error;
    AnswerNextMessageBox(QMessageBox::Ok, &error);
    pbGeneratePassword()->click();
    // The box adds the full stop; the exception's own text has none.
    EXPECT_EQ(error.text, QStringLiteral("The generator went away."));
    EXPECT_EQ(error.icon, QMessageBox::Critical);

    // The next press generates as usual.
    FeedOsSource({0x01});
    pbGeneratePassword()->click();
    EXPECT_EQ(edPassword()->text().size(), 20);
}

TEST_F(MainWindowTest, AboutAndPrintOpenTheirDialogs)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
             "[RNG]\nUseRNG=1\n");
    Open();
    QString aboutTitle;
    AnswerNextModal([&aboutTitle](QWidget* modal) {
        // Class names are compared as text, so the test needs no header of the dialogs it only has
        // to recognise.
        aboutTitle = modal->metaObject()->className();
        qobject_cast<QDialog*>(modal)->accept();
    });
    Control<QPushButton>("pbAbout")->click();
    EXPECT_EQ(aboutTitle, QStringLiteral("TfrmAbout"));

    FeedOsSource({0x01});
    pbGeneratePassword()->click();
    ASSERT_TRUE(pbPrint()->isEnabled());
    bool printDialog = false;
    AnswerNextModal([&printDialog](QWidget* modal) {
        printDialog = modal->inherits("QPrintDialog");
        qobject_cast<QDialog*>(modal)->reject();
    });
    pbPrint()->click();
    EXPECT_TRUE(printDialog);
    auto* rePrint = Control<QTextEdit>("rePrint");
    EXPECT_TRUE(rePrint->isHidden());
    EXPECT_EQ(rePrint->toPlainText(), QStringLiteral("rePrint"))
        << "a cancelled print dialog changes nothing";
    const QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
    for (int i = 0; i < frame->childCount(); ++i)
        EXPECT_NE(frame->child(i)->object(), rePrint) << "the print buffer is never offered to screen readers";
}

} // namespace

TEST_F(MainWindowTest, TheTrueEntropyStandsBesideTheFigureAndNewRulesNoPasswordMeetsAreRefusedUpFront)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[RNG]\nUseRNG=1\n");
    Open();
    auto* afterRules = Control<QLabel>("lblEntropyAfterRules");
    EXPECT_TRUE(afterRules->text().isEmpty());
    // Bytes that give a valid password under the default rule.
    FeedOsSource({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x10});
    pbGeneratePassword()->click();
    ASSERT_FALSE(edPassword()->text().isEmpty());
    // The rules shut out some passwords, so fewer are possible than the plain figure counts. The
    // gap of 3.5872 bits means that about one in twelve of all strings of 20 characters meets
    // them.
    const QString figure = QLocale().toString(127.8099, 'f', 4);
    EXPECT_EQ(edEstPassEntropy()->text(), QLocale().toString(131.3971, 'f', 4));
    EXPECT_EQ(afterRules->text(), QStringLiteral("after rules:\n%1 bits").arg(figure));
    EXPECT_EQ(afterRules->accessibleName(), QStringLiteral("Password entropy after rules: %1 bits").arg(figure));

    // Minimums above the length: a warning before anything is drawn, and
    // the display stays cleared.
    int calls = 0;
    FeedOsSource({}, &calls);
    // Five digits and five capitals, with one lower-case letter and one punctuation character from
    // the every-set rule, make 12. The default length is 8, so no password can hold them.
    window->Settings->MinimumNumbers = 5;
    window->Settings->MinimumUppercase = 5;
    Control<QRadioButton>("rbSizeByLength")->setChecked(true);
    SeenMessageBox refusal;
    AnswerNextMessageBox(QMessageBox::Ok, &refusal);
    pbGeneratePassword()->click();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(refusal.icon, QMessageBox::Warning);
    EXPECT_EQ(refusal.text, QStringLiteral("The minimum numbers of characters from each set add up to 12, more than "
                                           "the 8 characters a password of this length has."));
    EXPECT_TRUE(afterRules->text().isEmpty());

    // Repeats in the set: said once per generation, then generated.
    window->Settings->MinimumNumbers = window->Settings->MinimumUppercase = 1;
    // Two repeats: the second "!" and the "a", which the lower-case letters already contain.
    window->Settings->PunctuationSet = "!!a";
    // The source still delivers zeros, which give a run of one character; the every-set rule would
    // reject it and ask again.
    window->Settings->ForceCharFromEachSelectedCharSetNotSpace = false;
    SeenMessageBox repeats;
    AnswerNextMessageBox(QMessageBox::Ok, &repeats);
    pbGeneratePassword()->click();
    EXPECT_EQ(repeats.icon, QMessageBox::Information);
    EXPECT_EQ(repeats.text, QStringLiteral("The character set holds 2 repeated characters; each character is used once, "
                                           "so that every character is equally likely."));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(edPassword()->text().size(), 8);
}

TEST_F(MainWindowTest, ALongCountShowsCountingOffTheWindowsThreadAndThenTheFigure)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[RNG]\nUseRNG=1\n");
    Open();
    TKorimboIniFile& settings = *window->Settings;
    settings.UseSpace = true;
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.NoStartEndInSpace = true;
    settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers = settings.MinimumPunctuation = 5;
    settings.MaximumConsecutive = 5;
    Control<QRadioButton>("rbSizeByLength")->setChecked(true);
    Control<TSpinEdit>("seLength")->SetValue(600);
    // Gives bytes that vary but are the same in each run: 13, 180, 91 and so on, taken modulo 256.
    // As 167 is odd, a value comes back only after 256 bytes.
    window->OsRandomSource = [](std::uint8_t* destination, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            destination[i] = static_cast<std::uint8_t>(i * 167 + 13);
        return TOsRandomStatus::Ok;
    };
    // The pool's one thread is kept busy, so that the count cannot be done
    // before the password is on display.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::promise<void> release;
    // A shared future can be copied into the task given to the pool, and it keeps the state of its
    // promise alive when that promise is replaced further down.
    std::shared_future<void> released = release.get_future().share();
    pool->start([released] { released.wait(); });
    const auto restore = qScopeGuard([&] {
        // The blocking task must be released before the wait, or a test that returns early from a
        // failed assertion would hang here for good.
        release.set_value();
        pool->waitForDone();
        pool->setMaxThreadCount(threads);
    });

    pbGeneratePassword()->click();
    ASSERT_EQ(edPassword()->text().size(), 600);
    auto* afterRules = Control<QLabel>("lblEntropyAfterRules");
    // The password is already on display while its count cannot even start, so the window does not
    // wait for the count in this case.
    EXPECT_EQ(afterRules->text(), QStringLiteral("after rules:\ncounting..."));
    EXPECT_EQ(afterRules->accessibleName(), QStringLiteral("Password entropy after rules: counting..."));

    release.set_value();
    // A promise can be fulfilled only once and throws at a second attempt. The guard calls
    // set_value() again at the end of the test, so it is given a fresh promise here.
    release = std::promise<void>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The figure reaches the label through the event loop, so events have to be processed while
    // waiting. The deadline turns a count that does not arrive into a failed comparison instead of
    // an endless loop.
    while (afterRules->text().endsWith(QStringLiteral("counting...")) && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::string charset;
    ASSERT_EQ(BuildCharset(settings, charset), TCharsetStatus::Ok);
    // Does the same count directly, with the same settings and a length of 600, so the label is
    // compared with the counting code's own answer and the test covers how that answer gets to the
    // window.
    const TRuleCount count = CountValidPasswords(charset, GenerationFigures(charset, true, 600),
                                                 BuildValidityTable(settings));
    const QString figure =
        QString::fromStdString(FormatEntropy(count.EntropyBits, QLocale().decimalPoint().toStdString()));
    EXPECT_EQ(afterRules->text(), QStringLiteral("after rules:\n%1 bits").arg(figure));
    EXPECT_EQ(afterRules->accessibleName(), QStringLiteral("Password entropy after rules: %1 bits").arg(figure));
}

TEST_F(MainWindowTest, ARequestOnlyALongCountCanRefuseWaitsForItAndIsRefused)
{
    WriteIni("[Options]\nCopyToClipboard=0\n[RNG]\nUseRNG=1\n");
    Open();
    int calls = 0;
    FeedOsSource({}, &calls);
    window->Settings->MaximumConsecutive = 1;
    Control<QRadioButton>("rbSizeByLength")->setChecked(true);
    Control<TSpinEdit>("seLength")->SetValue(1246);
    SeenMessageBox refusal;
    AnswerNextMessageBox(QMessageBox::Ok, &refusal);
    // Unlike the long count above, this one decides whether anything may be drawn at all. The
    // click returns only after the refusal has been answered, so no event loop is needed here, and
    // the source must not have been called.
    pbGeneratePassword()->click();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(refusal.icon, QMessageBox::Warning);
    // Only the start is compared, because the text goes on with a figure that depends on the
    // count.
    EXPECT_TRUE(refusal.text.startsWith(QStringLiteral("The rules let through only about")))
        << refusal.text.toStdString();
}
