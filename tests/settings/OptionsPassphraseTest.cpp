/*
 * Drives the passphrase page of the options dialog with mouse and keyboard, and checks the way
 * from the settings record to the controls and, on OK, back into the record. The fixture owns both
 * the record and the dialog, and the dialog works on the record through a pointer. A test fills
 * the record first, then calls Open, and only then looks up controls by their object names. The
 * last test checks the Tab order, the accelerators and the names given to screen readers.
 */
#include "Options.h"

#include "FocusRound.h"
#include "KorimboSettings.h"
#include "ModalHelper.h"
#include "NamedControl.h"
#include "SettingsFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The passphrase page of a dialog shown over the settings.
class OptionsPassphrase : public ::testing::Test {
protected:
    void TearDown() override { ExpectNoPendingModalAnswers(); }

    // Puts a new dialog in place of an earlier one, so it can be called once per case. The wait
    // matters because simulated keys and focus changes need an active window. A failed assertion
    // here leaves only this function, not the test that called it.
    void Open()
    {
        dialog = std::make_unique<TfrmOptions>();
        dialog->Settings = &settings;
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        Control<QTabWidget>("pcOptions")->setCurrentWidget(Control<QWidget>("tsPassphrases"));
    }

    // Needs Open to have run, as dialog is null before that.
    template <typename T> T* Control(const char* name) { return NamedControl<T>(*dialog, name); }

    void PressOK() { QTest::mouseClick(Control<QPushButton>("pbOK"), Qt::LeftButton); }

    // Declared before the dialog and therefore destroyed after it, since the dialog keeps a
    // pointer to this record.
    TKorimboSettings settings = SettingsFromMissingFile();
    std::unique_ptr<TfrmOptions> dialog;
};

} // namespace

TEST_F(OptionsPassphrase, ShowsAndStoresEveryWordSetting)
{
    // wordCase is what the settings hold before the dialog opens and storedCase what they hold
    // after OK; the two differ only for an unknown case. listRadio and caseRadio name the buttons
    // that must be checked.
    struct Case {
        bool mode;
        std::string wordList;
        const char* listRadio;
        std::string separator;
        std::string wordCase;
        const char* caseRadio;
        bool digit;
        std::string storedCase;
    };
    const Case cases[] = {
        {false, "eff-long", "rbWordListEffLong", " ", "lower", "rbWordCaseLower", false, "lower"},
        {true, "eff-short", "rbWordListEffShort", "", "title", "rbWordCaseTitle", true, "title"},
        {true, "/home/user/my words.txt", "rbWordListFile", " - ", "upper", "rbWordCaseUpper", false, "upper"},
        {true, "eff-long", "rbWordListEffLong", ".", "random", "rbWordCaseRandom", true, "random"},
        // A case the program does not know shows, and is stored, as lower case.
        {true, "eff-long", "rbWordListEffLong", " ", "Sentence", "rbWordCaseLower", false, "lower"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wordList + " [" + c.separator + "] " + c.wordCase);
        // Starts each case from the defaults, so nothing stored by the case before can make this
        // one pass.
        settings = SettingsFromMissingFile();
        settings.PassphraseMode = c.mode;
        settings.WordList = c.wordList;
        settings.WordSeparator = c.separator;
        settings.WordCase = c.wordCase;
        settings.WordAddDigit = c.digit;
        Open();
        EXPECT_EQ(Control<QCheckBox>("ckPassphraseMode")->isChecked(), c.mode);
        EXPECT_TRUE(Control<QRadioButton>(c.listRadio)->isChecked());
        // The edit shows a path only when the list is a file of the user's; for a built-in list it
        // stays empty and the name is not shown in it.
        EXPECT_EQ(Control<QLineEdit>("edWordListFile")->text().toStdString(),
                  std::string(c.listRadio) == "rbWordListFile" ? c.wordList : "");
        EXPECT_EQ(Control<QLineEdit>("edWordSeparator")->text().toStdString(), c.separator);
        EXPECT_TRUE(Control<QRadioButton>(c.caseRadio)->isChecked());
        EXPECT_EQ(Control<QCheckBox>("ckWordAddDigit")->isChecked(), c.digit);

        // Every word setting is spoilt while the dialog is open. OK has to put the right values
        // back from the controls; without this step, an OK that stored nothing would pass as well.
        settings.PassphraseMode = !c.mode;
        settings.WordList = settings.WordSeparator = settings.WordCase = "changed";
        settings.WordAddDigit = !c.digit;
        PressOK();
        EXPECT_EQ(settings.PassphraseMode, c.mode);
        EXPECT_EQ(settings.WordList, c.wordList);
        EXPECT_EQ(settings.WordSeparator, c.separator);
        EXPECT_EQ(settings.WordCase, c.storedCase);
        EXPECT_EQ(settings.WordAddDigit, c.digit);
        // The character settings are left as they were.
        EXPECT_EQ(settings.PunctuationSet, SettingsFromMissingFile().PunctuationSet);
        EXPECT_EQ(settings.PasswordLength, 8);
    }
}

