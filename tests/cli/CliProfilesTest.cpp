/*
 * Checks the commands on named profiles by running the command line in-process. A test writes
 * Korimbo.ini into the working directory, passes arguments to RunCliOn through RunCliWith, and
 * compares exit status, standard output and standard error. Where a command changes the settings
 * file, the result is read back with TKorimboIniFile or shown by a further run. File names are
 * relative, so the working directory decides which Korimbo.ini a run sees, and within one test
 * each run starts from the file the run before it left.
 */
#include "Cli.h"
#include "CliTestSupport.h"
#include "KorimboIniFile.h"
#include "ProfileFile.h"
#include "TempDirectory.h"

#include <sstream>

namespace {

using CliProfiles = TempDirectoryTest;

// The settings file as messages name it, in the platform's spelling.
const std::string Ini = KorimboIniFileName;

// Each call starts a new stream with seed 7, so a failing case gives the same passwords again when
// repeated, and no case depends on the bytes an earlier one drew.
TRunResult RunCliWith(const std::vector<std::string>& arguments, TCliTextEncoding encoding = TCliTextEncoding::Latin1)
{
    TStreamSource random(7);
    return RunCliOn(arguments, random, nullptr, encoding);
}

// A last line without a line break counts like the others, and empty text gives no lines. Whether
// the output ends in a break is not noticed here.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each length names its source: 9 comes from [Generate], 16 from bank and 63 from wifi, the
// profile that [Options] puts in use. Only bank turns the space off and only wifi excludes
// look-alikes, so a setting taken from the wrong section shows.
const std::string ThreeProfiles =
    "[Options]\nProfile=wifi\n"
    "[Generate]\nPasswordLength=9\nTargetPasswordByLength=1\n"
    "[Profile bank]\nPasswordLength=16\nTargetPasswordByLength=1\nUseSpace=0\n"
    "[Profile wifi]\nPasswordLength=63\nTargetPasswordByLength=1\nExcludeLookAlike=1\n"
    "[Profile memorable]\nPassphraseMode=1\nWordCase=title\n";

TEST_F(CliProfiles, ListsTheProfilesAndMarksTheOneInUse)
{
    WriteFile("Korimbo.ini", ThreeProfiles);
    const TRunResult run = RunCliWith({"--list-profiles"});
    EXPECT_EQ(run.Status, ExitSuccess);
    EXPECT_EQ(run.Out, "  bank\n* wifi\n  memorable\n");
    EXPECT_EQ(run.Err, "");
    WriteFile("Korimbo.ini", "");
    EXPECT_EQ(RunCliWith({"--list-profiles"}).Out, "") << "a fresh file has no profiles";
}

TEST_F(CliProfiles, AProfileGivesItsValuesAndOtherOptionsReplaceSingleOnes)
{
    WriteFile("Korimbo.ini", ThreeProfiles);
    struct TCase {
        std::vector<std::string> Arguments;
        std::size_t Length;
        bool SpaceAllowed;
    };
    // An option changes its own setting and leaves the rest of the profile: '-l 5' replaces bank's
    // 16 but its UseSpace=0 still holds, while '--space' brings the space back at length 16.
    const TCase cases[] = {
        {{"-n", "20"}, 63, true},                            // the one in use
        {{"--profile=BANK", "-n", "20"}, 16, false},         // names in any case
        {{"--profile", "bank", "-n", "20", "-l", "5"}, 5, false},
        {{"--profile=bank", "-n", "20", "--space"}, 16, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments[1]);
        const TRunResult run = RunCliWith(c.Arguments);
        ASSERT_EQ(run.Status, ExitSuccess) << run.Err;
        const std::vector<std::string> lines = Lines(run.Out);
        ASSERT_EQ(lines.size(), 20u);
        bool anySpace = false;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), c.Length);
            anySpace = anySpace || line.find(' ') != std::string::npos;
        }
        // Nothing is required where a space is allowed, since twenty random passwords need not
        // contain one. Only a space that bank forbids is a failure.
        if (!c.SpaceAllowed) {
            EXPECT_FALSE(anySpace);
        }
    }
    const TRunResult json = RunCliWith({"--profile=memorable", "--json"});
    EXPECT_NE(json.Out.find(",\"profile\":\"memorable\""), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find(",\"case\":\"title\""), std::string::npos) << json.Out;
}

