#include "Options.h"

#include "ModalHelper.h"
#include "NamedControl.h"
#include "ProfileFile.h"
#include "SettingsFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TKeys = std::vector<std::string_view>;

TProfile Recipe(std::string name, int length, bool space)
{
    TProfile profile{std::move(name), SettingsFromMissingFile()};
    profile.Settings.TargetPasswordByLength = true;
    profile.Settings.PasswordLength = length;
    profile.Settings.UseSpace = space;
    return profile;
}

// The dialog over the profiles bank (in use) and wifi, the way the main
// window hands them over: Settings hold bank's recipe and the desk's options.
class OptionsProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        choice.Plain = SettingsFromMissingFile();
        choice.Profiles = {Recipe("bank", 16, false), Recipe("wifi", 63, true)};
        choice.Active = "bank";
        settings = choice.Profiles[0].Settings;
        settings.ClearClipboardSeconds = 45;
    }

    void TearDown() override { ExpectNoPendingModalAnswers(); }

    template <typename T> T* Control(const char* name) const { return NamedControl<T>(*dialog, name); }

    void Open()
    {
        dialog = std::make_unique<TfrmOptions>();
        dialog->Settings = &settings;
        dialog->Profiles = &choice;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    QStringList Items() const
    {
        QStringList items;
        auto* combo = Control<QComboBox>("cbProfile");
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // As a user picks an item: the keyboard moves through the list.
    void Choose(int index)
    {
        auto* combo = Control<QComboBox>("cbProfile");
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }

    static void AnswerName(const QString& name)
    {
        AnswerNextModal([name](QWidget* widget) {
            auto* input = qobject_cast<QInputDialog*>(widget);
            ASSERT_NE(input, nullptr);
            input->setTextValue(name);
            input->accept();
        });
    }

    TProfileChoice choice;
    TKorimboSettings settings;
    std::unique_ptr<TfrmOptions> dialog;
};

TEST_F(OptionsProfiles, TheRowNamesTheProfilesAndShowsTheOneInUse)
{
    Open();
    auto* combo = Control<QComboBox>("cbProfile");
    EXPECT_EQ(Items(), QStringList({"(none)", "bank", "wifi"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Profile:");
    EXPECT_FALSE(Control<QCheckBox>("ckUseSpace")->isChecked());
    EXPECT_TRUE(Control<QPushButton>("pbDeleteProfile")->isEnabled());
    Choose(0);
    EXPECT_FALSE(Control<QPushButton>("pbDeleteProfile")->isEnabled()) << "\"(none)\" cannot be deleted";
    EXPECT_TRUE(Control<QCheckBox>("ckUseSpace")->isChecked());
}

TEST_F(OptionsProfiles, SwitchingKeepsEachRecipesEditsAndOKMakesTheChoiceTheOneInUse)
{
    Open();
    Choose(2);
    EXPECT_TRUE(Control<QCheckBox>("ckUseSpace")->isChecked()) << "wifi's";
    QTest::mouseClick(Control<QCheckBox>("ckUseUppercase"), Qt::LeftButton);
    Choose(1);
    EXPECT_TRUE(Control<QCheckBox>("ckUseUppercase")->isChecked()) << "bank's, untouched";
    Choose(2);
    EXPECT_FALSE(Control<QCheckBox>("ckUseUppercase")->isChecked()) << "wifi's edit kept while switching";
    QTest::mouseClick(Control<QPushButton>("pbOK"), Qt::LeftButton);

    EXPECT_EQ(choice.Active, "wifi");
    TKorimboSettings wifi = Recipe("wifi", 63, true).Settings;
    wifi.UseUppercase = false;
    EXPECT_EQ(DifferingSettings(choice.Profiles[1].Settings, wifi), TKeys{});
    EXPECT_EQ(DifferingSettings(choice.Profiles[0].Settings, Recipe("bank", 16, false).Settings), TKeys{});
    // The window gets wifi's recipe with the desk's options it had.
    TKorimboSettings expected = wifi;
    expected.ClearClipboardSeconds = 45;
    EXPECT_EQ(DifferingSettings(settings, expected), TKeys{});
}

TEST_F(OptionsProfiles, SaveAsAsksForANameRefusesOneItCannotStoreAndAsksBeforeReplacing)
{
    Open();
    QTest::mouseClick(Control<QCheckBox>("ckUseNumbers"), Qt::LeftButton);
    SeenMessageBox refused;
    AnswerName(QStringLiteral("bank]"));
    AnswerNextMessageBox(QMessageBox::Ok, &refused);
    QTest::mouseClick(Control<QPushButton>("pbSaveProfile"), Qt::LeftButton);
    EXPECT_EQ(refused.text, "A profile name cannot hold ']'.");

    SeenMessageBox replace;
    AnswerName(QStringLiteral("WIFI"));
    AnswerNextMessageBox(QMessageBox::No, &replace);
    QTest::mouseClick(Control<QPushButton>("pbSaveProfile"), Qt::LeftButton);
    EXPECT_TRUE(replace.text.contains("'wifi' exists already")) << replace.text.toStdString();

    AnswerName(QStringLiteral("bank copy"));
    QTest::mouseClick(Control<QPushButton>("pbSaveProfile"), Qt::LeftButton);
    EXPECT_EQ(Items(), QStringList({"(none)", "bank", "wifi", "bank copy"}));
    EXPECT_EQ(Control<QComboBox>("cbProfile")->currentIndex(), 3);

    // Cancel changes nothing, the list of profiles included.
    const TProfileChoice before = choice;
    QTest::mouseClick(Control<QPushButton>("pbCancel"), Qt::LeftButton);
    EXPECT_EQ(choice.Profiles.size(), before.Profiles.size());
    EXPECT_EQ(choice.Active, "bank");
}

TEST_F(OptionsProfiles, SavedAndDeletedProfilesReachTheCallerOnOK)
{
    Open();
    QTest::mouseClick(Control<QCheckBox>("ckUseNumbers"), Qt::LeftButton);
    AnswerName(QStringLiteral("no digits"));
    QTest::mouseClick(Control<QPushButton>("pbSaveProfile"), Qt::LeftButton);
    Choose(1);
    EXPECT_TRUE(Control<QCheckBox>("ckUseNumbers")->isChecked()) << "Save as left bank as it was";
    SeenMessageBox question;
    AnswerNextMessageBox(QMessageBox::Yes, &question);
    QTest::mouseClick(Control<QPushButton>("pbDeleteProfile"), Qt::LeftButton);
    EXPECT_EQ(question.text, "Delete the profile 'bank'?");
    EXPECT_EQ(Items(), QStringList({"(none)", "wifi", "no digits"}));
    EXPECT_EQ(Control<QComboBox>("cbProfile")->currentIndex(), 0);
    QTest::mouseClick(Control<QPushButton>("pbOK"), Qt::LeftButton);

    EXPECT_EQ(choice.Active, "");
    ASSERT_EQ(choice.Profiles.size(), 2u);
    EXPECT_EQ(choice.Profiles[1].Name, "no digits");
    EXPECT_FALSE(choice.Profiles[1].Settings.UseNumbers);
    EXPECT_EQ(choice.Profiles[1].Settings.PasswordLength, 16) << "a recipe is the whole of the generation settings";
    EXPECT_EQ(DifferingSettings(settings, [] {
                  TKorimboSettings plain = SettingsFromMissingFile();
                  plain.ClearClipboardSeconds = 45;
                  return plain;
              }()),
              TKeys{});
}

TEST_F(OptionsProfiles, ExportWritesTheSectionAndImportSaysWhatItAddedAndSkipped)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString exported = directory.filePath(QStringLiteral("bank.ini"));
    const auto answerFile = [](const QString& path) {
        AnswerNextModal([path](QWidget* widget) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(files, nullptr);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        });
    };
    // Imports a file of that name and text, and keeps the box that answers.
    const auto importFile = [&](const QString& name, const char* text, SeenMessageBox& answer) {
        const QString path = directory.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        answerFile(path);
        AnswerNextMessageBox(QMessageBox::Ok, &answer);
        QTest::mouseClick(Control<QPushButton>("pbImportProfile"), Qt::LeftButton);
    };
    Open();
    answerFile(exported);
    QTest::mouseClick(Control<QPushButton>("pbExportProfile"), Qt::LeftButton);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), ProfileSectionText(choice.Profiles[0]));

    SeenMessageBox report;
    importFile(QStringLiteral("incoming.ini"),
               "[Profile pin]\nPasswordLength=6\nTargetPasswordByLength=1\n[Profile BANK]\nWords=2\n"
               "[Profile a]b]\nWords=3\n",
               report);
    EXPECT_TRUE(report.text.startsWith("Added: pin.")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("a profile of the same name is there already: bank")) << report.text.toStdString();
    EXPECT_EQ(Items(), QStringList({"(none)", "bank", "wifi", "pin"}));

    // A file that holds no profile is refused with the reason.
    SeenMessageBox refused;
    importFile(QStringLiteral("none.ini"), "[Generate]\nWords=2\n", refused);
    EXPECT_TRUE(refused.text.endsWith("cannot be imported: it holds no profile, no section [Profile NAME].")) << refused.text.toStdString();

    QTest::mouseClick(Control<QPushButton>("pbOK"), Qt::LeftButton);
    ASSERT_EQ(choice.Profiles.size(), 3u);
    EXPECT_EQ(choice.Profiles[2].Settings.PasswordLength, 6);
}

} // namespace
