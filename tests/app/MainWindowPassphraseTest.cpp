/*
 * Tests passphrases, patterns and syllables from the main window's controls to its password,
 * report, entropy, clipboard and printout. Each test writes an ini file, opens the window and,
 * where it generates, replaces the random source by one that gives zero bytes and, when asked,
 * notes how many bits were wanted. Zero bytes pick the first choice at each draw, so the texts can
 * be compared exactly. The noted bits show how much randomness the window asks for, or that it
 * asks for none when it refuses a word list.
 */
#include "MainWindow.h"

#include "KorimboIniFile.h"
#include "ModalHelper.h"
#include "MainWindowFixture.h"
#include "OsRandom.h"
#include "Printing.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Zero bytes draw the list's first word every time.
const QString SixAbacus = QStringLiteral("abacus abacus abacus abacus abacus abacus");
// Six words and the five separators between them make eleven lines.
const QStringList SixAbacusLines{"abacus", "Space", "abacus", "Space", "abacus", "Space",
                                 "abacus", "Space", "abacus", "Space", "abacus"};

class MainWindowPassphrase : public MainWindowFixture {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The entropy is compared as text such as "77.5489", so the decimal sign must not depend
        // on the user's locale.
        QLocale::setDefault(QLocale::c());
        // A known text, so that a test can tell whether the window has written to the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    void WriteFile(const QString& name, const QByteArray& text)
    {
        QFile file(FilePath(name));
        // A failure here leaves only this function; the test is marked as failed but runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Leaves the random sources as the window has them. ZeroOsSource changes the window that is
    // open at the time, so it is called after Open, and again after each further Open.
    TfrmKorimbo& Open(const char* ini)
    {
        WriteFile(QStringLiteral("Korimbo.ini"), ini);
        window = std::make_unique<TfrmKorimbo>();
        window->show();
        return *window;
    }

    QStringList ReportLines()
    {
        const QString text = Control<QTextEdit>("reReport")->toPlainText();
        // Splitting an empty text would give a list with one empty line, and an empty report could
        // not be told from a blank one.
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }

    void Generate() { Control<QPushButton>("pbGeneratePassword")->click(); }

    // Zero bytes from the operating system's source; records each request.
    void ZeroOsSource()
    {
        window->OsRandomSource = [this](std::uint8_t* destination, std::size_t count) {
            // The source is asked in bytes, but bits are noted, the unit in which the mouse source
            // is asked.
            requests.push_back(static_cast<int>(count * 8));
            std::memset(destination, 0, count);
            return TOsRandomStatus::Ok;
        };
    }

    // Not cleared between requests: it holds those of the whole test.
    std::vector<int> requests;
};

} // namespace