TEST_F(CliProfiles, RefusalsAndWarningsNameTheProfile)
{
    WriteFile("Korimbo.ini", ThreeProfiles + "[Profile broken]\nPasswordLength=sixteen\nTargetPasswordByLength=1\n");
    struct TCase {
        std::vector<std::string> Arguments;
        int Status;
        std::string Err;
    };
    const std::string names = "The profiles are: bank, wifi, memorable, broken";
    // The runs share one file and the order matters: the first three messages list all profiles,
    // so the saves that succeed, 'long' and 'none', come last, or their names would appear in
    // those lists.
    const TCase cases[] = {
        {{"--profile=nope"}, ExitUsage, "korimbo-cli: no profile 'nope' in " + Ini + ". " + names + "\n"},
        {{"--export-profile=nope"}, ExitUsage, "korimbo-cli: no profile 'nope' in " + Ini + ". " + names + "\n"},
        {{"--delete-profile=nope"}, ExitUsage, "korimbo-cli: no profile 'nope' in " + Ini + ". " + names + "\n"},
        {{"--profile=broken"}, ExitSuccess,
         "korimbo-cli: PasswordLength in profile 'broken' of " + Ini + " is not a number; using 8\n"},
        {{"--save-profile=bank"}, ExitUsage,
         "korimbo-cli: profile 'bank' is already in " + Ini + "; '--force' replaces it\n"},
        {{"--save-profile=a]b"}, ExitUsage, "korimbo-cli: cannot save profile 'a]b': A profile name cannot hold ']'.\n"},
        {{"--save-profile= x"}, ExitUsage,
         "korimbo-cli: cannot save profile ' x': A profile name cannot begin or end with a space.\n"},
        {{"--save-profile="}, ExitUsage,
         "korimbo-cli: option '--save-profile' needs a profile name\nUsage: korimbo-cli [OPTION]...\n"
         "Try 'korimbo-cli --help' for more information.\n"},
        {{"--list-profiles", "--delete-profile=bank"}, ExitUsage,
         "korimbo-cli: option '--delete-profile' is a second command on the profiles: give one a run\n"
         "Usage: korimbo-cli [OPTION]...\nTry 'korimbo-cli --help' for more information.\n"},
        {{"--import-profile=missing.ini"}, ExitUsage,
         "korimbo-cli: cannot import missing.ini: it cannot be read\n"},
        // Saved as given, but what Generate would refuse is said at once.
        {{"--save-profile=long", "--pattern=" + std::string(1247, 'd')}, ExitSuccess,
         "korimbo-cli: no password can be made by profile 'long'. The pattern cannot be used: a pattern of more "
         "than 1,246 characters.\n"},
        {{"--save-profile=none", "--no-upper", "--no-lower", "--no-digits", "--no-punctuation", "--no-space"},
         ExitSuccess,
         "korimbo-cli: no password can be made by profile 'none'. Please select one or more chacter sets from which "
         "passwords should be generated\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TRunResult run = RunCliWith(c.Arguments);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(run.Err, c.Err);
    }
}

TEST_F(CliProfiles, SaveStoresTheSettingsTheRunWouldUseAndGeneratesNothing)
{
    WriteFile("Korimbo.ini", ThreeProfiles);
    // Only digits stay selected. What the options do not mention comes from wifi, which is in use:
    // its 63 gives way to 6, its ExcludeLookAlike stays.
    TRunResult run = RunCliWith({"--save-profile=pin", "--length=6", "--no-upper", "--no-lower", "--no-punctuation", "--no-space"});
    EXPECT_EQ(run.Status, ExitSuccess) << run.Err;
    EXPECT_EQ(run.Out, "");
    TKorimboIniFile file(KorimboIniFileName);
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "wifi") << "saving does not change the profile in use";
    TKorimboSettings pin;
    ASSERT_TRUE(file.ReadGenerationSettings("pin", pin));
    EXPECT_EQ(pin.PasswordLength, 6);
    EXPECT_FALSE(pin.UseUppercase || pin.UseLowercase || pin.UsePunctuation || pin.UseSpace);
    EXPECT_TRUE(pin.ExcludeLookAlike) << "from the profile in use, as the run would have it";
    run = RunCliWith({"--profile=pin"});
    EXPECT_EQ(run.Out.size(), 7u) << run.Out;

    // 'PIN' names the existing pin, as case does not count, so '--force' replaces that section:
    // the name list below keeps the spelling 'pin' and gains no fifth entry.
    run = RunCliWith({"--save-profile=PIN", "--force", "--profile=pin", "--length=8"});
    EXPECT_EQ(run.Status, ExitSuccess) << run.Err;
    file.ReadGenerationSettings("pin", pin);
    EXPECT_EQ(pin.PasswordLength, 8);
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"bank", "wifi", "memorable", "pin"}));

    run = RunCliWith({"--delete-profile=wifi"});
    EXPECT_EQ(run.Status, ExitSuccess) << run.Err;
    // With no profile in use after the deletion, the length expected next is the 9 of [Generate],
    // not wifi's 63.
    file.ReadSettings();
    EXPECT_EQ(file.ActiveProfile(), "") << "the profile in use was deleted";
    EXPECT_EQ(file.PasswordLength, 9);
    EXPECT_EQ(file.ProfileNames(), (std::vector<std::string>{"bank", "memorable", "pin"}));
}

