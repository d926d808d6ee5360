#include "Options.h"

#include "CharConsts.h"
#include "EntropyText.h"
#include "FocusRound.h"
#include "KorimboSettings.h"
#include "ModalHelper.h"
#include "NamedControl.h"
#include "SettingsFixtures.h"
#include "SettingsTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Readable failure messages for Qt strings.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{' << texts.join(", ").toStdString() << '}';
}

namespace {

// A dialog shown over the settings, the way the main window hands them over.
class OptionsTest : public ::testing::Test {
protected:
    void TearDown() override { ExpectNoPendingModalAnswers(); }

    TfrmOptions& Open()
    {
        dialog = std::make_unique<TfrmOptions>();
        dialog->Settings = &settings;
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    template <typename T> T* Control(const char* name) { return NamedControl<T>(*dialog, name); }

    QCheckBox* Check(const char* name) { return Control<QCheckBox>(name); }
    QRadioButton* Radio(const char* name) { return Control<QRadioButton>(name); }
    QLineEdit* Punctuation() { return Control<QLineEdit>("edPunctuationSet"); }
    TRadioGroup* RngType() { return Control<TRadioGroup>("rgRNGType"); }
    QSpinBox* ClearSeconds() { return Control<QSpinBox>("seClearClipboardSeconds"); }

    void PressOK() { QTest::mouseClick(Control<QPushButton>("pbOK"), Qt::LeftButton); }
    void PressCancel() { QTest::mouseClick(Control<QPushButton>("pbCancel"), Qt::LeftButton); }

    TKorimboSettings settings = SettingsFromMissingFile();
    std::unique_ptr<TfrmOptions> dialog;
};

const char* const ForceRadios[] = {"rbMandatoryOneFromEachSelected",
                                   "rbMandatoryOneFromEachSelectedExceptSpace", "rbMandatoryNone"};

TEST_F(OptionsTest, ForceFlagsShowAsOneCheckedRadio)
{
    struct Case {
        bool eachSet, eachSetNotSpace;
        const char* shown;
    };
    const Case cases[] = {
        {true, true, "rbMandatoryOneFromEachSelected"},
        {true, false, "rbMandatoryOneFromEachSelected"},
        {false, true, "rbMandatoryOneFromEachSelectedExceptSpace"},
        {false, false, "rbMandatoryNone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        settings.ForceCharFromEachSelectedCharSet = c.eachSet;
        settings.ForceCharFromEachSelectedCharSetNotSpace = c.eachSetNotSpace;
        Open();
        for (const char* radio : ForceRadios)
            EXPECT_EQ(Radio(radio)->isChecked(), radio == std::string_view(c.shown)) << radio;
    }
}

TEST_F(OptionsTest, CheckedRadioIsStoredAsTheTwoForceFlags)
{
    struct Case {
        const char* checked;
        bool eachSet, eachSetNotSpace;
    };
    const Case cases[] = {
        {"rbMandatoryOneFromEachSelected", true, false},
        {"rbMandatoryOneFromEachSelectedExceptSpace", false, true},
        {"rbMandatoryNone", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        // Both flags set at once is what a hand-edited file can hold.
        settings.ForceCharFromEachSelectedCharSet = true;
        settings.ForceCharFromEachSelectedCharSetNotSpace = true;
        Open();
        QTest::mouseClick(Radio(c.checked), Qt::LeftButton);
        for (const char* radio : ForceRadios)
            EXPECT_EQ(Radio(radio)->isChecked(), radio == std::string_view(c.checked)) << radio;
        PressOK();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(settings.ForceCharFromEachSelectedCharSet, c.eachSet);
        EXPECT_EQ(settings.ForceCharFromEachSelectedCharSetNotSpace, c.eachSetNotSpace);
    }
}

TEST_F(OptionsTest, BothForceFlagsSurviveCancel)
{
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    Open();
    PressCancel();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(settings.ForceCharFromEachSelectedCharSet);
    EXPECT_TRUE(settings.ForceCharFromEachSelectedCharSetNotSpace);
}

TEST_F(OptionsTest, RandomSourceBeyondTheListShowsTheLastAndStoresItsIndex)
{
    struct Case {
        std::uint8_t stored;
        int shown;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 1}, {255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        settings.UseRNG = c.stored;
        Open();
        EXPECT_EQ(RngType()->ItemIndex(), c.shown);
        PressOK();
        EXPECT_EQ(settings.UseRNG, c.shown);
    }

    settings.UseRNG = 5;
    Open();
    PressCancel();
    EXPECT_EQ(settings.UseRNG, 5);

    settings.UseRNG = rngCryptoAPI;
    Open();
    dialog->findChild<QTabWidget*>("pcOptions")->setCurrentIndex(1);
    QTest::mouseClick(Radio("rbRNGMouseMovement"), Qt::LeftButton);
    PressOK();
    EXPECT_EQ(settings.UseRNG, rngMouseMovement);
}

// Every check box against the field it shows and stores.
struct CheckField {
    const char* box;
    bool TKorimboSettings::*field;
};
const CheckField CheckFields[] = {
    {"ckCopyToClipboard", &TKorimboSettings::CopyToClipboard},
    {"ckWarnClipboardCopy", &TKorimboSettings::WarnCopiedToClipboard},
    {"ckNoStartEndInSpace", &TKorimboSettings::NoStartEndInSpace},
    {"ckUseUppercase", &TKorimboSettings::UseUppercase},
    {"ckUseLowercase", &TKorimboSettings::UseLowercase},
    {"ckUseNumbers", &TKorimboSettings::UseNumbers},
    {"ckUsePunctuation", &TKorimboSettings::UsePunctuation},
    {"ckUseSpace", &TKorimboSettings::UseSpace},
};

TEST_F(OptionsTest, EachCheckBoxShowsAndStoresItsOwnField)
{
    for (const CheckField& tested : CheckFields) {
        SCOPED_TRACE(tested.box);
        for (const CheckField& other : CheckFields)
            settings.*other.field = false;
        settings.*tested.field = true;
        Open();
        for (const CheckField& other : CheckFields)
            EXPECT_EQ(Check(other.box)->isChecked(), other.box == tested.box) << other.box;

        // Turn every box over (the warning box too, though it may be disabled).
        for (const CheckField& other : CheckFields)
            Check(other.box)->setChecked(!Check(other.box)->isChecked());
        const TKorimboSettings before = settings;
        PressOK();
        for (const CheckField& other : CheckFields)
            EXPECT_EQ(settings.*other.field, other.box != tested.box) << other.box;
        TKorimboSettings rest = settings;
        for (const CheckField& other : CheckFields)
            rest.*other.field = before.*other.field;
        EXPECT_EQ(DifferingSettings(rest, before), std::vector<std::string_view>{}) << "OK changed a field it does not edit";
    }
}

TEST_F(OptionsTest, ClearClipboardDelayShowsWhatTheWindowUsesAndStoresTheSpinEdit)
{
    struct Case {
        std::int32_t stored;
        int shown;
    };
    const Case cases[] = {{30, 30}, {0, 0}, {1, 1}, {3600, 3600}, {3601, 3600}, {-5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.ClearClipboardSeconds = c.stored;
        Open();
        EXPECT_EQ(ClearSeconds()->value(), c.shown);
        EXPECT_EQ(ClearSeconds()->minimum(), 0);
        EXPECT_EQ(ClearSeconds()->maximum(), 3600);
        PressCancel();
        EXPECT_EQ(settings.ClearClipboardSeconds, c.stored);
    }

    Open();
    ClearSeconds()->setValue(45);
    PressOK();
    EXPECT_EQ(settings.ClearClipboardSeconds, 45);

    // A copy made by hand from the password field is cleared too, so the
    // delay counts also without the automatic copy.
    settings.CopyToClipboard = false;
    Open();
    EXPECT_TRUE(ClearSeconds()->isEnabled());
    PressCancel();
}

TEST_F(OptionsTest, NoCharacterSetAtAllIsAccepted)
{
    Open();
    for (const char* box : {"ckUseUppercase", "ckUseLowercase", "ckUseNumbers", "ckUsePunctuation", "ckUseSpace"})
        QTest::mouseClick(Check(box), Qt::LeftButton);
    PressOK();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(settings.UseUppercase || settings.UseLowercase || settings.UseNumbers
                 || settings.UsePunctuation || settings.UseSpace);
}

// Every setting the dialog shows, off its default and inside its range: OK
// without an edit must give back exactly what was shown, every field.
TEST_F(OptionsTest, OKWithoutAnEditGivesBackEverySettingShown)
{
    settings.CopyToClipboard = false;
    settings.WarnCopiedToClipboard = false;
    settings.NoStartEndInSpace = true;
    settings.ClearClipboardSeconds = 45;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = false;
    settings.UsePunctuation = settings.UseSpace = false;
    settings.PunctuationSet = "#$%";
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    settings.ExcludeLookAlike = true;
    settings.ExcludeCharacters = "xyz";
    settings.MinimumUppercase = 2;
    settings.MinimumLowercase = 3;
    settings.MinimumNumbers = 4;
    settings.MinimumPunctuation = 5;
    settings.MaximumConsecutive = 2;
    settings.SafeLayouts = "us,de";
    settings.RequiredGroups = "lower, upper; digit, [#]";
    settings.ViewGroupSize = 6;
    settings.UseRNG = rngCryptoAPI;
    settings.UseDice = true;
    settings.DiceSides = 20;
    settings.PasswordLength = 33;
    settings.PasswordStrength = 99;
    settings.TargetPasswordByLength = true;
    settings.PassphraseMode = true;
    settings.Words = 9;
    settings.WordList = "my words.txt";
    settings.WordSeparator = "-";
    settings.WordCase = "random";
    settings.WordAddDigit = true;
    settings.Kind = "passphrase";
    settings.SyllableGroup = 3;
    settings.SyllableSeparator = ".";
    settings.SyllableCapital = false;
    settings.SyllableDigit = false;
    settings.Pattern = "d{4}";
    settings.PatternShuffle = true;
    const TKorimboSettings before = settings;
    EXPECT_EQ(DifferingSettings(before, SettingsFromMissingFile()).size(), SettingsTable().size());
    Open();
    PressOK();
    EXPECT_EQ(DifferingSettings(settings, before), std::vector<std::string_view>{});
}

TEST_F(OptionsTest, DiceAreChosenBesideTheRandomSourceWithTheirSides)
{
    // A number that names no die shows, and is stored back as, the six it
    // stands for; the random source's choice is kept for builds without dice.
    settings.UseRNG = rngCryptoAPI;
    settings.DiceSides = 7;
    Open();
    auto* sides = Control<QComboBox>("cbDiceSides");
    EXPECT_FALSE(Check("ckUseDice")->isChecked());
    EXPECT_FALSE(sides->isEnabled());
    EXPECT_EQ(sides->currentText(), QStringLiteral("6"));
    QStringList items;
    for (int i = 0; i < sides->count(); ++i)
        items << sides->itemText(i);
    EXPECT_EQ(items, QStringList({"2 (coin)", "4", "6", "8", "10", "12", "20"}));
    Check("ckUseDice")->click();
    EXPECT_TRUE(sides->isEnabled());
    sides->setCurrentIndex(sides->findText(QStringLiteral("2 (coin)")));
    PressOK();
    EXPECT_TRUE(settings.UseDice);
    EXPECT_EQ(settings.DiceSides, 2);
    EXPECT_EQ(settings.UseRNG, rngCryptoAPI);
}

TEST_F(OptionsTest, CancelStoresNothingWhateverWasChanged)
{
    settings.UseRNG = 7;
    settings.PasswordLength = -3;
    const TKorimboSettings before = settings;
    Open();
    for (const CheckField& box : CheckFields)
        Check(box.box)->setChecked(!Check(box.box)->isChecked());
    Punctuation()->clear();
    QTest::mouseClick(Radio("rbMandatoryNone"), Qt::LeftButton);
    RngType()->SetItemIndex(0);
    PressCancel();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(DifferingSettings(settings, before), std::vector<std::string_view>{});
}

TEST_F(OptionsTest, ClearingCopyDisablesTheWarningButKeepsAndStoresItsMark)
{
    Open();
    QCheckBox* copy = Check("ckCopyToClipboard");
    QCheckBox* warn = Check("ckWarnClipboardCopy");
    EXPECT_TRUE(warn->isEnabled());
    dialog->findChild<QTabWidget*>("pcOptions")->setCurrentIndex(1);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_FALSE(warn->isEnabled());
    EXPECT_TRUE(warn->isChecked());
    PressOK();
    EXPECT_FALSE(settings.CopyToClipboard);
    EXPECT_TRUE(settings.WarnCopiedToClipboard);
}

TEST_F(OptionsTest, WarningIsDisabledFromTheStartWithoutCopyAndFollowsTheCopyBox)
{
    settings.CopyToClipboard = false;
    settings.WarnCopiedToClipboard = false;
    Open();
    QCheckBox* warn = Check("ckWarnClipboardCopy");
    EXPECT_FALSE(warn->isEnabled());
    dialog->findChild<QTabWidget*>("pcOptions")->setCurrentIndex(1);
    Check("ckCopyToClipboard")->setFocus();
    QTest::keyClick(Check("ckCopyToClipboard"), Qt::Key_Space);
    EXPECT_TRUE(Check("ckCopyToClipboard")->isChecked());
    EXPECT_TRUE(warn->isEnabled());
    EXPECT_FALSE(warn->isChecked());
}

TEST_F(OptionsTest, PunctuationSetRoundTripsByteForByte)
{
    // Quotes, backslashes and "=" are what a settings file line could trip
    // over; the high half of Latin-1 must not be widened or narrowed.
    const std::string awkward[] = {
        "\"'\\=;[]#",
        "=\\\"",
        std::string(DefaultPunctuationSet),
        "\xA3\xA7\xE9\xFF ",
        "aa11",
        // Far too long to generate with, but it must come back as it went in.
        std::string(40000, '#') + "!",
    };
    for (const std::string& set : awkward) {
        SCOPED_TRACE(set.substr(0, 40));
        settings.PunctuationSet = set;
        Open();
        EXPECT_EQ(Punctuation()->text(), QString::fromLatin1(set));
        PressOK();
        EXPECT_EQ(settings.PunctuationSet, set);
    }
}

TEST_F(OptionsTest, EmptiedPunctuationSetIsStoredEmpty)
{
    Open();
    Punctuation()->setFocus();
    Punctuation()->selectAll();
    QTest::keyClick(Punctuation(), Qt::Key_Delete);
    PressOK();
    EXPECT_EQ(settings.PunctuationSet, "");
}

TEST_F(OptionsTest, ResetRestoresTheDefaultOnlyWhenConfirmed)
{
    settings.PunctuationSet = "!?";
    Open();
    QTest::mouseClick(Control<QPushButton>("pbReset"), Qt::LeftButton);
    EXPECT_EQ(Punctuation()->text(), QString::fromLatin1(DefaultPunctuationSet.data()));
    EXPECT_TRUE(dialog->isVisible());
    PressCancel();
    EXPECT_EQ(settings.PunctuationSet, "!?");

    Open();
    QTest::mouseClick(Control<QPushButton>("pbReset"), Qt::LeftButton);
    PressOK();
    EXPECT_EQ(settings.PunctuationSet, DefaultPunctuationSet);
}

TEST_F(OptionsTest, PunctuationEditRefusesWhatTheSettingsCannotHold)
{
    settings.PunctuationSet = "!";
    Open();
    QLineEdit* edit = Punctuation();
    edit->setFocus();
    edit->end(false);

    // Typed as a keyboard layout would deliver them, one key event each.
    for (const QChar c : QString::fromUtf8("\u20AC\u0100x\u00E9"))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit->text(), QString::fromUtf8("!x\u00E9"));

    // A paste is refused whole rather than stored with characters missing.
    for (const QString& refused : {QString::fromUtf8("ab\u20ACc"), QString::fromUtf8("\u65E5"),
                                   QString("a\nb"), QString("a\rb"), QString(QChar(0)), QString("a\tb"),
                                   QString("\x01"), QString("\x1f"), QString("\x7f"), QString(QChar(0x80)),
                                   QString(QChar(0x9F))}) {
        SCOPED_TRACE(refused.toStdString());
        QApplication::clipboard()->setText(refused);
        edit->paste();
        EXPECT_EQ(edit->text(), QString::fromUtf8("!x\u00E9"));
    }
    // Control characters are refused; every other single-byte character goes.
    QApplication::clipboard()->setText(QString::fromUtf8("\u00A0\u00A7\u00FF"));
    edit->paste();
    EXPECT_EQ(edit->text(), QString::fromUtf8("!x\u00E9\u00A0\u00A7\u00FF"));

    PressOK();
    EXPECT_EQ(settings.PunctuationSet, "!x\xE9\xA0\xA7\xFF");
}

TEST_F(OptionsTest, EnterIsOkUnlessAnotherPushButtonHasTheFocus)
{
    Open();
    Check("ckUseSpace")->setFocus();
    QTest::mouseClick(Check("ckUseSpace"), Qt::LeftButton);
    QTest::keyClick(Check("ckUseSpace"), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(settings.UseSpace);

    settings = SettingsFromMissingFile();
    Open();
    Punctuation()->setFocus();
    Punctuation()->setText("$");
    QTest::keyClick(Punctuation(), Qt::Key_Enter);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings.PunctuationSet, "$");

    settings = SettingsFromMissingFile();
    Open();
    Punctuation()->setText("$");
    auto* reset = Control<QPushButton>("pbReset");
    reset->setFocus();
    QTest::keyClick(reset, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Punctuation()->text(), QString::fromLatin1(DefaultPunctuationSet.data()));

    auto* cancel = Control<QPushButton>("pbCancel");
    Check("ckUseSpace")->setChecked(false);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(settings.UseSpace);
}

TEST_F(OptionsTest, EscapeAndTheCloseBoxCancel)
{
    Open();
    Check("ckUseSpace")->setChecked(false);
    QTest::keyClick(Check("ckUseSpace"), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(settings.UseSpace);

    Open();
    Check("ckUseSpace")->setChecked(false);
    dialog->close();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(settings.UseSpace);
}

TEST_F(OptionsTest, ModalShowingReturnsTheButtonPressed)
{
    // The way the main window drives it: no owner, Settings, exec.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        settings = SettingsFromMissingFile();
        TfrmOptions modal;
        modal.Settings = &settings;
        AnswerNextModal([ok](QWidget* shown) {
            ASSERT_EQ(shown->windowTitle(), "Options");
            shown->findChild<QCheckBox*>("ckUseNumbers")->setChecked(false);
            shown->findChild<QPushButton*>(ok ? "pbOK" : "pbCancel")->click();
        });
        EXPECT_EQ(modal.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(settings.UseNumbers, !ok);
    }
}

TEST_F(OptionsTest, AlwaysOpensOnCharacterSets)
{
    Open();
    auto* pages = Control<QTabWidget>("pcOptions");
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsCharsets");
    pages->setCurrentIndex(1);
    PressCancel();
    Open();
    EXPECT_EQ(Control<QTabWidget>("pcOptions")->currentWidget()->objectName(), "tsCharsets");
}

TEST_F(OptionsTest, LayoutChooserListsTheInstalledLayoutsAndKeepsTheFieldsOrder)
{
    settings.SafeLayouts = "us,xx(mine)";
    Open();
    QLineEdit* field = Control<QLineEdit>("edSafeLayouts");
    ASSERT_EQ(field->text(), QStringLiteral("us,xx(mine)"));
    int listed = 0;
    bool usTicked = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("lbLayouts"));
        ASSERT_NE(list, nullptr);
        listed = list->count();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QString name = item->data(Qt::UserRole).toString();
            if (name == QStringLiteral("us"))
                usTicked = item->checkState() == Qt::Checked && item->text().startsWith(QStringLiteral("English (US)"));
            if (name == QStringLiteral("fr(azerty)") || name == QStringLiteral("de"))
                item->setCheckState(Qt::Checked);
        }
        static_cast<QDialog*>(modal)->accept();
    });
    Control<QPushButton>("pbChooseLayouts")->click();
    EXPECT_GT(listed, 100);
    EXPECT_TRUE(usTicked);
    // A name the system does not list stays for the generation to name.
    const QStringList names = field->text().split(QLatin1Char(','));
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.mid(0, 2), QStringList({QStringLiteral("us"), QStringLiteral("xx(mine)")}));
    EXPECT_TRUE(names.contains(QStringLiteral("de")) && names.contains(QStringLiteral("fr(azerty)")));
    Control<QPushButton>("pbOK")->click();
    EXPECT_EQ(settings.SafeLayouts, field->text().toStdString());
}

