/*
 * Drives the dice dialog as a user would, with typed, pasted and accessibility input, and reads
 * the result back from its widgets and its getters. Most tests build a dialog through Shown, look
 * up its widgets through PartsOf, type rolls into the edit field and then compare labels, bar and
 * buttons with figures worked out by hand. The request's braces hold sides, words, rolls per word
 * and bytes, in that order. Words, bytes and the roll count are read after accept, when the field
 * has already been emptied. The later tests measure label geometry and so let the layout settle
 * first.
 */
#include "DiceRolls.h"

#include "WordList.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Borrowed pointers to the dialog's child widgets. The dialog owns them, so a Parts must not be
// used after its dialog is destroyed.
struct Parts {
    QLineEdit* rolls;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* undo;
    QProgressBar* bar;
    QLabel* required;
    QLabel* stored;
    QLabel* message;
    QLabel* words;
};

Parts PartsOf(TfrmDiceRolls& dialog)
{
    // Aggregate initialisation goes by position, so this order must match the fields of Parts. The
    // lookup is by object name: a child renamed in the dialog comes back as null, which the check
    // below reports.
    Parts parts{dialog.findChild<QLineEdit*>("edRolls"),      dialog.findChild<QPushButton*>("pbOK"),
                dialog.findChild<QPushButton*>("pbCancel"),   dialog.findChild<QPushButton*>("pbUndo"),
                dialog.findChild<QProgressBar*>("prbBitsGathered"), dialog.findChild<QLabel*>("lblRequired"),
                dialog.findChild<QLabel*>("lblStored"),        dialog.findChild<QLabel*>("lblMessage"),
                dialog.findChild<QLabel*>("lblWords")};
    EXPECT_TRUE(parts.rolls && parts.ok && parts.cancel && parts.undo && parts.bar && parts.required &&
                parts.stored && parts.message && parts.words);
    return parts;
}

// Shows the dialog without exec, so the test keeps control while it is open. Running the pending
// events once gives the widgets their first layout, and the visibility and height checks rely on
// the dialog being on screen.
std::unique_ptr<TfrmDiceRolls> Shown(const TDiceRequest& request, const TWordList* list = nullptr)
{
    auto dialog = std::make_unique<TfrmDiceRolls>(request, list);
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

TEST(DiceRollsDialog, OneRollAtATimeMovesTheBarAndOkComesOnlyAtTheEnd)
{
    // 16 bytes are 128 bits. One roll of a six-sided die gives about 2.585 bits, so 49 rolls give
    // 126.7 and the 50th is the first to pass 128.
    auto dialog = Shown({6, 0, 0, 16});
    Parts parts = PartsOf(*dialog);
    EXPECT_TRUE(parts.required->text().startsWith(QStringLiteral("Rolls required: 50 (")));
    EXPECT_EQ(parts.bar->maximum(), 128);
    EXPECT_EQ(parts.bar->text(), QStringLiteral("0 of 128 bits"));
    EXPECT_FALSE(parts.ok->isEnabled());

    // A collector fed the same rolls outside the dialog supplies the expected bytes. The
    // comparison at the end therefore shows that the dialog hands over what a collector makes of
    // these rolls, not that the arithmetic itself is right.
    TDiceCollector reference({6, 0, 0, 16});
    parts.rolls->setFocus();
    int lastValue = -1;
    for (int i = 0; i < 50; ++i) {
        const int roll = i % 6 + 1;
        reference.Add(roll);
        // Commas and spaces take turns, so both are shown to end a roll.
        QTest::keyClicks(parts.rolls, QString::number(roll) + (i % 2 ? QStringLiteral(" ") : QStringLiteral(",")));
        // OK must stay disabled for the first 49 rolls and become enabled on the last, i == 49.
        EXPECT_EQ(parts.ok->isEnabled(), i == 49) << i;
        // Starting from -1 makes the first roll count as a step too. Each roll adds more than two
        // bits, so even the bar's whole-number value has to rise every time.
        EXPECT_GT(parts.bar->value(), lastValue) << i;
        lastValue = parts.bar->value();
    }
    ASSERT_TRUE(reference.Complete());
    EXPECT_EQ(parts.bar->value(), 128);
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 50; still needed: 0"));
    // Enter in the field presses OK now that it is enabled.
    QTest::keyClick(parts.rolls, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Accepting empties the field, yet the roll count and the random data must still be available
    // from the dialog afterwards.
    EXPECT_TRUE(parts.rolls->text().isEmpty());
    EXPECT_EQ(dialog->RollsUsed(), 50);

    std::uint8_t expected[16] = {};
    std::uint8_t got[16] = {};
    reference.CopyBytes(expected);
    dialog->CopyRandomData(128, got);
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(expected)));
}