TEST_F(MainWindowPassphrase, SixWordsByLengthAndByStrengthFromTheOsSource)
{
    Open("[Options]\nWarnCopiedToClipboard=0\n[RNG]\nUseRNG=1\n"
         "[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=6\nPasswordStrength=77\n");
    ZeroOsSource();
    EXPECT_EQ(Control<QLabel>("Label3")->text(), "words");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->Text(), "6");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->MaxValue(), 100);
    // A word out of 7776 is worth 12.9248 bits, so the 100 words allowed give 1292.48, cut to
    // whole bits.
    EXPECT_EQ(Control<TSpinEdit>("seStrength")->MaxValue(), 1292);

    Generate();
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), SixAbacus);
    // 6 x 12.9248 bits.
    EXPECT_EQ(Control<QLineEdit>("edEstPassEntropy")->text(), "77.5489");
    EXPECT_EQ(ReportLines(), SixAbacusLines);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SixAbacus);
    EXPECT_TRUE(Control<QPushButton>("pbPrint")->isEnabled());
    // 78 bits and the margin that keeps the draw uniform, in whole bytes.
    EXPECT_EQ(requests, std::vector<int>{96});

    // By strength: 77 bits take six words as well.
    Control<QRadioButton>("rbSizeByStrength")->click();
    // Five words would give only 64.6 bits, so 77 needs a sixth, and the result is the same as by
    // length.
    Generate();
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), SixAbacus);
    EXPECT_EQ(Control<QLineEdit>("edEstPassEntropy")->text(), "77.5489");

    // The printout lists what the window shows.
    QTextEdit printout;
    ComposePrintout(printout, {Control<QLineEdit>("edPassword")->text(), ReportLines(),
                               Control<QLineEdit>("edEstPassEntropy")->text(), {}});
    const QString printed = printout.toPlainText();
    EXPECT_TRUE(printed.contains(QStringLiteral("Password generated: ") + SixAbacus)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(SixAbacusLines.join(u'\n'))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("77.5489"))) << printed.toStdString();

    // The target stays with the words when the window closes.
    Control<TSpinEdit>("seLength")->SetText(QStringLiteral("7"));
    // Closing is what stores the settings, so the file is read only after it. The words have
    // changed to 7, while the length for passwords, which the same edit shows in the other mode,
    // is still 8.
    window->close();
    TKorimboIniFile saved(KorimboIniFileName);
    saved.ReadSettings();
    EXPECT_EQ(saved.Words, 7);
    EXPECT_EQ(saved.PasswordLength, 8);
}

TEST_F(MainWindowPassphrase, TheMouseDialogIsAskedForTheBitsThePassphraseNeeds)
{
    Open("[Options]\nCopyToClipboard=0\n[Generate]\nPassphraseMode=1\nTargetPasswordByLength=1\nWords=6\n"
         "WordCase=title\nWordSeparator=-\n");
    std::vector<int> asked;
    bool cancel = false;
    // Takes cancel by reference, so that setting it further down changes the answer of the source
    // already in place.
    window->MouseRandomSource = [&](int bits, std::uint8_t* destination) {
        asked.push_back(bits);
        std::memset(destination, 0, static_cast<std::size_t>(bits / 8));
        return !cancel;
    };
    Generate();
    // The same 96 bits as for lower case: a first letter that is upper case in each word is a
    // fixed choice and needs no randomness.
    EXPECT_EQ(asked, std::vector<int>{96});
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), "Abacus-Abacus-Abacus-Abacus-Abacus-Abacus");
    EXPECT_EQ(ReportLines().first(), "Abacus (first letter upper case)");
    EXPECT_EQ(ReportLines().at(1), "Minus");
    // The ini file switches copying off, so the text from SetUp must still be there.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

    // A cancelled dialog leaves the display empty.
    cancel = true;
    Generate();
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), "");
    EXPECT_TRUE(ReportLines().isEmpty());
    EXPECT_EQ(Control<QLineEdit>("edEstPassEntropy")->text(), "");
    EXPECT_FALSE(Control<QPushButton>("pbPrint")->isEnabled());
}

TEST_F(MainWindowPassphrase, AListOf500WordsIsRefusedWithAClearMessage)
{
    QByteArray words;
    for (int i = 0; i < 500; ++i)
        words += "word" + QByteArray::number(i) + "\n";
    WriteFile(QStringLiteral("500.txt"), words);
    const QString message = QStringLiteral("The word list \"500.txt\" holds 500 different words; a passphrase needs a "
                                           "list of at least 1000, or its strength would be less than it seems.");
    SeenMessageBox atShow;
    // Queued before Open, because the message comes up while the window is being opened.
    AnswerNextMessageBox(QMessageBox::Ok, &atShow);
    Open("[RNG]\nUseRNG=1\n[Generate]\nPassphraseMode=1\nWordList=500.txt\n");
    EXPECT_EQ(atShow.text, message);
    EXPECT_EQ(atShow.icon, QMessageBox::Critical);

    ZeroOsSource();
    SeenMessageBox atGenerate;
    // Generate brings two message boxes. The first is only answered, and the second is the one
    // whose text is compared.
    AnswerNextMessageBox(QMessageBox::Ok);
    AnswerNextMessageBox(QMessageBox::Ok, &atGenerate);
    Generate();
    EXPECT_EQ(atGenerate.text, message);
    // The source would have noted a request, so an empty list shows that the refusal comes before
    // any random bytes are drawn.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), "Generating, please wait...");
}