TEST_F(OptionsTest, CaptionsAreExact)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Options");
    auto* pages = Control<QTabWidget>("pcOptions");
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->widget(0)->objectName(), "tsCharsets");
    EXPECT_EQ(pages->tabText(0), "Character sets");
    EXPECT_EQ(pages->widget(1)->objectName(), "tsVarious");
    EXPECT_EQ(pages->tabText(1), "Various");
    // The passphrase settings on a page of their own after the two designed ones.
    EXPECT_EQ(pages->widget(2)->objectName(), "tsPassphrases");
    EXPECT_EQ(pages->tabText(2), "Passphrases");
    // The rules beyond the usage rule, and a site's password rules.
    EXPECT_EQ(pages->widget(3)->objectName(), "tsRules");
    EXPECT_EQ(pages->tabText(3), "Rules");
    // The kinds beside characters and passphrases, on a page after them.
    EXPECT_EQ(pages->widget(4)->objectName(), "tsFormats");
    EXPECT_EQ(pages->tabText(4), "Syllables and patterns");

    const std::pair<const char*, const char*> captions[] = {
        {"pbOK", "OK"},
        {"pbCancel", "Cancel"},
        {"GroupBox1", "Character sets available"},
        {"ckUseUppercase", "&Uppercase"},
        {"ckUseLowercase", "&Lowercase"},
        {"ckUseNumbers", "&Numbers"},
        {"ckUsePunctuation", "&Punctuation"},
        {"ckUseSpace", "&Space"},
        {"GroupBox2", "Punctuation set"},
        {"Label1", "&The following characters form the punctuation set:"},
        {"pbReset", "&Reset"},
        {"GroupBox4", "Character set usage"},
        {"Label2", "&Generated passwords must contain:"},
        {"rbMandatoryOneFromEachSelected", "At least one character from each selected charset"},
        {"Label3", "This forces the best mix, but if the \"space\" set is selected, an attacker *knows* "
                   "that there is a space in the password"},
        {"rbMandatoryOneFromEachSelectedExceptSpace",
         "At least one character from each selected charset, with the exception of the \"space\" set"},
        {"Label4", "This probably provides the best mix for most users"},
        {"rbMandatoryNone", "No contraint"},
        {"Label5", "This means passwords generated may not include characters from all charsets, but all "
                   "charsets will have an "},
        {"Label6", "The above constraint will only be used to check passwords generated. If a password is "
                   "generated which does not fulfil the criteria selected above, it will be discarded and a "
                   "new one generated."},
        {"rgRNGType", "Random number generator (RNG)"},
        {"GroupBox3", "Miscellaneous"},
        {"ckCopyToClipboard", "Automatically copy generated passwords to clipboard"},
        {"ckWarnClipboardCopy", "Warn when password automatically copied to clipboard"},
        {"ckNoStartEndInSpace", "&Passwords may not start of end with \"space\""},
        {"lblClearClipboardBefore", "Clear the clip&board after"},
        {"lblClearClipboardAfter", "seconds (0: never)"},
        {"Label7", "This reduces security slightly, as an attacker need not bother checking passwords which "
                   "*do* begin or end with a space. However, if the password is written down or emailled out "
                   "(BAD!), it will be easier to read if this option is checked"},
    };
    for (const auto& [name, caption] : captions) {
        QWidget* control = Control<QWidget>(name);
        ASSERT_NE(control, nullptr);
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            shown = button->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            shown = group->title();
        EXPECT_EQ(shown, caption) << name;
    }

    QStringList items;
    for (QRadioButton* item : RngType()->Items())
        items << item->text();
    EXPECT_EQ(items, QStringList({"Mouse movement", "OS RNG (Microsoft CryptoAPI)"}));
}