TEST(DiceRollsDialog, EnterDoesNothingWhileRollsAreMissing)
{
    // One byte needs four rolls: three give 6 x 6 x 6 = 216 values, fewer than 256. With three
    // typed the dialog must stay open, whether Enter is pressed or accept is called directly.
    auto dialog = Shown({6, 0, 0, 1});
    Parts parts = PartsOf(*dialog);
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2 3"));
    QTest::keyClick(parts.rolls, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
}

TEST(DiceRollsDialog, ARollItCannotTakeIsNamedAndOnlyItIsDropped)
{
    // Two bytes need seven rolls, since 6^6 = 46656 is below 65536 and 6^7 = 279936 is above it.
    // The counts of rolls still needed below follow from that.
    auto dialog = Shown({6, 0, 0, 2});
    Parts parts = PartsOf(*dialog);
    QTest::keyClicks(parts.rolls, QStringLiteral("3 1 7"));
    EXPECT_EQ(parts.message->text(),
              QStringLiteral("\"7\" is not a roll of a six-sided die (1 to 6); it was left out."));
    // The blank typed before the refused 7 goes with it, so typing " 4" next gives "3 1 4" with
    // single blanks.
    EXPECT_EQ(parts.rolls->text(), QStringLiteral("3 1"));
    QTest::keyClicks(parts.rolls, QStringLiteral(" 4"));
    EXPECT_TRUE(parts.message->text().isEmpty());
    EXPECT_EQ(parts.rolls->text(), QStringLiteral("3 1 4"));
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 3; still needed: 4"));

    // Pasted, with line breaks and a bad roll in the middle.
    parts.rolls->clear();
    // Four of the six entries are valid (1, 2, 3, 4), which leaves three of seven to go. Of the
    // two refused ones, 9 and x, the message names the first.
    QApplication::clipboard()->setText(QStringLiteral("1\n2, 9\r\n3\tx 4"));
    parts.rolls->paste();
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 4; still needed: 3"));
    EXPECT_TRUE(parts.message->text().startsWith(QStringLiteral("\"9\" is not a roll")));
    EXPECT_FALSE(parts.rolls->text().contains(u'9'));
    EXPECT_FALSE(parts.rolls->text().contains(u'x'));
    QApplication::clipboard()->clear();
}

TEST(DiceRollsDialog, TenSidedDiceReadZeroAsTenAndCoinsTakeOneAndTwo)
{
    auto ten = Shown({10, 0, 0, 1});
    Parts parts = PartsOf(*ten);
    // The 0 is read as face 10. Each face counts as one less than its number, so 2 0 3 gives the
    // digits 1, 9, 2 and the byte 192. Three rolls are needed because two give just 100 values.
    QTest::keyClicks(parts.rolls, QStringLiteral("2 0 3"));
    EXPECT_TRUE(parts.ok->isEnabled());
    ten->accept();
    std::uint8_t byte = 0;
    ten->CopyRandomData(8, &byte);
    EXPECT_EQ(byte, 192); // digits 1, 9, 2

    auto coin = Shown({2, 0, 0, 1});
    parts = PartsOf(*coin);
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2 3"));
    EXPECT_TRUE(parts.message->text().contains(QStringLiteral("1 for heads, 2 for tails")));
    EXPECT_EQ(parts.rolls->text(), QStringLiteral("1 2"));
}

TEST(DiceRollsDialog, UndoTakesTheLastRollBack)
{
    auto dialog = Shown({6, 0, 0, 1});
    Parts parts = PartsOf(*dialog);
    EXPECT_FALSE(parts.undo->isEnabled());
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2 3 4"));
    EXPECT_TRUE(parts.ok->isEnabled());
    parts.undo->click();
    // Undo removes the roll but leaves the blank before it, so the next roll can be typed straight
    // away.
    EXPECT_EQ(parts.rolls->text(), QStringLiteral("1 2 3 "));
    EXPECT_FALSE(parts.ok->isEnabled());
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 3; still needed: 1"));
    // Three more clicks take back the remaining rolls; with nothing left to undo the button must
    // disable itself again.
    parts.undo->click();
    parts.undo->click();
    parts.undo->click();
    EXPECT_TRUE(parts.rolls->text().isEmpty());
    EXPECT_FALSE(parts.undo->isEnabled());
}

TEST(DiceRollsDialog, RollsAfterEnoughAreLeftOutAndARecountSaysWhy)
{
    auto dialog = Shown({6, 0, 0, 1});
    Parts parts = PartsOf(*dialog);
    // 6665 is 1294, above 5 x 256: counted again as 14 below 16, 4 bits,
    // and two more rolls; 14 x 36 = 504 is below 512.
    QTest::keyClicks(parts.rolls, QStringLiteral("6 6 6 5"));
    EXPECT_TRUE(parts.message->text().contains(QStringLiteral("counted again as 4.0 bits")));
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 4; still needed: 2"));
    // The bar may go backwards here: three rolls stand for 7.75 bits, but the recount after the
    // fourth leaves 16 equally likely values, which are 4 bits.
    EXPECT_EQ(parts.bar->value(), 4);
    QTest::keyClicks(parts.rolls, QStringLiteral(" 1 1 5"));
    EXPECT_TRUE(parts.ok->isEnabled());
    // The final 5 is the roll too many: it is taken out again while the blank typed before it
    // stays.
    EXPECT_EQ(parts.rolls->text(), QStringLiteral("6 6 6 5 1 1 "));
    EXPECT_TRUE(parts.message->text().startsWith(QStringLiteral("Enough rolls are in")));
    dialog->accept();
    std::uint8_t byte = 0;
    dialog->CopyRandomData(8, &byte);
    // The byte is the remainder of 504 divided by 256, which is 248.
    EXPECT_EQ(byte, 504 - 256);
}

TEST(DiceRollsDialog, RollsTypedOnAfterEnoughNeverSpoilTheLastRollTaken)
{
    // Two rolls of a 20-sided die give the byte; "13" typed on after them
    // digit by digit must not become "43" with the last roll.
    auto dialog = Shown({20, 0, 0, 1});
    Parts parts = PartsOf(*dialog);
    QTest::keyClicks(parts.rolls, QStringLiteral("1 4 13 7 "));
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 2; still needed: 0"));
    EXPECT_TRUE(parts.ok->isEnabled());
    EXPECT_TRUE(parts.message->text().startsWith(QStringLiteral("Enough rolls are in"))) << parts.message->text().toStdString();
    // Blanks typed after the last roll may remain in the field, so the text is compared with its
    // white space tidied up.
    EXPECT_EQ(parts.rolls->text().simplified(), QStringLiteral("1 4"));
}

TEST(DiceRollsDialog, WordsAreShownWithTheirNumbersAsTheyAreFound)
{
    const TWordList* list = BuiltInWordList(WordListEffLong);
    auto dialog = Shown({6, 2, 5, 0}, list);
    Parts parts = PartsOf(*dialog);
    EXPECT_TRUE(parts.required->text().startsWith(QStringLiteral("Rolls required: 10 (5 a word for 2 words")));
    // Nine rolls make one whole word and four fifths of the next, so a single word is listed until
    // the tenth roll arrives.
    QTest::keyClicks(parts.rolls, QStringLiteral("2 4 2 5 5 6 6 6 6"));
    EXPECT_EQ(parts.words->text(), QStringLiteral("Words found:\n1. 24255 drop-down"));
    QTest::keyClicks(parts.rolls, QStringLiteral(" 6"));
    EXPECT_EQ(parts.words->text(), QStringLiteral("Words found:\n1. 24255 drop-down\n2. 66666 zoom"));
    dialog->accept();
    // The indexes are the rolls read in base 6 with each face less one: 24255 gives 1, 3, 1, 4, 4,
    // so 1296 + 648 + 36 + 24 + 4 = 2008. 66666 is the highest, 7775.
    EXPECT_EQ(dialog->Words(), (std::vector<std::size_t>{2008, 7775}));
    EXPECT_TRUE(parts.words->text().isEmpty() || parts.words->text() == QStringLiteral("Words found: none yet"));
}

// The part of `widget` its ancestors leave in view, in its own coordinates.
QRect SeenPart(const QWidget* widget)
{
    // Walks up to the window, moving the rectangle into each parent's coordinates and clipping it
    // there, then moves it back. A label 140 high, placed at -40 in a view 100 high at the
    // window's top, comes back with top 40 and height 100.
    QRect seen = widget->rect();
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget())
        seen = seen.translated(w->pos()).intersected(w->parentWidget()->rect());
    return seen.translated(-widget->mapTo(widget->window(), QPoint(0, 0)));
}