TEST_F(MainWindowPassphrase, TheLengthEditFollowsTheKindOfTarget)
{
    // Both targets are set, to different numbers, so that the edit's text tells which one it
    // shows.
    Open("[RNG]\nUseRNG=1\n[Generate]\nPasswordLength=20\nWords=5\n");
    EXPECT_EQ(Control<QLabel>("Label3")->text(), "chars");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->Text(), "20");
    EXPECT_EQ(Control<TSpinEdit>("seStrength")->MaxValue(), 8192);

    window->Settings->PassphraseMode = true;
    // Changing the settings directly does not reach the controls by itself; this carries the new
    // mode over to them.
    window->RefreshControls();
    EXPECT_EQ(Control<QLabel>("Label3")->text(), "words");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->Text(), "5");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->MaxValue(), 100);
    Control<TSpinEdit>("seLength")->SetText(QStringLiteral("9"));
    // In passphrase mode the edit writes to Words. That PasswordLength was left alone is checked
    // after switching back, where the 20 must return.
    EXPECT_EQ(window->Settings->Words, 9);

    window->Settings->PassphraseMode = false;
    window->RefreshControls();
    EXPECT_EQ(Control<QLabel>("Label3")->text(), "chars");
    EXPECT_EQ(Control<TSpinEdit>("seLength")->Text(), "20");
    EXPECT_EQ(window->Settings->PasswordLength, 20);
    EXPECT_EQ(window->Settings->Words, 9);
}

TEST_F(MainWindowPassphrase, PatternsAndSyllablesAreShownAsPasswordsWithTheirExactEntropy)
{
    // The strength of 80 is there to be passed over: six digits are worth far less, and the
    // pattern decides.
    Open("[Options]\nWarnCopiedToClipboard=0\n[RNG]\nUseRNG=1\n"
         "[Generate]\nKind=pattern\nPattern=d{6}\nPasswordStrength=80\n");
    ZeroOsSource();
    EXPECT_EQ(Control<QLabel>("Label3")->text(), "chars");
    // The pattern's own length and strength stand: no target to set.
    EXPECT_FALSE(Control<QRadioButton>("rbSizeByStrength")->isEnabled());
    Generate();
    // Zero bytes are the first digit of each place.
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), "000000");
    // Six digits of log2(10) = 3.3219 bits each.
    EXPECT_EQ(Control<QLineEdit>("edEstPassEntropy")->text(), "19.9316");
    EXPECT_EQ(Control<QLabel>("lblEntropyAfterRules")->text(), "after rules:\n19.9316 bits");
    // One line for each of the six characters.
    EXPECT_EQ(ReportLines(), QStringList(6, QStringLiteral("Zero")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "000000");

    Open("[Options]\nWarnCopiedToClipboard=0\n[RNG]\nUseRNG=1\n"
         "[Generate]\nKind=syllables\nPasswordStrength=80\n");
    ZeroOsSource();
    EXPECT_TRUE(Control<QRadioButton>("rbSizeByStrength")->isEnabled());
    Generate();
    // The capital on the first letter of the first syllable, the digit
    // before the first group: all first choices.
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text(), "2Baba-baba-baba-baba");
    // Above the 80 bits asked for, as the text grows by whole syllables and does not meet the
    // target exactly.
    EXPECT_EQ(Control<QLineEdit>("edEstPassEntropy")->text(), "88.3765");
    // One line a character: the digit, four groups of four letters and three hyphens are 20.
    EXPECT_EQ(ReportLines().size(), 20);
}
