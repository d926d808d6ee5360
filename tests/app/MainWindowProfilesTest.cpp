#include "MainWindow.h"

#include "KorimboIniFile.h"
#include "SpinEdit.h"
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const char* const ThreeProfiles =
    "[Options]\nProfile=bank\n"
    "[Generate]\nPasswordLength=9\nTargetPasswordByLength=1\n"
    "[Profile bank]\nPasswordLength=16\nTargetPasswordByLength=1\nUseSpace=0\n"
    "[Profile wifi]\nPasswordLength=63\nTargetPasswordByLength=1\nExcludeLookAlike=1\n"
    "[Profile memorable]\nPassphraseMode=1\nWordCase=title\n";

class MainWindowProfiles : public MainWindowFixture {
protected:
    void Open()
    {
        window = std::make_unique<TfrmKorimbo>();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    int Length() const { return Control<TSpinEdit>("seLength")->Value(); }
};

TEST_F(MainWindowProfiles, TheTitleNamesTheProfileAndOneKeystrokeSwitches)
{
    WriteIni(ThreeProfiles);
    Open();
    EXPECT_EQ(window->windowTitle(), "Korimbo - bank");
    auto* combo = Control<QComboBox>("cbProfile");
    EXPECT_EQ(combo->currentText(), "bank");
    EXPECT_EQ(combo->count(), 4);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Profile:");
    EXPECT_EQ(Length(), 16);

    // From wherever the focus is.
    Control<QPushButton>("pbGeneratePassword")->setFocus();
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Korimbo - wifi");
    EXPECT_EQ(combo->currentText(), "wifi");
    EXPECT_EQ(Length(), 63);
    EXPECT_TRUE(Control<QRadioButton>("rbSizeByLength")->isChecked());

    // A change made in the window stays with wifi when another is chosen.
    Control<TSpinEdit>("seLength")->SetValue(40);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Korimbo");
    EXPECT_EQ(Length(), 9);
    // The list by its accelerator, then the first letter of a name.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_W);
    EXPECT_EQ(window->windowTitle(), "Korimbo - wifi");
    EXPECT_EQ(Length(), 40);
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Korimbo - memorable");
    // Ctrl+9 beyond the list does nothing.
    QTest::keyClick(window.get(), Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Korimbo - memorable");

    window->close();
    window.reset();
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "memorable");
    EXPECT_TRUE(file.PassphraseMode);
    TKorimboSettings wifi;
    ASSERT_TRUE(file.ReadGenerationSettings("wifi", wifi));
    EXPECT_EQ(wifi.PasswordLength, 40);
    TKorimboSettings plain;
    ASSERT_TRUE(file.ReadGenerationSettings("", plain));
    EXPECT_EQ(plain.PasswordLength, 9) << "the plain sections are left as they were";

    Open();
    EXPECT_EQ(window->windowTitle(), "Korimbo - memorable");
    EXPECT_EQ(Control<QComboBox>("cbProfile")->count(), 4);
}

// A passphrase's length counts its words: each profile shows its own Words,
// whichever kind the profile before it had, and a password is made of that
// many words.
TEST_F(MainWindowProfiles, APassphraseProfileShowsItsOwnNumberOfWords)
{
    WriteIni("[Options]\nProfile=bank\nCopyToClipboard=0\n[RNG]\nUseRNG=1\n"
             "[Profile bank]\nPasswordLength=16\nTargetPasswordByLength=1\n"
             "[Profile short]\nPassphraseMode=1\nWords=3\nTargetPasswordByLength=1\n"
             "[Profile long]\nPassphraseMode=1\nWords=9\nTargetPasswordByLength=1\n"
             "[Profile key]\nPasswordLength=200\nTargetPasswordByLength=1\n");
    Open();
    EXPECT_EQ(Length(), 16);
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Length(), 3);
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(Length(), 9) << "from one passphrase profile to another";
    QTest::keyClick(window.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(Length(), 200) << "characters again, beyond the most words";

    // Chosen in the options dialog from a profile of characters.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    AnswerNextModal([](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>("cbProfile");
        ASSERT_NE(list, nullptr);
        const int shortIndex = list->findText(QStringLiteral("short"));
        list->setCurrentIndex(shortIndex);
        emit list->activated(shortIndex);
        dialog->findChild<QPushButton*>("pbOK")->click();
    });
    Control<QPushButton>("pbOptions")->click();
    EXPECT_EQ(window->windowTitle(), "Korimbo - short");
    EXPECT_EQ(Length(), 3);
    Control<QPushButton>("pbGeneratePassword")->click();
    EXPECT_EQ(Control<QLineEdit>("edPassword")->text().split(u' ').size(), 3);

    window->close();
    window.reset();
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.Words, 3);
    EXPECT_EQ(file.PasswordLength, 8) << "the length of characters is left as it was";
}

