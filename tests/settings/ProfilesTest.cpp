/*
 * Exercises named profiles in an ini file: which names are allowed, how generation settings are
 * written to and read from a profile, and what is left after a deletion or an interrupted save.
 * The tests build Korimbo.ini as raw text or through a TKorimboIniFile. Several then read it back
 * through a second object, so the checked values come from disk and not from the writer's memory.
 * Profile lookups use a different case from the stored header in several places, because names
 * match without regard to case.
 */
#include "KorimboIniFile.h"
#include "Profiles.h"
#include "SettingsFixtures.h"
#include "TempDirectory.h"

#include <random>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Profiles = TempDirectoryTest;
using TKeys = std::vector<std::string_view>;

// Defaults with every generation setting moved off its default, and nothing
// else.
TKorimboSettings EveryGenerationSettingChanged()
{
    TKorimboSettings settings = DefaultSettings();
    for (const TSettingRow& row : SettingsTable()) {
        // The other rows must keep their defaults: a profile does not hold them, so a change here
        // would show up as a difference after the round trip.
        if (!IsGenerationSetting(row))
            continue;
        ChangeSetting(settings, row);
    }
    return settings;
}

TEST(ProfileNames, TheRulesOfANameAreNamedWhenBroken)
{
    struct TCase {
        std::string Name;
        TProfileNameStatus Status;
    };
    // The lengths 40 and 41 sit on either side of the limit. Byte 0xE9 is allowed although it is
    // negative where char is signed, while 0x7F counts as a control character.
    const TCase cases[] = {
        {"bank", TProfileNameStatus::Ok},
        {"wifi: 63, no look-alikes", TProfileNameStatus::Ok},
        {std::string(40, 'x'), TProfileNameStatus::Ok},
        {"caf\xE9", TProfileNameStatus::Ok},
        {"", TProfileNameStatus::Empty},
        {std::string(41, 'x'), TProfileNameStatus::TooLong},
        {"tab\there", TProfileNameStatus::ControlCharacter},
        {"del\x7F", TProfileNameStatus::ControlCharacter},
        {"a]b", TProfileNameStatus::Bracket},
        {" bank", TProfileNameStatus::EdgeSpace},
        {"bank ", TProfileNameStatus::EdgeSpace},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckProfileName(c.Name), c.Status);
        // The rule text is empty for Ok and for no other status in the table.
        EXPECT_EQ(ProfileNameRule(c.Status).empty(), c.Status == TProfileNameStatus::Ok);
    }
    EXPECT_EQ(ProfileNameRule(TProfileNameStatus::Bracket), "A profile name cannot hold ']'.");
    // The prefix matches in any case and the name keeps its own spelling. "Profile " has no name
    // after the space, and "Profiles" has no space at all.
    EXPECT_EQ(ProfileNameOfSection("profile Bank"), "Bank");
    EXPECT_EQ(ProfileNameOfSection("Profile "), std::nullopt);
    EXPECT_EQ(ProfileNameOfSection("Profiles"), std::nullopt);
    EXPECT_EQ(ProfileNameOfSection("Generate"), std::nullopt);
}

TEST_F(Profiles, EveryGenerationKeyRoundTripsThroughAProfile)
{
    const TKorimboSettings changed = EveryGenerationSettingChanged();
    {
        TKorimboIniFile file(KorimboIniFileName);
        file.WriteGenerationSettings("bank", changed);
        file.UpdateFile();
    }
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "");
    EXPECT_EQ(DifferingSettings(file, DefaultSettings()), TKeys{}) << "a profile is not used until chosen";
    // Starts from defaults, so a generation key that was not stored would keep its default and be
    // listed as differing from changed.
    TKorimboSettings read = DefaultSettings();
    ASSERT_TRUE(file.ReadGenerationSettings("BANK", read));
    EXPECT_EQ(DifferingSettings(read, changed), TKeys{});
    EXPECT_FALSE(file.ReadGenerationSettings("wifi", read));
    EXPECT_EQ(file.ProfileNames(), std::vector<std::string>{"bank"});
}

TEST_F(Profiles, TheActiveProfileIsReadAndSavedInPlaceOfThePlainSections)
{
    // Kept as one string so that the same bytes can be searched for after the save.
    const std::string plain = "[Generate]\nPasswordLength=9\n[CharacterSets]\nUseSpace=0\n";
    WriteFile("Korimbo.ini", "[Options]\nProfile=BANK\nClearClipboardSeconds=10\n" + plain +
                                 "[Profile bank]\nPasswordLength=20\nUseUppercase=0\n[Profile wifi]\nWords=3\n");
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    // The key says BANK, but the spelling of the section header is the one reported.
    EXPECT_EQ(file.ActiveProfile(), "bank");
    EXPECT_EQ(file.PasswordLength, 20);
    EXPECT_FALSE(file.UseUppercase);
    // The plain sections hold UseSpace=0, so true also shows that a missing key does not fall
    // through to them.
    EXPECT_TRUE(file.UseSpace) << "a key missing from a profile reads as its default";
    EXPECT_EQ(file.ClearClipboardSeconds, 10) << "[Options] stays global";
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"bank", "wifi"}));

    file.PasswordLength = 30;
    file.WriteSettings();
    TKorimboIniFile again(KorimboIniFileName);
    again.ReadSettings();
    EXPECT_EQ(again.ActiveProfile(), "bank");
    EXPECT_EQ(again.PasswordLength, 30);
    TKorimboSettings plainSettings;
    // An empty name selects the plain sections.
    ASSERT_TRUE(again.ReadGenerationSettings("", plainSettings));
    EXPECT_EQ(plainSettings.PasswordLength, 9);
    EXPECT_FALSE(plainSettings.UseSpace);
    EXPECT_NE(ReadFile("Korimbo.ini").find(plain), std::string::npos) << "the plain sections are left as they were";

    // Back to none: the plain sections apply again, and the key says so.
    again.SetActiveProfile("");
    // The object was read with bank active and holds length 30. The plain values, with length 9,
    // go in before the save writes to the plain sections.
    CopyGenerationSettings(plainSettings, again);
    again.WriteSettings();
    TKorimboIniFile none(KorimboIniFileName);
    none.ReadSettings();
    EXPECT_EQ(none.ActiveProfile(), "");
    EXPECT_EQ(none.PasswordLength, 9);
    // The fallback "absent" tells a key that is present but empty from one that is missing.
    EXPECT_EQ(none.ReadString(SectionOptions, KeyProfile, "absent"), "");
}

