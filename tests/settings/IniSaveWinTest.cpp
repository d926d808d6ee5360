/*
 * Saves INI files through TIniFile on Windows and checks what each save leaves on disk: the bytes
 * of the file, its attributes and the names in the directory. The tests set a value in memory,
 * then either call UpdateFile or pass the object to ExpectFailedSave when the target cannot be
 * written. Some go on to save again with the same object, since a failed save must not lose the
 * change. Names are relative, so everything depends on the working directory. Where the file
 * system cannot make links or keep an attribute, a test skips or leaves out that case.
 */
#include "FailedSave.h"

#include <windows.h>

#include <chrono>

namespace {

using IniSaveWin = TempDirectoryTest;

TEST_F(IniSaveWin, NamesWithBackslashesAndTheirDirectories)
{
    std::filesystem::create_directory("sub");
    TIniFile ini(".\\sub\\test.ini");
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("sub/test.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(Listing("sub"), std::set<std::string>{"test.ini"});
    EXPECT_EQ(Listing("."), std::set<std::string>{"sub"});

    TIniFile missing("absent\\test.ini");
    missing.WriteString("S", "k", "v");
    // A missing directory is not created by the save. The same object is saved again once the
    // directory is there, and still holds v.
    ExpectFailedSave(missing, ".", "absent/test.ini", "");
    std::filesystem::create_directory("absent");
    missing.UpdateFile();
    EXPECT_EQ(missing.ReadString("S", "k", ""), "v");
}

TEST_F(IniSaveWin, PathThatIsADirectory)
{
    std::filesystem::create_directory("test.ini");
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "v");
    ExpectFailedSave(ini, ".", "", "");
    EXPECT_TRUE(std::filesystem::is_directory("test.ini"));
}

TEST_F(IniSaveWin, FileHeldOpenWithoutSharingIsNotOverwritten)
{
    const std::string old = "[S]\r\nk=old\r\n";
    WriteFile("test.ini", old);
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "new");
    {
        // Share mode 0 shuts out every other open of the file for reading, writing or deleting
        // until the handle is closed. The old contents can therefore be compared only after
        // CloseHandle.
        const HANDLE held = CreateFileA("test.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ExpectFailedSave(ini, ".", "", "");
        CloseHandle(held);
    }
    EXPECT_EQ(ReadFile("test.ini"), old);
    // The value set before the failed save is still pending, so this second try writes it without
    // another WriteString.
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"), "[S]\r\nk=new\r\n");
}

TEST_F(IniSaveWin, ReadOnlyFileIsNotReplaced)
{
    const std::string old = "[S]\r\nk=old\r\n";
    WriteFile("test.ini", old);
    ASSERT_TRUE(SetFileAttributesA("test.ini", FILE_ATTRIBUTE_READONLY));
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "new");
    ExpectFailedSave(ini, ".", "test.ini", old);
    // Windows can refuse to delete a read-only file, so the attribute is taken off again before
    // the test ends.
    ASSERT_TRUE(SetFileAttributesA("test.ini", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(IniSaveWin, ExistingFileKeepsItsHiddenAttribute)
{
    WriteFile("test.ini", "[S]\r\nk=old\r\n");
    // The attribute is read back because a successful call does not prove that the file system
    // stored it.
    if (!SetFileAttributesA("test.ini", FILE_ATTRIBUTE_HIDDEN)
        || (GetFileAttributesA("test.ini") & FILE_ATTRIBUTE_HIDDEN) == 0)
        GTEST_SKIP() << "this file system keeps no hidden attribute";
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "new");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"), "[S]\r\nk=new\r\n");
    EXPECT_NE(GetFileAttributesA("test.ini") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Moves the write time two minutes into the past, enough for a temporary to count as left over;
// the one named Recent keeps its fresh time and has to stay.
void MakeOld(const char* name)
{
    std::filesystem::last_write_time(name, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
}

TEST_F(IniSaveWin, StaleTemporariesOfASaveAreRemovedAndNothingElse)
{
    WriteFile("test.ini", "[S]\r\n");
    // The ending after "saving-" has six characters here. TooLong has seven and Short five, so
    // these two stay although they are just as old.
    const char* const removed = ".test.ini.saving-Stale1";
    WriteFile(removed, "left by a killed save");
    MakeOld(removed);

    // Each of these differs from the stale one in one respect.
    WriteFile(".test.ini.saving-Recent", "a save under way");
    const char* const held = ".test.ini.saving-OpenNw";
    WriteFile(held, "a save under way");
    MakeOld(held);
    // Opened with share mode 0 and kept open across UpdateFile, as a save still running in another
    // process would hold its file.
    const HANDLE open = CreateFileA(held, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    WriteFile("kept-by-a-link", "another name for it");
    // With an error code the call does not throw where hard links are unsupported; the case then
    // drops out and the rest of the test still runs.
    std::error_code noLinks;
    std::filesystem::create_hard_link("kept-by-a-link", ".test.ini.saving-Linked", noLinks);
    if (!noLinks)
        MakeOld(".test.ini.saving-Linked");
    std::filesystem::create_directory(".test.ini.saving-Direct");
    for (const char* name : {".test.ini.saving-TooLong", ".test.ini.saving-Short", ".test.ini.backup",
                             ".other.ini.saving-Other1"}) {
        WriteFile(name, "not one of ours");
        MakeOld(name);
    }
    // Listed after all files are made and before the save, so the expected set fits whether or not
    // the hard link could be created. It holds test.ini already, so a save that left its own
    // temporary behind would add a name and fail the comparison.
    std::set<std::string> kept = Listing(".");
    kept.erase(removed);

    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    CloseHandle(open);
    EXPECT_EQ(Listing("."), kept);
    EXPECT_EQ(ReadFile("test.ini"), "[S]\r\nk=v\r\n");
}

// GetFileAttributesA describes the link itself, not its target, so a dangling link is found too.
// The failure value has every bit set and must be ruled out first, or a missing name would pass
// for a link.
bool IsLinkNamed(const char* name)
{
    const DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A symbolic link, or false where links cannot be made: without the
// privilege or developer mode, and under Wine, whose CreateSymbolicLink
// reports success and makes nothing.
bool MakeLink(const char* link, const char* target, bool directory = false)
{
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkA(link, target, (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | unprivileged) != 0 &&
           IsLinkNamed(link);
}

TEST_F(IniSaveWin, TheUsersOwnLinkToTheUsersOwnFileIsWrittenThroughAndStaysALink)
{
    std::filesystem::create_directory("dotfiles");
    WriteFile("dotfiles/test.ini", "[S]\r\nk=old\r\n");
    if (!MakeLink("test.ini", "dotfiles\\test.ini"))
        GTEST_SKIP() << "symbolic links cannot be made here";
    TIniFile ini("test.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
    ini.WriteString("S", "k", "new");
    ini.UpdateFile();
    EXPECT_TRUE(IsLinkNamed("test.ini")) << "the link was replaced by a file";
    EXPECT_EQ(ReadFile("dotfiles/test.ini"), "[S]\r\nk=new\r\n");
    // Both directories are listed because a temporary could be left next to the link or next to
    // its target.
    EXPECT_EQ(Listing("dotfiles"), std::set<std::string>{"test.ini"});
    EXPECT_EQ(Listing("."), (std::set<std::string>{"dotfiles", "test.ini"}));
}

TEST_F(IniSaveWin, ALinkThatLeadsNowhereOrToADirectoryIsRefusedAndLeftAsItIs)
{
    if (!MakeLink("test.ini", "elsewhere\\made.ini"))
        GTEST_SKIP() << "symbolic links cannot be made here";
    // The directory is made but made.ini is not, so the link still dangles. Opening it with leave
    // to create would now succeed and make the file, which is what the listing below rules out.
    std::filesystem::create_directory("elsewhere");
    TIniFile dangling("test.ini");
    dangling.WriteString("S", "k", "v");
    ExpectFailedSave(dangling, ".", "", "");
    EXPECT_TRUE(IsLinkNamed("test.ini"));
    EXPECT_EQ(Listing("elsewhere"), std::set<std::string>{}) << "a file was made through the link";

    std::filesystem::create_directory("folder");
    // An assertion and not a skip: the first link has already shown that links can be made here.
    ASSERT_TRUE(MakeLink("dir.ini", "folder", true));
    TIniFile directory("dir.ini");
    directory.WriteString("S", "k", "v");
    ExpectFailedSave(directory, ".", "", "");
    EXPECT_TRUE(IsLinkNamed("dir.ini"));
    EXPECT_EQ(Listing("folder"), std::set<std::string>{});
}

} // namespace