TEST_F(OptionsTest, TabVisitsThePageInOrderThenTheButtons)
{
    Open();
    // Of a group of radio buttons only the checked one takes the focus; the
    // page control takes it through its tab bar.
    auto tabRound = [this] { return TabRound(Control<QTabWidget>("pcOptions")); };
    EXPECT_EQ(tabRound(),
              QStringList({"pcOptions", "ckUseUppercase", "ckUseLowercase", "ckUseNumbers", "ckUsePunctuation",
                           "ckUseSpace", "edPunctuationSet", "pbReset", "rbMandatoryOneFromEachSelectedExceptSpace",
                           "pbOK", "pbCancel", "cbProfile", "pbSaveProfile", "pbImportProfile"}));

    // The arrow keys move through the group and check as they go, and Tab
    // then enters the group at the newly checked button.
    Radio("rbMandatoryOneFromEachSelectedExceptSpace")->setFocus();
    QTest::keyClick(Radio("rbMandatoryOneFromEachSelectedExceptSpace"), Qt::Key_Down);
    EXPECT_TRUE(Radio("rbMandatoryNone")->isChecked());
    EXPECT_TRUE(tabRound().contains("rbMandatoryNone"));

    Control<QTabWidget>("pcOptions")->setCurrentIndex(1);
    // The die's sides are passed over while dice are not the source.
    EXPECT_EQ(tabRound(), QStringList({"pcOptions", "rbRNGMouseMovement", "ckUseDice", "ckCopyToClipboard",
                                       "ckWarnClipboardCopy", "ckNoStartEndInSpace", "seClearClipboardSeconds",
                                       "seViewGroupSize", "pbOK", "pbCancel", "cbProfile", "pbSaveProfile",
                                       "pbImportProfile"}));
}

