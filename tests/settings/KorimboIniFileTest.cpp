/*
 * Reads and saves the program's settings through TKorimboIniFile and checks both the record in
 * memory and the text on disk. A test usually writes a file by hand, calls ReadSettings to fill
 * the record, changes some fields and calls WriteSettings; a second object then reads the file, so
 * that its values can only have come from disk. ReadSettings has to come first, because until then
 * the fields are zero or empty and not at their defaults. Missing keys and unreadable numbers fall
 * back to the defaults that ExpectDefaults lists, and ReadReport tells which values were
 * unreadable.
 */
#include "CharConsts.h"
#include "DefaultSettingsFile.h"
#include "KorimboIniFile.h"
#include "TempDirectory.h"

#include <random>
#include <vector>

namespace {

using namespace std::string_literals;

using KorimboIniFile = TempDirectoryTest;

// Takes the plain record, so it accepts a TKorimboIniFile as well as a copy of its settings. A
// setting whose default changes has to be changed here too, as several tests use this list to show
// that damaged input had no effect.
void ExpectDefaults(const TKorimboSettings& s)
{
    EXPECT_TRUE(s.CopyToClipboard);
    EXPECT_TRUE(s.WarnCopiedToClipboard);
    EXPECT_FALSE(s.NoStartEndInSpace);
    EXPECT_EQ(s.ClearClipboardSeconds, 30);
    EXPECT_TRUE(s.UseUppercase);
    EXPECT_TRUE(s.UseLowercase);
    EXPECT_TRUE(s.UseNumbers);
    EXPECT_TRUE(s.UsePunctuation);
    EXPECT_TRUE(s.UseSpace);
    EXPECT_EQ(s.PunctuationSet, DefaultPunctuationSet);
    EXPECT_FALSE(s.ForceCharFromEachSelectedCharSet);
    EXPECT_TRUE(s.ForceCharFromEachSelectedCharSetNotSpace);
    EXPECT_FALSE(s.ExcludeLookAlike);
    EXPECT_EQ(s.ExcludeCharacters, "");
    // Compared as one vector so that a failure prints all four minimums together.
    EXPECT_EQ((std::vector<int>{s.MinimumUppercase, s.MinimumLowercase, s.MinimumNumbers, s.MinimumPunctuation}),
              (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(s.MaximumConsecutive, 0);
    EXPECT_EQ(s.UseRNG, 0);
    EXPECT_EQ(s.PasswordLength, 8);
    EXPECT_EQ(s.PasswordStrength, 128);
    EXPECT_FALSE(s.TargetPasswordByLength);
    EXPECT_FALSE(s.PassphraseMode);
    EXPECT_EQ(s.Words, 6);
    EXPECT_EQ(s.WordList, "eff-long");
    EXPECT_EQ(s.WordSeparator, " ");
    EXPECT_EQ(s.WordCase, "lower");
    EXPECT_FALSE(s.WordAddDigit);
}

TEST_F(KorimboIniFile, WithoutAFileEverySettingHasItsDefaultAndTheFirstSaveListsAll)
{
    TKorimboIniFile settings(KorimboIniFileName);
    // Nothing is read before ReadSettings, and the object is one record.
    const TKorimboSettings& record = settings;
    EXPECT_FALSE(record.CopyToClipboard);
    EXPECT_EQ(record.PasswordStrength, 0);
    EXPECT_TRUE(record.PunctuationSet.empty());
    // Neither creating the object nor reading creates the file; the first WriteSettings does.
    EXPECT_FALSE(std::filesystem::exists("Korimbo.ini"));

    // A missing file is no error: the reading returns true and gives the defaults.
    EXPECT_TRUE(settings.ReadSettings());
    ExpectDefaults(settings);
    EXPECT_FALSE(std::filesystem::exists("Korimbo.ini"));

    EXPECT_TRUE(settings.WriteSettings());
    EXPECT_EQ(ReadFile("Korimbo.ini"), NewFileText(DefaultFile));
}

TEST_F(KorimboIniFile, HandEditedValuesReadByTheFileRulesAndAreWrittenBack)
{
    WriteFile("Korimbo.ini",
              "[Options]\n"
              "UseRNG=1\n"
              "CopyToClipboard=2\n"
              "WarnCopiedToClipboard=true\n"
              "NoStartEndInSpace=yes\n"
              "ClearClipboardSeconds=-7\n"
              "[CharacterSets]\n"
              "UseSpace=0x0\n"
              "UseNumbers=-1\n"
              "PunctuationSet=\n"
              "ForceCharFromEachSelectedCharSet=1\n"
              "[Generate]\n"
              "PasswordStrength=0x100\n"
              "PasswordLength=-5\n"
              "TargetPasswordByLength=$1\n");
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_EQ(settings.UseRNG, 0);  // its section is RNG, not Options
    // For a switch any number but zero means on, so 2 counts as true here and -1 does for
    // UseNumbers below.
    EXPECT_TRUE(settings.CopyToClipboard);
    // The word true is not a number, so this is the default 1 and not the word understood. By the
    // same rule yes gives NoStartEndInSpace its default 0.
    EXPECT_TRUE(settings.WarnCopiedToClipboard);
    EXPECT_FALSE(settings.NoStartEndInSpace);
    EXPECT_EQ(settings.ClearClipboardSeconds, -7); // held as read; the window decides what it means
    // The default is true, so false shows that 0x0 was read as the number zero and not passed over
    // as unreadable.
    EXPECT_FALSE(settings.UseSpace);
    EXPECT_TRUE(settings.UseNumbers);
    // A key with nothing after the equals sign is an empty set chosen by the user; the default set
    // is used only when the key is absent.
    EXPECT_EQ(settings.PunctuationSet, "");
    EXPECT_TRUE(settings.ForceCharFromEachSelectedCharSet);
    EXPECT_TRUE(settings.ForceCharFromEachSelectedCharSetNotSpace);
    // Hexadecimal with 0x: 0x100 is 256.
    EXPECT_EQ(settings.PasswordStrength, 256);
    EXPECT_EQ(settings.PasswordLength, -5);
    // The default is false, so $1 must have been read as a nonzero number.
    EXPECT_TRUE(settings.TargetPasswordByLength);

    settings.WriteSettings();
    TKorimboIniFile again(KorimboIniFileName);
    again.ReadSettings();
    EXPECT_EQ(again.PunctuationSet, "");
    EXPECT_EQ(again.PasswordLength, -5);
    EXPECT_EQ(again.ClearClipboardSeconds, -7);
    // The marker would come back if the key were missing. An empty answer proves that the save
    // wrote the key with an empty value, without which the next start would bring the default set
    // back.
    EXPECT_EQ(again.ReadString(SectionCharacterSets, KeyPunctuationSet, "<default>"), "");
    // Values are saved in plain form: the hand-written 0x0 has become 0.
    EXPECT_EQ(again.ReadString(SectionCharacterSets, KeyUseSpace, ""), "0");
    EXPECT_EQ(again.ReadString(SectionGenerate, KeyPasswordLength, ""), "-5");
    // The hand-written key in the wrong section is not the program's to touch.
    EXPECT_EQ(again.ReadString(SectionOptions, KeyUseRNG, ""), "1");
}

TEST_F(KorimboIniFile, PassphraseSettingsKeepTheirTextExactly)
{
    // The pairs put blanks, quotes and backslashes where a plain INI value could lose them. Quotes
    // that belong to the text, as in '.', must not be taken for quoting and stripped.
    struct Case {
        std::string separator;
        std::string wordList;
    };
    // Separators with blanks at the ends, or none at all, must come back as
    // they were: the INI rules trim blanks from values.
    const Case cases[] = {
        {" ", "eff-short"},
        {"", "/home/user/my words.txt"},
        {" - ", " leading blank.txt"},
        {"\"", "C:\\Lists\\words.txt"},
        {"'.'", "eff-long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.separator + "]");
        {
            // The inner block ends the life of the writing object before the file is read again.
            // The file stays from one case to the next, so each save also has to replace the texts
            // of the case before.
            TKorimboIniFile settings(KorimboIniFileName);
            // Read first so that the settings not touched below are saved with their defaults and
            // not with the zeros of a new object.
            settings.ReadSettings();
            settings.PassphraseMode = true;
            settings.Words = 100;
            settings.WordSeparator = c.separator;
            settings.WordList = c.wordList;
            settings.WordCase = "random";
            settings.WordAddDigit = true;
            settings.WriteSettings();
        }
        TKorimboIniFile again(KorimboIniFileName);
        again.ReadSettings();
        EXPECT_TRUE(again.PassphraseMode);
        EXPECT_EQ(again.Words, 100);
        EXPECT_EQ(again.WordSeparator, c.separator);
        EXPECT_EQ(again.WordList, c.wordList);
        EXPECT_EQ(again.WordCase, "random");
        EXPECT_TRUE(again.WordAddDigit);
    }
}

TEST_F(KorimboIniFile, RuleSettingsComeBackAsSaved)
{
    {
        TKorimboIniFile settings(KorimboIniFileName);
        settings.ReadSettings();
        settings.ExcludeLookAlike = true;
        settings.ExcludeCharacters = " \"'`"; // the space among them
        // The four minimums differ from each other and from their default 1, so two keys mixed up,
        // or one not saved, would show.
        settings.MinimumUppercase = 2;
        settings.MinimumLowercase = 3;
        settings.MinimumNumbers = 4;
        settings.MinimumPunctuation = 5;
        settings.MaximumConsecutive = 2;
        settings.WriteSettings();
    }
    TKorimboIniFile again(KorimboIniFileName);
    again.ReadSettings();
    EXPECT_TRUE(again.ExcludeLookAlike);
    EXPECT_EQ(again.ExcludeCharacters, " \"'`");
    EXPECT_EQ((std::vector<int>{again.MinimumUppercase, again.MinimumLowercase, again.MinimumNumbers,
                                again.MinimumPunctuation, again.MaximumConsecutive}),
              (std::vector<int>{2, 3, 4, 5, 2}));
}

TEST_F(KorimboIniFile, UseRNGKeepsItsLowByte)
{
    // Numbers outside 0 to 255 wrap: 257 is 0x101 and gives 1, 0x1FF gives 255, and -1 has all
    // bits set and gives 255 as well. Text that is no number gives the default 0.
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"255", 255}, {"256", 0}, {"257", 1}, {"-1", 255},
        {"0x1FF", 255}, {"junk", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        WriteFile("Korimbo.ini", "[RNG]\nUseRNG="s + text + "\n");
        TKorimboIniFile settings(KorimboIniFileName);
        settings.ReadSettings();
        EXPECT_EQ(settings.UseRNG, value);
        settings.WriteSettings();
        // The reduced number is what gets saved, so a file with 257 holds 1 afterwards.
        EXPECT_EQ(settings.ReadString(SectionRNG, KeyUseRNG, ""), std::to_string(value));
    }
}

TEST_F(KorimboIniFile, PunctuationSetSurvivesAsTyped)
{
    // A lone # is a value here, not the start of a comment.
    WriteFile("Korimbo.ini", "[CharacterSets]\nPunctuationSet=#\n");
    {
        TKorimboIniFile settings(KorimboIniFileName);
        settings.ReadSettings();
        EXPECT_EQ(settings.PunctuationSet, "#");
        // Blanks at the ends and quotes around it would be lost on a plain
        // write; Latin-1 letters are single bytes like any other.
        settings.PunctuationSet = " \"!\xA7\xE9 ";
        settings.WriteSettings();
    }
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_EQ(settings.PunctuationSet, " \"!\xA7\xE9 ");

    // Without the key the default comes back.
    WriteFile("Korimbo.ini", "[CharacterSets]\n");
    // The object has already read a file, so this call must load the new one from disk and also
    // reset a field whose key has gone.
    settings.ReadSettings();
    EXPECT_EQ(settings.PunctuationSet, DefaultPunctuationSet);
}

TEST_F(KorimboIniFile, SaveReplacesTheVersionSectionAndKeepsWhatItDoesNotKnow)
{
    const std::string handMade =
        "; my settings\n"
        "[Korimbo]\n"
        "Version=9.99\n"
        "BETAVersion=0\n"
        "Comment=mine\n"
        "\n"
        "[Options]\n"
        "CopyToClipboard=0\n"
        "Colour=blue\n"
        "\n"
        "[Plugins]\n"
        "Path=/opt/x\n";
    WriteFile("Korimbo.ini", handMade);
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_FALSE(settings.CopyToClipboard);
    settings.WriteSettings();

    const std::string saved = ReadFile("Korimbo.ini");
    // Keys already in the file keep their place and only change their value; missing ones go to
    // the end of their section, which is why MajorVersion follows Comment. Sections the file lacks
    // come after the last one, so the text up to [CharacterSets] is everything that was there
    // before. The expected text has bare \n on every platform, since a save keeps the line ends it
    // finds.
    EXPECT_EQ(saved.substr(0, saved.find("[CharacterSets]")),
              "; my settings\n"
              "[Korimbo]\n"
              "Version=2.50.00.0082\n"
              "BETAVersion=-1\n"
              "Comment=mine\n"
              "MajorVersion=2\n"
              "MinorVersion=50\n"
              "ReleaseVersion=0\n"
              "BuildVersion=82\n"
              "\n"
              "[Options]\n"
              "CopyToClipboard=0\n"
              "Colour=blue\n"
              "WarnCopiedToClipboard=1\n"
              "NoStartEndInSpace=0\n"
              "ClearClipboardSeconds=30\n"
              "ViewGroupSize=4\n"
              "\n"
              "[Plugins]\n"
              "Path=/opt/x\n"
              "\n");
}

TEST_F(KorimboIniFile, FailedSaveRaisesTheErrorAndKeepsTheOldFile)
{
    // A directory under the file's name blocks the save on every platform without any change of
    // permissions.
    std::filesystem::create_directory("Korimbo.ini");
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    settings.PasswordLength = 20;
    // Caught by hand because the message is checked too: it has to name the file with its path.
    try {
        settings.WriteSettings();
        ADD_FAILURE() << "the save did not fail";
    } catch (const EIniFileWriteError& error) {
#ifdef _WIN32
        EXPECT_STREQ(error.what(), "Unable to write to .\\Korimbo.ini");
#else
        EXPECT_STREQ(error.what(), "Unable to write to ./Korimbo.ini");
#endif
    }
    EXPECT_EQ(settings.PasswordLength, 20);
    // Only the directory is listed, so the failed save left no temporary file behind.
    EXPECT_EQ(Listing("."), std::set<std::string>{"Korimbo.ini"});

    // The next close saves again and succeeds once the way is clear.
    std::filesystem::remove("Korimbo.ini");
    EXPECT_TRUE(settings.WriteSettings());
    TKorimboIniFile again(KorimboIniFileName);
    again.ReadSettings();
    EXPECT_EQ(again.PasswordLength, 20);
    // The line end is part of the search, so a value such as 200 would not match.
    EXPECT_EQ(ReadFile("Korimbo.ini").find(NewFileText("PasswordLength=20\n")) != std::string::npos, true);
}

TEST_F(KorimboIniFile, DamagedFilesReadAsDefaultsAndSurviveASave)
{
    // A fixed seed gives the same bytes in every run and on every platform, so a failure can be
    // repeated.
    std::mt19937 generator(20261222);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(generator());
    struct TCase {
        const char* Name;
        std::string Content;
        bool HoldsOurSections; // if not, the save only adds to the end
    };
    // Every content must read as pure defaults, each for its own reason. The 102400 nines are too
    // large a number, so the length falls back to 8. Among duplicates the first key and the first
    // section win: the length is 8 and not 3, and the strength of 9 in the second [Generate] is
    // not seen. A header without its closing bracket opens no section. The NUL case needs the s
    // suffix, as a plain literal would end at its first NUL.
    const TCase cases[] = {
        {"empty", "", false},
        {"random bytes", noise, false},
        {"100 kB line", "[Generate]\nPasswordLength=" + std::string(100 * 1024, '9') + "\n", true},
        {"100 kB without a line end", std::string(100 * 1024, 'x'), false},
        {"NULs", "[Options\0]\nCopyToClipboard=0\n\0\0\0[Generate]\0\nPasswordLength\0=3\n"s, true},
        {"mixed line ends", "[Other]\r\nx=1\n\r[Other]\ry=2\r\n", false},
        {"duplicates", "[Generate]\nPasswordLength=8\nPasswordLength=3\n[Generate]\nPasswordStrength=9\n", true},
        {"unclosed header", "[RNG\nUseRNG=1\n[Generate\nPasswordLength=3\n", false},
        {"keys before any section", "UseRNG=1\nPasswordLength=3\nCopyToClipboard=0\n", false},
        {"only blanks", " \t\x0B\x0C\x1A\n\n\r\n", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile("Korimbo.ini", c.Content);
        TKorimboIniFile settings(KorimboIniFileName);
        settings.ReadSettings();
        ExpectDefaults(settings);
        settings.WriteSettings();
        if (!c.HoldsOurSections) {
            // What was there is still there, up to the line end given to a
            // last line that had none.
            const std::string saved = ReadFile("Korimbo.ini");
            std::string kept = c.Content;
            // The added line end is taken from the saved text, since it may be one or two
            // characters long. After 102400 x's, saved[102400] is the first character past the old
            // content: \r means that two characters were added, anything else one.
            if (!kept.empty() && kept.back() != '\n' && kept.back() != '\r')
                kept += saved.substr(kept.size(), saved[kept.size()] == '\r' ? 2 : 1);
            EXPECT_TRUE(saved.starts_with(kept));
        }
        // The save must not turn damage into values: what it wrote has to read as defaults once
        // more.
        TKorimboIniFile again(KorimboIniFileName);
        again.ReadSettings();
        ExpectDefaults(again);
    }
}

TEST_F(KorimboIniFile, EveryValueThatCannotBeReadIsNotedWithTheDefaultItGave)
{
    WriteFile("Korimbo.ini",
              "[Options]\nCopyToClipboard=true\nNoStartEndInSpace=yes\n"
              "[CharacterSets]\nPunctuationSet=not a number, and none is wanted\n"
              "[RNG]\nUseRNG=mouse\n"
              "[Generate]\nPasswordLength=16 ; sixteen\nPasswordStrength=0x100000000\n");
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_EQ(settings.PunctuationSet, "not a number, and none is wanted");
    // Copies only the settings out of the INI object. With the one readable value set back to its
    // default, ExpectDefaults can check all the others at once.
    TKorimboSettings others = settings;
    others.PunctuationSet = DefaultPunctuationSet;
    ExpectDefaults(others);
    const std::string name = KorimboIniFileName;
    std::vector<std::string> lines;
    for (const TIniValueNote& note : settings.ReadReport().Values)
        lines.push_back(IniValueNoteText(note, name));
    // The notes come in the order of reading, each with the default used instead. A comment behind
    // a value is not cut off, so "16 ; sixteen" is no number, while 0x100000000 is one but needs
    // 33 bits. PunctuationSet is text and gets no note.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CopyToClipboard in " + name + " is not a number; using 1",
                         "NoStartEndInSpace in " + name + " is not a number; using 0",
                         "UseRNG in " + name + " is not a number; using 0",
                         "PasswordLength in " + name + " is not a number; using 8",
                         "PasswordStrength in " + name + " is too large a number; using 128",
                     }));
    // Unreadable values do not count against the file, whose own result is reported apart from
    // them.
    EXPECT_EQ(settings.ReadReport().File, TReadResult::Ok);