TEST_F(OptionsPassphrase, NamingAFileChoosesItAndTheWordControlsFollowTheMode)
{
    Open();
    auto* mode = Control<QCheckBox>("ckPassphraseMode");
    auto* file = Control<QLineEdit>("edWordListFile");
    // Passphrase mode is off by default, so the word controls start disabled.
    for (const char* name : {"GroupBox5", "rgWordCase", "edWordSeparator", "ckWordAddDigit"})
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Space);
    ASSERT_TRUE(mode->isChecked());
    for (const char* name : {"GroupBox5", "rgWordCase", "edWordSeparator", "ckWordAddDigit", "pbBrowseWordList"})
        EXPECT_TRUE(Control<QWidget>(name)->isEnabled()) << name;

    file->setFocus();
    QTest::keyClicks(file, "words.txt");
    // Typing a name is enough to choose the file; nobody clicked the radio button.
    EXPECT_TRUE(Control<QRadioButton>("rbWordListFile")->isChecked());

    // Control characters cannot be typed into the separator.
    auto* separator = Control<QLineEdit>("edWordSeparator");
    separator->setFocus();
    // The separator holds a space by default. Selecting it lets the typed character replace it,
    // where otherwise the result would hold both.
    separator->selectAll();
    QTest::keyClicks(separator, "-");
    QTest::keyClick(separator, Qt::Key_Tab, Qt::NoModifier);
    // The Tab key has moved the focus on instead of typing a tab, so it is brought back. insert()
    // then offers the control characters without any key press, and the text must still be a
    // single "-".
    separator->setFocus();
    separator->insert(QStringLiteral("\t\x01"));
    EXPECT_EQ(separator->text(), "-");
    PressOK();
    EXPECT_TRUE(settings.PassphraseMode);
    EXPECT_EQ(settings.WordList, "words.txt");
    EXPECT_EQ(settings.WordSeparator, "-");
}

TEST_F(OptionsPassphrase, ReachableByKeyboardAndNamedForScreenReaders)
{
    // The mode is turned on first because disabled controls take no focus and would be missing
    // from the round.
    settings.PassphraseMode = true;
    Open();
    // A group of radio buttons is one stop in the round, at its checked button, so only the
    // default list and the default case appear.
    EXPECT_EQ(TabRound(Control<QTabWidget>("pcOptions")),
              QStringList({"pcOptions", "ckPassphraseMode", "rbWordListEffLong", "edWordListFile", "pbBrowseWordList",
                           "rbWordCaseLower", "edWordSeparator", "ckWordAddDigit", "pbOK", "pbCancel", "cbProfile", "pbSaveProfile", "pbImportProfile"}));

    // The accelerators: the separator's label moves the focus to its edit,
    // the group titles into their groups, check boxes toggle.
    QTest::keyClick(dialog.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("edWordSeparator"));
    QTest::keyClick(dialog.get(), Qt::Key_D, Qt::AltModifier);
    // An accelerator clicks a button with a short delay between press and release, so the check
    // box changes a little later and the test waits up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Control<QCheckBox>("ckWordAddDigit")->isChecked(); }, 2000));

    // Includes the radio buttons that the Tab round passes over, as a screen reader meets those
    // too.
    for (const char* name : {"ckPassphraseMode", "rbWordListEffLong", "rbWordListEffShort", "rbWordListFile",
                             "edWordListFile", "pbBrowseWordList", "rbWordCaseLower", "rbWordCaseTitle",
                             "rbWordCaseUpper", "rbWordCaseRandom", "edWordSeparator", "ckWordAddDigit"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control<QWidget>(name));
        // Stops the test here, as the next line would use the null pointer.
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << name;
    }
    EXPECT_EQ(Control<QGroupBox>("GroupBox5")->accessibleName(), "Word list");
    EXPECT_EQ(Control<QGroupBox>("rgWordCase")->accessibleName(), "Word case");
    EXPECT_EQ(Control<QLabel>("lblWordSeparator")->buddy(), Control<QLineEdit>("edWordSeparator"));
    // The built-in lists' licence asks for their attribution where they are used.
    EXPECT_TRUE(Control<QLabel>("lblWordListCredit")->text().contains("Electronic Frontier Foundation"));
}