TEST_F(OptionsTest, LabelAcceleratorsFocusTheControlsTheyName)
{
    Open();
    EXPECT_EQ(Control<QLabel>("Label1")->buddy(), Punctuation());
    EXPECT_EQ(Control<QLabel>("Label2")->buddy(), Radio("rbMandatoryOneFromEachSelected"));
    QTest::keyClick(dialog.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Punctuation());
    QTest::keyClick(dialog.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Radio("rbMandatoryOneFromEachSelected"));
    Control<QTabWidget>("pcOptions")->setCurrentIndex(1);
    EXPECT_EQ(Control<QLabel>("lblClearClipboardBefore")->buddy(), ClearSeconds());
    QTest::keyClick(dialog.get(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), ClearSeconds());
    QTest::keyClick(dialog.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QSpinBox>("seViewGroupSize"));
    Control<QTabWidget>("pcOptions")->setCurrentIndex(0);
    // A check box's own accelerator toggles it (after the button's press
    // animation).
    QTest::keyClick(dialog.get(), Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Check("ckUseUppercase")->isChecked(); }, 2000));
}

TEST_F(OptionsTest, GroupsCarryTheirCaptionsForAssistiveTechnology)
{
    Open();
    for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "rgRNGType"})
        EXPECT_EQ(Control<QGroupBox>(group)->accessibleName(), Control<QGroupBox>(group)->title()) << group;
}