// Lets the layouts settle: a label's new size reaches the scroll area
// around it one posted event after another.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The height a label's whole text takes at its width.
int NeededHeight(const QLabel* label)
{
    return label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
}

TEST(DiceRollsDialog, SixWordsAndALongMessageAreSeenWhole)
{
    // Wrapped labels do not raise a dialog's height by themselves: the sixth
    // word was once cut off under the bar, and a recount's message took more.
    auto dialog = Shown({6, 6, 5, 4}, BuiltInWordList(WordListEffLong));
    Parts parts = PartsOf(*dialog);
    // The first 30 rolls are the six words. The other 13 are for the four bytes, and all sixes
    // force the recount: 6^13 - 1 = 13060694015 lies above 3 x 2^32 = 12884901888, the last full
    // multiple.
    QTest::keyClicks(parts.rolls, QStringLiteral("2 5 1 3 1 4 4 4 6 4 2 1 4 1 4 4 5 1 6 4 3 6 2 5 1 3 1 1 1 6 "
                                                 "6 6 6 6 6 6 6 6 6 6 6 6 6"));
    Settle();
    ASSERT_TRUE(parts.message->text().contains(QStringLiteral("counted again")));
    ASSERT_TRUE(parts.words->text().endsWith(QStringLiteral("6. 31116 flagstone")));
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        // A label may be given more room than its text needs, but not less, and its top must not
        // be scrolled or clipped away.
        EXPECT_GE(SeenPart(label).height(), NeededHeight(label));
        EXPECT_EQ(SeenPart(label).top(), 0);
    }
}

