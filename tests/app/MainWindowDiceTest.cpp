/*
 * Tests dice as the main window's source of randomness. Open writes an ini file, builds the window
 * from it and replaces its three random sources: the dice source notes each request and answers
 * with zero bytes and the words in rolledWords, the other two only count that they were asked. A
 * test then presses Generate and compares the noted requests and the password shown. Zero bytes
 * make the outcome the same in each run. The last test puts the window's own dice source back and
 * types the rolls into its dialog.
 */
#include "MainWindow.h"

#include "Dice.h"
#include "DiceRolls.h"
#include "KorimboIniFile.h"
#include "ModalHelper.h"
#include "MainWindowFixture.h"
#include "WordList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class MainWindowDice : public MainWindowFixture {
protected:
    TfrmKorimbo& Open(const char* ini)
    {
        // The file must be there before the window is built. A test may call Open again: the new
        // window is then built before the old one is destroyed.
        WriteIni(ini);
        window = std::make_unique<TfrmKorimbo>();
        window->show();
        // Kept before it is replaced below, for the test that wants the real dialog.
        realDice = window->DiceRandomSource;
        // Neither other source may be asked while dice are the source.
        window->OsRandomSource = [this](std::uint8_t*, std::size_t) {
            ++otherSources;
            return TOsRandomStatus::NoData;
        };
        window->MouseRandomSource = [this](int, std::uint8_t*) {
            ++otherSources;
            return false;
        };
        window->DiceRandomSource = [this](const TDiceRequest& request, const TWordList* list, std::uint8_t* bytes,
                                          std::vector<std::size_t>& words, int& rolls) {
            requests.push_back(request);
            lists.push_back(list);
            std::memset(bytes, 0, static_cast<std::size_t>(request.Bytes));
            // Handed over whole, whatever number of words was asked for, so a test that expects
            // words must set as many as its ini file names.
            words = rolledWords;
            // The rolls for the words and for the bytes add up: six words of five rolls are 30,
            // and the bytes' share comes on top.
            rolls = request.Words * request.RollsPerWord + RollsForBytes(request.Sides, request.Bytes);
            // The answer is filled in even when cancelled; the window has to go by the result
            // alone.
            return !cancel;
        };
        return *window;
    }

    QString Shown() { return window->findChild<QLineEdit*>(QStringLiteral("edPassword"))->text(); }
    void Generate() { window->findChild<QPushButton*>(QStringLiteral("pbGeneratePassword"))->click(); }

    decltype(TfrmKorimbo::DiceRandomSource) realDice;
    std::vector<TDiceRequest> requests;
    // Grows along with requests, but the tests clear only requests, so the two have matching
    // indexes only until the first clear.
    std::vector<const TWordList*> lists;
    std::vector<std::size_t> rolledWords;
    int otherSources = 0;
    bool cancel = false;
};

TEST_F(MainWindowDice, DiceAreTheSourceWhateverUseRNGSaysOncePerRequest)
{
    for (const char* rng : {"0", "1", "7"}) {
        SCOPED_TRACE(rng);
        requests.clear();
        // Zero bytes give one letter over and over. The rule that wants other characters too is
        // switched off here, or the password would be refused and a second request could follow.
        const std::string ini = std::string("[Options]\nCopyToClipboard=0\nNoStartEndInSpace=1\n[CharacterSets]\n"
                                            "UseSpace=0\nForceCharFromEachSelectedCharSetNotSpace=0\n[RNG]\nUseDice=1\nDiceSides=20\nUseRNG=") + rng + "\n";
        Open(ini.c_str());
        Generate();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Sides, 20);
        // The ini file names no size, so these 16 bytes, 128 bits, come from the default target.
        EXPECT_EQ(requests[0].Bytes, 16);
        EXPECT_EQ(requests[0].Words, 0);
        EXPECT_FALSE(Shown().isEmpty());
        EXPECT_EQ(otherSources, 0);
    }
    // A number that names no die counts as six.
    requests.clear();
    Open("[Options]\nCopyToClipboard=0\n[CharacterSets]\nForceCharFromEachSelectedCharSetNotSpace=0\n"
         "[RNG]\nUseDice=1\nDiceSides=3\n[Generate]\nPasswordStrength=64\n");
    Generate();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].Sides, 6);
    // The strength of 64 bits divided by 8.
    EXPECT_EQ(requests[0].Bytes, 8);
}