// Sets the application font for the dialogs made while it lives.
class ScopedApplicationFont {
public:
    explicit ScopedApplicationFont(double pointSize) : FPrevious(QApplication::font())
    {
        QFont font = FPrevious;
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
    }
    ~ScopedApplicationFont() { QApplication::setFont(FPrevious); }
    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

private:
    QFont FPrevious;
};

// Every caption shows whole and every control lies inside its parent, on
// both pages, at the platform font and at a much larger one.
void ExpectNothingClipped(TfrmOptions& shown)
{
    auto* pages = shown.findChild<QTabWidget*>("pcOptions");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* control : pages->widget(page)->findChildren<QWidget*>()) {
            // A combo box's list is a window of its own, placed when it opens.
            if (control->window() != &shown)
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect inParent = control->parentWidget()->rect();
            EXPECT_TRUE(inParent.contains(control->geometry()))
                << "outside its parent: " << control->geometry().width() << "x" << control->geometry().height();
            const QSize hint = control->sizeHint();
            if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)
                       || qobject_cast<QRadioButton*>(control)) {
                EXPECT_LE(hint.width(), control->width());
                EXPECT_LE(hint.height(), control->height());
            } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
                EXPECT_LE(group->minimumSizeHint().width(), group->width());
            }
        }
    }
    for (const char* name : {"pbOK", "pbCancel", "pbReset"}) {
        auto* button = shown.findChild<QPushButton*>(name);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text().remove('&')), button->width()) << name;
    }
    EXPECT_TRUE(shown.rect().contains(pages->geometry()));
    EXPECT_TRUE(shown.rect().contains(shown.findChild<QPushButton*>("pbCancel")->geometry()));
}

TEST_F(OptionsTest, NoCaptionIsClippedAtThePlatformFont)
{
    Open();
    EXPECT_GE(dialog->LayoutScale(), 1.0);
    EXPECT_EQ(dialog->size(), QSize(qRound(531 * dialog->LayoutScale()), qRound(489 * dialog->LayoutScale())));
    ExpectNothingClipped(*dialog);
}

TEST_F(OptionsTest, NoCaptionIsClippedAtATwelvePointDesktopFont)
{
    const ScopedApplicationFont desktop(12);
    Open();
    ExpectNothingClipped(*dialog);
}

TEST_F(OptionsTest, LargerFontScalesTheWholeLayout)
{
    Open();
    const double usual = dialog->LayoutScale();
    const QRect usualOK = Control<QPushButton>("pbOK")->geometry();
    {
        const ScopedApplicationFont large(QApplication::font().pointSizeF() * 1.8);
        Open();
    }

    EXPECT_GT(dialog->LayoutScale(), usual * 1.5);
    ExpectNothingClipped(*dialog);
    // One factor for everything: OK keeps its place relative to the form.
    const QRect ok = Control<QPushButton>("pbOK")->geometry();
    EXPECT_NEAR(ok.left() / double(dialog->width()), usualOK.left() / (531 * usual), 0.01);
    EXPECT_NEAR(ok.top() / double(dialog->height()), usualOK.top() / (489 * usual), 0.01);
    EXPECT_NEAR(ok.width() / double(usualOK.width()), dialog->LayoutScale() / usual, 0.05);
}