TEST_F(MainWindowProfiles, AFreshFileHasNoProfilesAndTheTitleIsPlain)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "Korimbo");
    EXPECT_EQ(Control<QComboBox>("cbProfile")->count(), 1);
    EXPECT_EQ(Control<QComboBox>("cbProfile")->currentText(), "(none)");
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->windowTitle(), "Korimbo");
}

TEST_F(MainWindowProfiles, OptionsDialogSavesAProfileAndMakesItTheOneInUse)
{
    WriteIni(ThreeProfiles);
    Open();
    AnswerNextModal([](QWidget* dialog) {
        // The box asking for the name comes up over the dialog: pressed
        // from the event loop, so that the watcher answers that box too.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QPushButton*>("pbSaveProfile")->click();
            dialog->findChild<QPushButton*>("pbOK")->click();
        });
    });
    AnswerNextModal([](QWidget* widget) {
        auto* input = qobject_cast<QInputDialog*>(widget);
        ASSERT_NE(input, nullptr);
        input->setTextValue(QStringLiteral("pin"));
        input->accept();
    });
    Control<QPushButton>("pbOptions")->click();
    EXPECT_EQ(window->windowTitle(), "Korimbo - pin");
    EXPECT_EQ(Control<QComboBox>("cbProfile")->count(), 5);
    EXPECT_EQ(Length(), 16) << "a copy of bank's recipe";
    window->close();
    window.reset();
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "pin");
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"bank", "wifi", "memorable", "pin"}));
    EXPECT_FALSE(file.UseSpace);
}

// korimbo --copy shows no window: what it says comes in boxes of their own,
// not bound to a window that is never shown, and the warnings about the
// settings file that the window gives as it appears come too.
TEST_F(MainWindowProfiles, CopyAndGoSpeaksInBoxesOfTheirOwn)
{
    struct TSeen {
        QString Text;
        bool Owned;
    };
    std::vector<TSeen> seen;
    const auto copyAndGo = [&](int boxes) {
        for (int box = 0; box < boxes; ++box)
            AnswerNextModal([&seen](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                ASSERT_NE(box, nullptr);
                seen.push_back({box->text(), box->parentWidget() != nullptr});
                box->done(QMessageBox::Ok);
            });
        bool copied = false;
        window->CopyAndGo([&copied] { copied = true; });
        EXPECT_FALSE(copied);
        for (const TSeen& box : seen)
            EXPECT_FALSE(box.Owned) << box.Text.toStdString();
    };

    WriteIni("[RNG]\nUseRNG=7\n[CharacterSets]\nPunctuationSet=!\t#\n");
    window = std::make_unique<TfrmKorimbo>();
    copyAndGo(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Text, "The punctuation set in ./Korimbo.ini holds control characters; they were left out.");
    EXPECT_EQ(seen[1].Text, "Unknown RNG?!!");

    // A profile of no character set, named for the copy: chosen while the
    // window is hidden, it says nothing until the copy begins.
    WriteIni("[Profile none at all]\nUseUppercase=0\nUseLowercase=0\nUseNumbers=0\nUsePunctuation=0\nUseSpace=0\n");
    window = std::make_unique<TfrmKorimbo>();
    ASSERT_TRUE(window->UseProfile("none at all"));
    QTest::qWait(50);
    seen.clear();
    copyAndGo(3);
    for (const TSeen& box : seen)
        EXPECT_EQ(box.Text, "Please select one or more chacter sets from which passwords should be generated");
}

} // namespace