TEST_F(CliProfiles, AnExportImportedIntoAnEmptyFileGivesEqualSettings)
{
    WriteFile("Korimbo.ini", ThreeProfiles);
    // Asked for as 'Bank' but headed '[Profile bank]': the export carries the stored spelling,
    // which the import then reports.
    const TRunResult exported = RunCliWith({"--export-profile=Bank"});
    ASSERT_EQ(exported.Status, ExitSuccess) << exported.Err;
    EXPECT_TRUE(exported.Out.starts_with("[Profile bank]\nUseUppercase=1\n")) << exported.Out;
    WriteFile("bank.ini", exported.Out);

    std::filesystem::create_directory("other");
    const TRunResult imported = RunCliWith({"--settings=other/Korimbo.ini", "--import-profile=bank.ini"});
    // A named settings file must exist: the import goes into the usual one.
    EXPECT_EQ(imported.Status, ExitUsage);
    // From here Korimbo.ini means the one in 'other', which does not exist until the first import
    // creates it; the source file is now '../Korimbo.ini'.
    std::filesystem::current_path("other");
    TRunResult run = RunCliWith({"--import-profile=../bank.ini"});
    ASSERT_EQ(run.Status, ExitSuccess) << run.Err;
    EXPECT_EQ(run.Out, "added 'bank'\n");
    run = RunCliWith({"--import-profile=../bank.ini"});
    EXPECT_EQ(run.Out, "skipped 'bank': " + Ini + " has a profile 'bank' ('--force' replaces it)\n");

    TKorimboIniFile original("../Korimbo.ini");
    TKorimboIniFile copy(KorimboIniFileName);
    TKorimboSettings a = DefaultSettings();
    TKorimboSettings b = DefaultSettings();
    ASSERT_TRUE(original.ReadGenerationSettings("bank", a));
    ASSERT_TRUE(copy.ReadGenerationSettings("bank", b));
    EXPECT_EQ(DifferingSettings(a, b), std::vector<std::string_view>{});
    std::filesystem::current_path("..");
}

TEST_F(CliProfiles, ImportRefusesWhatHoldsNoProfileAndSaysWhatItSkipped)
{
    // The length of 23 is 12 for the header line, 8 for 'Words=3' with its break and 3 zero bytes.
    // Without it the string would end at the first zero and the file would hold no binary data.
    WriteFile("binary.ini", std::string("[Profile x]\nWords=3\n\0\0\0", 23));
    WriteFile("plain.ini", "[Generate]\nWords=3\n");
    WriteFile("text.txt", "just some text\n");
    WriteFile("large.ini", "[Profile big]\n" + std::string(1024 * 1024, ';'));
    // The second space in '[Profile  edge]' belongs to the name, which makes it invalid; '[profile
    // OK]' repeats 'ok' because case is ignored in both the keyword and the name.
    WriteFile("mixed.ini", "[Profile ok]\nWords=3\n[Profile  edge]\nWords=4\n[profile OK]\nWords=5\n");
    struct TCase {
        std::string File;
        std::string Err;
    };
    const TCase cases[] = {
        {"binary.ini", "it is not a settings file, with [sections] of text"},
        {"text.txt", "it is not a settings file, with [sections] of text"},
        {"plain.ini", "it holds no profile, no section [Profile NAME]"},
        {"large.ini", "it is larger than 1 MiB, too large for a file of profiles"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const TRunResult run = RunCliWith({"--import-profile=" + c.File});
        EXPECT_EQ(run.Status, ExitUsage);
        EXPECT_EQ(run.Err, "korimbo-cli: cannot import " + c.File + ": " + c.Err + "\n");
    }
    // Must stay ahead of the import of mixed.ini, which succeeds and writes the file.
    EXPECT_FALSE(std::filesystem::exists("Korimbo.ini")) << "nothing was written";
    const TRunResult run = RunCliWith({"--import-profile=mixed.ini"});
    EXPECT_EQ(run.Status, ExitSuccess) << run.Err;
    // A skipped section does not spoil the import: the status is success and the report follows
    // the order of the sections.
    EXPECT_EQ(run.Out, "added 'ok'\n"
                       "skipped '[Profile  edge]': A profile name cannot begin or end with a space.\n"
                       "skipped '[profile OK]': a second section of the same name, which is not read\n");
}

TEST_F(CliProfiles, NamesTypedInAUtf8TerminalAreTheWindowsLatin1Names)
{
    // The window writes "café" as the single byte E9.
    WriteFile("Korimbo.ini", "[Profile caf\xE9]\nPasswordLength=12\nTargetPasswordByLength=1\n");
    const TCliTextEncoding utf8 = TCliTextEncoding::Utf8;
    EXPECT_EQ(RunCliWith({"--list-profiles"}, utf8).Out, "  caf\xC3\xA9\n");
    const TRunResult run = RunCliWith({"--profile=caf\xC3\xA9"}, utf8);
    EXPECT_EQ(run.Status, ExitSuccess) << run.Err;
    EXPECT_EQ(run.Out.size(), 13u);
    EXPECT_EQ(RunCliWith({"--save-profile=caf\xE2\x82\xAC"}, utf8).Err,
              "korimbo-cli: the character '\xE2\x82\xAC' of the profile option cannot be in a profile name: only the "
              "Latin-1 characters can be used\n");
    // The refused name goes to Latin-1 and back, and the name stored in the file as E9 is shown as
    // C3 A9, so both names in the message are UTF-8.
    EXPECT_EQ(RunCliWith({"--profile=n\xC3\xB6pe"}, utf8).Err,
              "korimbo-cli: no profile 'n\xC3\xB6pe' in " + Ini + ". The profiles are: caf\xC3\xA9\n");
}

} // namespace