TEST(DiceRollsDialog, AHundredWordsScrollToTheNewestInADialogOfUsualHeight)
{
    auto dialog = Shown({6, 100, 5, 0}, BuiltInWordList(WordListEffLong));
    Parts parts = PartsOf(*dialog);
    // Taken before any word is listed, to show later that the growing list scrolls instead of
    // stretching the dialog.
    const int height = dialog->height();
    QString rolls;
    // One hundred sixes make 20 of the 100 words asked for, so the dialog is still collecting when
    // it is measured.
    for (int i = 0; i < 20 * 5; ++i)
        rolls += QStringLiteral("6 ");
    QTest::keyClicks(parts.rolls, rolls);
    Settle();
    ASSERT_TRUE(parts.words->text().endsWith(QStringLiteral("20. 66666 zoom")));
    EXPECT_EQ(dialog->height(), height);
    // The list is whole in its place, and its end is in view.
    EXPECT_GE(parts.words->height(), NeededHeight(parts.words));
    const QRect seen = SeenPart(parts.words);
    EXPECT_GT(seen.height(), 0);
    EXPECT_EQ(seen.bottom(), parts.words->rect().bottom()) << "the newest word is out of sight";
}

TEST(DiceRollsDialog, AnotherRoundSaysWhyUntilARollNeedsAMessage)
{
    // Built without Shown because the notice is set before the dialog is first shown.
    auto dialog = std::make_unique<TfrmDiceRolls>(TDiceRequest{6, 0, 0, 1});
    dialog->SetRetryNotice(QStringLiteral("The last password held no digit."));
    dialog->show();
    Parts parts = PartsOf(*dialog);
    EXPECT_EQ(parts.message->text(), QStringLiteral("The last password held no digit."));
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2"));
    // Good rolls leave the notice standing; it takes a refused roll to replace it.
    EXPECT_EQ(parts.message->text(), QStringLiteral("The last password held no digit."));
    QTest::keyClicks(parts.rolls, QStringLiteral(" 9"));
    EXPECT_TRUE(parts.message->text().startsWith(QStringLiteral("\"9\" is not a roll")));
}

TEST(DiceRollsDialog, CancelWipesTheRollsAndGivesNothing)
{
    auto dialog = Shown({6, 0, 0, 1});
    Parts parts = PartsOf(*dialog);
    // Four rolls complete the byte, so there is something to hand over when Escape is pressed.
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2 3 4"));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(parts.rolls->text().isEmpty());
    // A marker value: finding it unchanged shows that CopyRandomData wrote nothing after the
    // cancel.
    std::uint8_t byte = 0x77;
    dialog->CopyRandomData(8, &byte);
    EXPECT_EQ(byte, 0x77);
}

TEST(DiceRollsDialog, TheBarIsAProgressBarForScreenReaders)
{
    auto dialog = Shown({6, 0, 0, 16});
    Parts parts = PartsOf(*dialog);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(parts.bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Bits gathered"));
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 128);
    QTest::keyClicks(parts.rolls, QStringLiteral("1 2 3 4 5 6"));
    // The accessible value is the whole number below 15.5, while the bar's text keeps the decimal.
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 15); // 6 x 2.585
    EXPECT_EQ(parts.bar->text(), QStringLiteral("15.5 of 128 bits"));

    // Rolls put into the field by assistive technology count as typed ones.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(parts.rolls);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    field->editableTextInterface()->insertText(parts.rolls->text().size(), QStringLiteral(" 1 2"));
    EXPECT_EQ(parts.stored->text(), QStringLiteral("Rolls typed: 8; still needed: 42"));
}

} // namespace