TEST_F(OptionsTest, OnAScreenTooLowThePagesGiveUpHeightAndScrollWhileTheButtonsStay)
{
    Open();
    auto* pages = Control<QTabWidget>("pcOptions");
    pages->setCurrentIndex(3);
    const QSize size = dialog->size();
    const QRect pageControl = pages->geometry();
    QMap<QString, QRect> places;
    for (const char* name : {"pbOK", "pbCancel", "lblGenerateRefusal", "cbProfile", "pbImportProfile"})
        places[name] = Control<QWidget>(name)->geometry();
    const QStringList rulesRound = TabRound(pages);

    dialog->FitToAvailableHeight(size.height()); // fits: nothing changes
    EXPECT_EQ(dialog->size(), size);
    EXPECT_EQ(dialog->findChildren<QScrollArea*>(), QList<QScrollArea*>());

    const int given = 250;
    dialog->FitToAvailableHeight(size.height() - given);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), size - QSize(0, given));
    EXPECT_EQ(pages->geometry(), pageControl.adjusted(0, 0, 0, -given));
    for (const char* name : {"pbOK", "pbCancel", "lblGenerateRefusal"})
        EXPECT_EQ(Control<QWidget>(name)->geometry(), places[name].translated(0, -given)) << name;
    for (const char* name : {"cbProfile", "pbImportProfile"})
        EXPECT_EQ(Control<QWidget>(name)->geometry(), places[name]) << name;
    for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(dialog->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }

    // The pages keep their order, captions and the page shown; those now too
    // tall scroll, with every control where it was on the page and in the
    // same order for Tab.
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Rules"));
    auto* rules = Control<QWidget>("tsRules");
    auto* scroll = qobject_cast<QScrollArea*>(pages->widget(3));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), rules);
    EXPECT_EQ(scroll->accessibleName(), QStringLiteral("Rules"));
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(TabRound(pages), rulesRound);

    // The lowest control of the page, reached from the keyboard (by an
    // accelerator, not by Tab alone), is scrolled into view, and the highest
    // then by the way back.
    scroll->verticalScrollBar()->setValue(0);
    QWidget* lowest = nullptr;
    QWidget* highest = nullptr;
    for (QWidget* control : rules->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
            continue;
        if (!lowest || control->geometry().bottom() > lowest->geometry().bottom())
            lowest = control;
        if (!highest || control->geometry().top() < highest->geometry().top())
            highest = control;
    }
    ASSERT_NE(lowest, nullptr);
    auto inView = [scroll](const QWidget* control) {
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        return scroll->viewport()->rect().contains(shown);
    };
    EXPECT_FALSE(inView(lowest)) << lowest->objectName().toStdString();
    lowest->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(inView(lowest)) << lowest->objectName().toStdString();
    highest->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(inView(highest)) << highest->objectName().toStdString();

    // OK still stores what the scrolled page shows.
    Check("ckNoStartEndInSpace")->setChecked(!settings.NoStartEndInSpace);
    const bool wanted = !settings.NoStartEndInSpace;
    PressOK();
    EXPECT_EQ(settings.NoStartEndInSpace, wanted);

    // Never below a few rows of controls: a screen far too small leaves the
    // rest as it is.
    Open();
    dialog->FitToAvailableHeight(100);
    EXPECT_GE(Control<QTabWidget>("pcOptions")->height(), 6 * dialog->fontMetrics().lineSpacing());
}

TEST_F(OptionsTest, OnAScreenTooNarrowTheRowsGiveUpWidthAndTheButtonsStay)
{
    Open();
    const QSize size = dialog->size();
    QMap<QString, QRect> places;
    for (const char* name : {"pbOK", "pbCancel", "lblGenerateRefusal", "lblProfile", "cbProfile", "pbSaveProfile",
                             "pbImportProfile", "pcOptions"})
        places[name] = Control<QWidget>(name)->geometry();

    dialog->FitToAvailableWidth(size.width()); // fits: nothing changes
    EXPECT_EQ(dialog->size(), size);

    const int given = 60;
    dialog->FitToAvailableWidth(size.width() - given);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), size - QSize(given, 0));
    for (const char* name : {"lblGenerateRefusal", "cbProfile", "pcOptions"})
        EXPECT_EQ(Control<QWidget>(name)->geometry(), places[name].adjusted(0, 0, -given, 0)) << name;
    for (const char* name : {"pbOK", "pbCancel", "pbSaveProfile", "pbImportProfile"})
        EXPECT_EQ(Control<QWidget>(name)->geometry(), places[name].translated(-given, 0)) << name;
    EXPECT_EQ(Control<QWidget>("lblProfile")->geometry(), places["lblProfile"]);
    for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(dialog->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
    // The Rules page reaches across the whole page control: it scrolls.
    auto* scroll = qobject_cast<QScrollArea*>(Control<QTabWidget>("pcOptions")->widget(3));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), Control<QWidget>("tsRules"));
}

TEST_F(OptionsTest, FixedFrameCentredOverTheMainWindowAndKeptOnItsScreen)
{
    // A small font keeps the dialog smaller than the test screen, so that
    // centring over the main window differs from centring on the screen.
    const ScopedApplicationFont small(5);

    QWidget mainWindow;
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    mainWindow.setGeometry(available.left() + 10, available.top() + 20, 600, 520);
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));

    // With the main window as parent, and with none, as the main window
    // makes it: then the active window is the one to centre on and to stay
    // above.
    for (QWidget* parent : {&mainWindow, static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(parent ? "parent" : "no parent");
        auto centred = std::make_unique<TfrmOptions>(parent);
        centred->Settings = &settings;
        centred->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(centred.get()));
        EXPECT_EQ(centred->windowHandle()->transientParent(), mainWindow.windowHandle());
        ASSERT_LT(centred->frameGeometry().width(), mainWindow.frameGeometry().width());
        EXPECT_LE((centred->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 3);
        centred.reset();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    }

    // Moved so far that centring would put the dialog off the screen.
    mainWindow.move(available.right() - 100, available.bottom() - 100);
    TfrmOptions kept;
    kept.Settings = &settings;
    kept.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept));
    EXPECT_TRUE(available.contains(kept.frameGeometry()));

    TfrmOptions centred;
    EXPECT_EQ(centred.minimumSize(), centred.maximumSize());
    const Qt::WindowFlags flags = centred.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(OptionsTest, PunctuationEditIsFixedPitch)
{
    Open();
    const QFontInfo shown(Punctuation()->font());
    EXPECT_TRUE(shown.fixedPitch()) << shown.family().toStdString();
    // Legible: "{" and "(", "l" and "1" apart, no smaller than the dialog's
    // own captions.
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_GE(shown.pointSizeF(), QFontInfo(dialog->font()).pointSizeF());
}