TEST_F(MainWindowDice, AnInvalidPasswordAsksBeforeMoreRollsAndCancellingEndsIt)
{
    // Zero bytes give a password of one letter only, against the rule: as
    // with the mouse, the user is asked before rolling again.
    Open("[Options]\nCopyToClipboard=0\n[RNG]\nUseRNG=1\nUseDice=1\n");
    SeenMessageBox question;
    // The answers are used in this order: Yes brings the second request, whose zero bytes fail the
    // rule again, and No ends it. That makes the two requests expected below.
    AnswerNextMessageBox(QMessageBox::Yes, &question);
    AnswerNextMessageBox(QMessageBox::No);
    Generate();
    ExpectNoPendingModalAnswers();
    EXPECT_TRUE(question.seen);
    EXPECT_EQ(requests.size(), 2u);

    requests.clear();
    cancel = true;
    Generate();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("pbPrint"))->isEnabled());
}

TEST_F(MainWindowDice, SixSidedDiceFindTheWordsOfTheBuiltInListsByTheirNumbers)
{
    // 24255 drop-down, 66666 zoom, 11111 abacus, ...: the words rolled, in
    // order, with the case from the rolls after them.
    Open("[Options]\nCopyToClipboard=0\n[RNG]\nUseDice=1\n"
         "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=6\nWordCase=random\nWordAddDigit=1\n");
    // A word's number is its rolls, each less one, read in base six: 24255 gives 1, 3, 1, 4, 4,
    // and 1296 + 3 x 216 + 36 + 4 x 6 + 4 = 2008. 66666 gives 7775, the last of 6^5 = 7776 words.
    rolledWords = {2008, 7775, 0, 1, 2, 3};
    Generate();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Sides, 6);
    EXPECT_EQ(requests[0].Words, 6);
    EXPECT_EQ(requests[0].RollsPerWord, 5);
    // 2^6 cases x 6 places x 10 digits, 12 bits, and the margin of 16.
    EXPECT_EQ(requests[0].Bytes, 4);
    ASSERT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0]->Words[2008], "drop-down");
    // Zero bytes: every word in lower case, the digit 0 after the first.
    EXPECT_EQ(Shown(), QStringLiteral("drop-down0 zoom abacus abdomen abdominal abide"));
    EXPECT_EQ(otherSources, 0);

    // The short list takes four rolls a word; other dice and own lists go
    // through the bytes.
    requests.clear();
    Open("[Options]\nCopyToClipboard=0\n[RNG]\nUseDice=1\n"
         "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=3\nWordList=eff-short\n");
    // Four rolls tell 6^4 = 1296 words apart, so 1295 is the last. No random case or digit is set,
    // which is why no bytes are asked for.
    rolledWords = {0, 1, 1295};
    Generate();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].RollsPerWord, 4);
    EXPECT_EQ(requests[0].Bytes, 0);
    EXPECT_EQ(Shown(), QStringLiteral("acid acorn zoom"));

    requests.clear();
    Open("[Options]\nCopyToClipboard=0\n[RNG]\nUseDice=1\nDiceSides=20\n"
         "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=6\n");
    Generate();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Words, 0);
    // Six words out of 7776 take 78 bits; with the margin of 16 that is 94, or 12 whole bytes.
    // rolledWords still holds the last part's words, but as none were asked for the window must
    // not use them.
    EXPECT_EQ(requests[0].Bytes, 12);
    EXPECT_EQ(Shown(), QStringLiteral("abacus abacus abacus abacus abacus abacus"));
}

TEST_F(MainWindowDice, TheDiceDialogTakesTheRollsOfTheWordsAndThePrintedListsWords)
{
    Open("[Options]\nCopyToClipboard=0\n[RNG]\nUseDice=1\n"
         "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=2\n");
    // The window's own dialog, answered as a user would.
    window->DiceRandomSource = realDice;
    AnswerNextModal([](QWidget* modal) {
        ASSERT_NE(qobject_cast<TfrmDiceRolls*>(modal), nullptr);
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("edRolls"));
        ASSERT_NE(field, nullptr);
        // Ten rolls, five for each of the two words: 24255 and 66666.
        QTest::keyClicks(field, QStringLiteral("2 4 2 5 5 6 6 6 6 6"));
        modal->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    Generate();
    ExpectNoPendingModalAnswers();
    EXPECT_EQ(Shown(), QStringLiteral("drop-down zoom"));
}

} // namespace