TEST_F(Profiles, ANameTheFileDoesNotHoldOrOneThatCannotBeReadFallsBackSafely)
{
    WriteFile("Korimbo.ini",
              "[Options]\nProfile=gone\n[Generate]\nPasswordLength=12\n"
              "[Profile Bank]\nPasswordLength=sixteen\n[profile BANK]\nPasswordLength=99\n[Profile a]b]\nWords=2\n");
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "");
    EXPECT_EQ(file.PasswordLength, 12);
    // Of two sections differing only in case the first counts; a header that
    // no name could make is no profile.
    EXPECT_EQ(file.ProfileNames(), std::vector<std::string>{"Bank"});
    TKorimboSettings bank;
    {
        // The batch collects notes about values read while it is alive, so it is opened before the
        // read. One note is expected: the 99 in the second section adds nothing.
        const TKorimboIniFile::TReadBatch batch(file);
        ASSERT_TRUE(file.ReadGenerationSettings("bank", bank));
        ASSERT_EQ(batch.Report().Values.size(), 1u);
        EXPECT_EQ(IniValueNoteText(batch.Report().Values[0], "./Korimbo.ini"),
                  "PasswordLength in profile 'Bank' of ./Korimbo.ini is not a number; using 8");
    }
    // 8 is the default, not the 12 from [Generate] or the 99 from the later section of the same
    // name.
    EXPECT_EQ(bank.PasswordLength, 8);
}

TEST_F(Profiles, ADeletedProfileLeavesEveryOtherLine)
{
    const std::string before = "[Profile one]\nWords=3\n\n[Profile two]\nWords=4\n\n[Profile three]\nWords=5\n";
    WriteFile("Korimbo.ini", before);
    TKorimboIniFile file(KorimboIniFileName);
    file.DeleteProfile("TWO");
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"one", "three"})) << "seen before the save";
    file.UpdateFile();
    // The blank line after the deleted section goes with it, so one blank line remains between the
    // neighbours.
    EXPECT_EQ(ReadFile("Korimbo.ini"), "[Profile one]\nWords=3\n\n[Profile three]\nWords=5\n");
    // Written again after the deletion, it comes back at the end.
    file.DeleteProfile("one");
    TKorimboSettings settings = DefaultSettings();
    file.WriteGenerationSettings("one", settings);
    file.UpdateFile();
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"three", "one"}));
}

#ifndef _WIN32
// The save writes a new file beside the old one and puts it in its place: a
// program killed at any moment of it leaves one or the other, whole.
TEST_F(Profiles, AKillDuringASaveLeavesTheOldOrTheNewFileWithEveryProfile)
{
    // Many profiles make each save longer, which gives the kill a better chance of landing inside
    // one.
    constexpr int Count = 1000;
    {
        TKorimboIniFile file(KorimboIniFileName);
        for (int i = 0; i < Count; ++i)
            file.WriteGenerationSettings("p" + std::to_string(i), DefaultSettings());
        file.WriteString(SectionOptions, KeyProfile, "p7");
        file.UpdateFile();
    }
    // The fixed seed repeats the same delays, from 20000 to 79999 microseconds, but where a kill
    // lands still depends on scheduling.
    std::mt19937 random(20261225);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves again and again, each time with another length.
            TKorimboIniFile file(KorimboIniFileName);
            file.ReadSettings();
            // The loop has no exit, so the child never returns into the test framework and runs
            // until the parent kills it.
            for (int length = 1;; ++length) {
                file.PasswordLength = length;
                file.WriteSettings();
            }
        }
        ::usleep(static_cast<useconds_t>(20000 + random() % 60000));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and makes sure it is gone before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        TKorimboIniFile file(KorimboIniFileName);
        file.ReadSettings();
        EXPECT_EQ(file.ActiveProfile(), "p7");
        EXPECT_EQ(file.ProfileNames().size(), static_cast<std::size_t>(Count));
        // p999 was added last, so a file cut short would lose its header first.
        EXPECT_EQ(ReadFile("Korimbo.ini").rfind("[Profile p999]\n", std::string::npos) != std::string::npos, true);
    }
}
#endif

} // namespace