TEST(RadioGroup, ItemIndexClampsAndMinusOneClears)
{
    TRadioGroup group;
    for (const char* caption : {"a", "b", "c"})
        new QRadioButton(caption, &group);
    EXPECT_EQ(group.ItemIndex(), -1);

    struct Case {
        int set, read;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {2, 2}, {3, 2}, {1000, 2}, {-1, -1}, {1, 1}, {-7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        group.SetItemIndex(c.set);
        EXPECT_EQ(group.ItemIndex(), c.read);
        int checked = 0;
        for (QRadioButton* item : group.Items())
            checked += item->isChecked();
        EXPECT_EQ(checked, c.read >= 0 ? 1 : 0);
    }
    // Clearing must not leave the items free of each other.
    group.Items()[0]->click();
    group.Items()[2]->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_FALSE(group.Items()[0]->isChecked());
}

} // namespace

TEST_F(OptionsTest, TheLineUnderThePagesSaysWhatGenerateWouldRefuse)
{
    Open();
    QLabel* line = Control<QLabel>("lblGenerateRefusal");
    // The line follows the edits once they pause; here it is asked at once.
    const auto settle = [this] { dialog->UpdateGenerateRefusal(); };
    EXPECT_EQ(line->text(), QString()) << "the defaults generate";
    EXPECT_FALSE(line->accessibleName().isEmpty());

    for (const char* set : {"ckUseUppercase", "ckUseLowercase", "ckUseNumbers", "ckUsePunctuation", "ckUseSpace"})
        Check(set)->setChecked(false);
    settle();
    const QString noSet = QStringLiteral(
        "Generate would refuse: Please select one or more chacter sets from which passwords should be generated");
    EXPECT_EQ(line->toolTip(), noSet);
    EXPECT_EQ(line->accessibleName(), noSet);
    EXPECT_TRUE(noSet.startsWith(line->text().chopped(1))) << "one line, cut short where it must be";

    // Rules no password meets, under the every-set rule alone too.
    Check("ckUseLowercase")->setChecked(true);
    Check("ckUsePunctuation")->setChecked(true);
    Control<QLineEdit>("edPunctuationSet")->setText(QString());
    settle();
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("asks for a punctuation character"))) << line->toolTip().toStdString();

    Check("ckUsePunctuation")->setChecked(false);
    settle();
    EXPECT_EQ(line->text(), QString());

    // Required groups typed on the Rules page: one the sets cannot meet, and
    // text that names no group.
    QLineEdit* groups = Control<QLineEdit>("edRequiredGroups");
    groups->setText(QStringLiteral("lower; upper"));
    settle();
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("The required group upper asks for one of its characters")))
        << line->toolTip().toStdString();
    groups->setText(QStringLiteral("lower, [x"));
    settle();
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("The required groups cannot be read: the group 'lower, [x'")))
        << line->toolTip().toStdString();
    groups->setText(QStringLiteral("lower"));
    settle();
    EXPECT_EQ(line->text(), QString());
    PressOK(); // OK closes as ever
    EXPECT_EQ(settings.RequiredGroups, "lower");
}

TEST_F(OptionsTest, RulesPageStoresItsControlsAndTurnsSiteRulesIntoThem)
{
    Open();
    Check("ckExcludeLookAlike")->setChecked(true);
    Control<QLineEdit>("edExcludeCharacters")->setText(QStringLiteral("\"'"));
    Control<QSpinBox>("seMinimumNumbers")->setValue(3);
    EXPECT_EQ(Control<QSpinBox>("seMinimumNumbers")->maximum(), 5);
    Control<QSpinBox>("seMaximumConsecutive")->setValue(2);

    // A rule not understood is named, and nothing changes.
    SeenMessageBox refused;
    AnswerNextMessageBox(QMessageBox::Ok, &refused);
    Control<QLineEdit>("edSiteRules")->setText(QStringLiteral("minlength: 12; needed: digit"));
    QTest::mouseClick(Control<QPushButton>("pbApplySiteRules"), Qt::LeftButton);
    EXPECT_EQ(refused.icon, QMessageBox::Warning);
    EXPECT_EQ(refused.text, QStringLiteral("The site rules cannot be followed: the rule 'needed: digit' is unknown "
                                           "(known: minlength, maxlength, max-consecutive, required, allowed)."));
    EXPECT_TRUE(Check("ckUseUppercase")->isChecked());

    // A set only allowed is not asked for: the required classes become
    // groups of their own, shown on the page, and no usage rule.
    Control<QLineEdit>("edSiteRules")->setText(QStringLiteral("minlength: 12; maxlength: 16; required: digit; "
                                                              "required: lower; allowed: [-_]"));
    QTest::mouseClick(Control<QPushButton>("pbApplySiteRules"), Qt::LeftButton);
    EXPECT_FALSE(Check("ckUseUppercase")->isChecked());
    EXPECT_TRUE(Check("ckUsePunctuation")->isChecked());
    EXPECT_EQ(Punctuation()->text(), QStringLiteral("_-"));
    EXPECT_TRUE(Radio("rbMandatoryNone")->isChecked());
    EXPECT_EQ(Control<QLineEdit>("edRequiredGroups")->text(), QStringLiteral("digit; lower"));
    EXPECT_TRUE(Control<QLabel>("lblSiteRulesResult")
                    ->text()
                    .contains(QStringLiteral("16 characters, the longest the rules allow (maxlength: 16)")))
        << Control<QLabel>("lblSiteRulesResult")->text().toStdString();
    PressOK();

    EXPECT_TRUE(settings.ExcludeLookAlike);
    EXPECT_EQ(settings.ExcludeCharacters.substr(0, 2), "\"'") << "the user's own exclusions stay first";
    EXPECT_EQ(settings.MinimumNumbers, 3);
    EXPECT_EQ(settings.MaximumConsecutive, 2);
    EXPECT_FALSE(settings.UseUppercase);
    EXPECT_EQ(settings.PunctuationSet, "_-");
    EXPECT_EQ(settings.RequiredGroups, "digit; lower");
    EXPECT_TRUE(settings.TargetPasswordByLength);
    EXPECT_EQ(settings.PasswordLength, 16);
}