    // A second reading starts afresh.
    WriteFile("Korimbo.ini", "[Generate]\nPasswordLength=16\n");
    settings.ReadSettings();
    EXPECT_EQ(settings.PasswordLength, 16);
    EXPECT_TRUE(settings.ReadReport().Values.empty());
}

TEST_F(KorimboIniFile, AFileThatBeginsWithAByteOrderMarkKeepsItsFirstSection)
{
    // As an editor that saves UTF-8 with a mark leaves it.
    WriteFile("Korimbo.ini", "\xEF\xBB\xBF[Options]\nCopyToClipboard=0\n");
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_FALSE(settings.CopyToClipboard);
    settings.WriteSettings();
    const std::string saved = ReadFile("Korimbo.ini");
    EXPECT_TRUE(saved.starts_with("\xEF\xBB\xBF[Options]\nCopyToClipboard=0\n"));
    // The first and the last match are the same only if the header occurs once. Had the mark been
    // taken as part of the first line, [Options] would not have been recognised and the save would
    // have added a second one.
    EXPECT_EQ(saved.find("[Options]"), saved.rfind("[Options]")) << "one section, not two";
    TKorimboIniFile again(KorimboIniFileName);
    again.ReadSettings();
    EXPECT_FALSE(again.CopyToClipboard);
}

} // namespace