TEST_F(OptionsTest, KindsFollowThePassphraseBoxAndShowALiveExample)
{
    Open();
    Control<QTabWidget>("pcOptions")->setCurrentWidget(Control<QWidget>("tsFormats"));
    auto* example = Control<QLabel>("lblFormatExample");
    EXPECT_TRUE(Radio("rbKindCharacters")->isChecked());
    EXPECT_EQ(example->text(), "");
    EXPECT_EQ(example->accessibleName(), "Example");
    EXPECT_FALSE(Control<QGroupBox>("gbPattern")->isEnabled());

    // The Passphrases page's box and the kind say the same, either way round.
    Check("ckPassphraseMode")->setChecked(true);
    EXPECT_TRUE(Radio("rbKindPassphrase")->isChecked());
    Radio("rbKindPattern")->setChecked(true);
    EXPECT_FALSE(Check("ckPassphraseMode")->isChecked());
    EXPECT_TRUE(Control<QGroupBox>("gbPattern")->isEnabled());
    EXPECT_FALSE(Control<QGroupBox>("gbSyllables")->isEnabled());

    auto* pattern = Control<QLineEdit>("edPattern");
    pattern->setText("d{6}");
    EXPECT_TRUE(example->text().startsWith("For example: ")) << example->text().toStdString();
    EXPECT_EQ(example->text().section('\n', 0, 0).size(), 13 + 6);
    EXPECT_EQ(example->accessibleName(), QString(example->text()).replace('\n', ' '));
    EXPECT_EQ(example->text().section('\n', 1, 1),
              QStringLiteral("Password entropy: %1 bits, after rules: %1 bits")
                  .arg(QString::fromStdString(FormatEntropy(19.9316, QLocale().decimalPoint().toStdString()))));
    // A rule set on another page changes the figure after the rules once
    // the edits pause: 10 * 9^5 PINs have no digit twice in a row.
    Control<QSpinBox>("seMaximumConsecutive")->setValue(1);
    dialog->UpdateAfterEdits();
    EXPECT_EQ(example->text().section('\n', 1, 1),
              QStringLiteral("Password entropy: %1 bits, after rules: %2 bits")
                  .arg(QString::fromStdString(FormatEntropy(19.9316, QLocale().decimalPoint().toStdString())),
                       QString::fromStdString(FormatEntropy(19.1716, QLocale().decimalPoint().toStdString()))));
    Control<QSpinBox>("seMaximumConsecutive")->setValue(0);
    pattern->setText("dd[ab");
    EXPECT_EQ(example->text(), "The pattern cannot be used: unclosed [ at position 3.");
    // A screen reader hears what the label shows.
    EXPECT_EQ(example->accessibleName(), example->text());
    pattern->setText("Ah{3}");

    Radio("rbKindSyllables")->setChecked(true);
    Control<QSpinBox>("seSyllableGroup")->setValue(3);
    Control<QLineEdit>("edSyllableSeparator")->setText(".");
    Check("ckSyllableDigit")->setChecked(false);
    EXPECT_TRUE(example->text().startsWith("For example: ")) << example->text().toStdString();
    PressOK();
    EXPECT_EQ(settings.Kind, "syllables");
    EXPECT_FALSE(settings.PassphraseMode);
    EXPECT_EQ(settings.Pattern, "Ah{3}");
    EXPECT_EQ(settings.SyllableGroup, 3);
    EXPECT_EQ(settings.SyllableSeparator, ".");
    EXPECT_FALSE(settings.SyllableDigit);
    EXPECT_TRUE(settings.SyllableCapital);
}

TEST_F(OptionsTest, SiteRulesAPatternCannotMeetAreRefusedNamingTheRule)
{
    Open();
    Radio("rbKindPattern")->setChecked(true);
    Control<QLineEdit>("edPattern")->setText(QStringLiteral("d{6}"));
    SeenMessageBox refused;
    AnswerNextMessageBox(QMessageBox::Ok, &refused);
    Control<QLineEdit>("edSiteRules")->setText(QStringLiteral("minlength: 8; required: digit"));
    QTest::mouseClick(Control<QPushButton>("pbApplySiteRules"), Qt::LeftButton);
    EXPECT_EQ(refused.icon, QMessageBox::Warning);
    EXPECT_EQ(refused.text,
              QStringLiteral("The site's rule 'minlength: 8' cannot be met: the pattern gives at most 6 characters."));
    // Nothing of the rules was applied.
    EXPECT_TRUE(Check("ckUseUppercase")->isChecked());

    Control<QLineEdit>("edSiteRules")->setText(QStringLiteral("maxlength: 6; required: digit"));
    QTest::mouseClick(Control<QPushButton>("pbApplySiteRules"), Qt::LeftButton);
    EXPECT_FALSE(Check("ckUseUppercase")->isChecked());
    // The pattern keeps its own length: no length of the rules is claimed.
    const QString summary = Control<QLabel>("lblSiteRulesResult")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Applied"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("characters"))) << summary.toStdString();
    PressOK();
    EXPECT_EQ(settings.Pattern, "d{6}");
}

TEST_F(OptionsTest, SiteRulesAppliedWithAPassphraseSayItFollowsNoneOfThem)
{
    Open();
    Radio("rbKindPassphrase")->setChecked(true);
    Control<QLineEdit>("edSiteRules")->setText(QStringLiteral("maxlength: 8; required: digit"));
    QTest::mouseClick(Control<QPushButton>("pbApplySiteRules"), Qt::LeftButton);
    const QString summary = Control<QLabel>("lblSiteRulesResult")->text();
    EXPECT_EQ(summary, QStringLiteral("Applied to the character sets and the rules above; a passphrase of words "
                                      "follows none of them. OK stores them."));
}
