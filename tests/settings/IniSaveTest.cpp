/*
 * Checks what a save does to the file system on POSIX: which file it replaces through links, which
 * modes and owners it respects, and what is left when it fails or is killed. Most failures go
 * through ExpectFailedSave, which compares the directory listing before and after, and the old
 * content where it is given. Child processes do the saves that need another user or that are to be
 * killed. Root is not bound by permission bits, so some tests skip or take another route depending
 * on the effective user.
 */
#include "FailedSave.h"
#include "ScratchMount.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using IniSave = TempDirectoryTest;

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The file type is masked off, so the result can be compared with plain octal modes.
    return status.st_mode & 07777;
}

TEST_F(IniSave, SymbolicLinkStaysALinkToTheReplacedFile)
{
    std::filesystem::create_directory("real");
    WriteFile("real/settings.ini", "[S]\nk=old\n");
    std::filesystem::create_symlink("real/settings.ini", "test.ini");
    // A link to a link, relative to its own directory.
    std::filesystem::create_directory("links");
    // The target is read from the directory that holds the link, so "../test.ini" leads from links
    // to the link above it, and that one leads on to real/settings.ini.
    std::filesystem::create_symlink("../test.ini", "links/test.ini");

    TIniFile ini("links/test.ini");
    ini.WriteString("S", "k", "new");
    ini.UpdateFile();

    EXPECT_TRUE(std::filesystem::is_symlink("links/test.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink("test.ini"));
    EXPECT_EQ(ReadFile("real/settings.ini"), "[S]\nk=new\n");
    // The listing shows that the save left no temporary file beside the file it replaced.
    EXPECT_EQ(Listing("real"), std::set<std::string>{"settings.ini"});

    // A link whose file is not there makes no file where it points: whoever
    // made the link chose that place.
    std::filesystem::create_symlink("real/later.ini", "dangling.ini");
    TIniFile later("dangling.ini");
    later.WriteString("S", "k", "v");
    ExpectFailedSave(later, "real", "", "");
    EXPECT_TRUE(std::filesystem::is_symlink("dangling.ini"));
    EXPECT_FALSE(std::filesystem::exists("real/later.ini"));
}

// Two users other than root, for links one of them plants for the other.
constexpr uid_t Planter = 4242;
// Plain numbers do for the system calls, so no accounts with these ids need to exist. The helpers
// below use each id as the group as well.
constexpr uid_t Victim = 4243;

// Saves `name` in a child process that runs as `user` (root stays root):
// true when the save went through.
bool SavedAs(uid_t user, const std::string& name)
{
    // Giving up root with setresuid cannot be undone, so it happens in a child and the test itself
    // stays root. The exit status carries the result: 0 for saved, 1 for a refused save, 2 when
    // the change of user failed.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups first and the user id last, because a process that is no
        // longer root may not change its groups.
        if (user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0))
            ::_exit(2);
        TIniFile ini(name);
        ini.WriteString("S", "k", "new");
        try {
            ini.UpdateFile();
        } catch (const EIniFileWriteError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // Status 2 has to be told apart from a refused save. Otherwise a failed change of user would
    // pass for the refusal that most of the cases expect.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become user " << user;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MakeFileOf(const char* name, uid_t owner, mode_t mode)
{
    TempDirectoryTest::WriteFile(name, "[S]\nk=old\n");
    ASSERT_EQ(::chown(name, owner, owner), 0) << name;
    // Set by chmod, because the mode of a newly made file depends on the umask.
    ASSERT_EQ(::chmod(name, mode), 0) << name;
}

void MakeLinkOf(const char* target, const char* name, uid_t owner)
{
    std::filesystem::create_symlink(target, name);
    // lchown changes the owner of the link itself. chown would follow the link and give away the
    // file it leads to.
    ASSERT_EQ(::lchown(name, owner, owner), 0) << name;
}

TEST_F(IniSave, LinksAreFollowedOnlyByTheirOwnerIntoTheOwnersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of two users need root to make them and to run as either user";
    // The child runs as another user and must be able to pass through the test directory.
    ASSERT_EQ(::chmod(".", 0755), 0);
    // A shared directory as /tmp is: sticky, anyone may write.
    std::filesystem::create_directory("shared");
    ASSERT_EQ(::chmod("shared", 01777), 0);
    std::filesystem::create_directory("victim");
    // Victim must own this directory, because a save that is allowed needs to make files in it.
    ASSERT_EQ(::chown("victim", Victim, Victim), 0);
    MakeFileOf("victim/private", Victim, 0600);
    MakeFileOf("victim/dotfile.ini", Victim, 0600);
    // Writable by anyone, so that only the owner check can keep it.
    MakeFileOf("root-owned", 0, 0666);

    MakeLinkOf("../victim/private", "shared/Korimbo.ini", Planter);
    MakeLinkOf("../victim/dotfile.ini", "shared/own.ini", Victim);
    MakeLinkOf("private", "victim/planted.ini", Planter);
    MakeLinkOf("../root-owned", "victim/to-root.ini", Victim);
    MakeLinkOf("gone.ini", "victim/dangling.ini", Victim);
    MakeLinkOf("root-owned", "root-link.ini", 0);
    MakeLinkOf("root-owned", "planted-for-root.ini", Planter);

    // A save goes through when the link and the file it leads to both belong to the user who
    // saves. The refused cases each break one part of that: a link of another user, a file of
    // another user, or no file at all.
    const struct {
        const char* name;
        uid_t user;
        const char* file; // where the link leads
        bool saved;
    } cases[] = {
        {"shared/Korimbo.ini", Victim, "victim/private", false}, // planted in a sticky directory
        {"victim/planted.ini", Victim, "victim/private", false}, // planted in the user's own directory
        {"victim/to-root.ini", Victim, "root-owned", false},     // the user's link, someone else's file
        {"victim/dangling.ini", Victim, "victim/gone.ini", false},
        {"planted-for-root.ini", 0, "root-owned", false},
        {"shared/own.ini", Victim, "victim/dotfile.ini", true}, // the user's own dotfile link
        {"root-link.ini", 0, "root-owned", true},
    };
    // The order of the cases counts. root-owned must still hold the old text while the refused
    // cases look at it, so the case that does save it comes last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = std::filesystem::read_symlink(c.name).string();
        EXPECT_EQ(SavedAs(c.user, c.name), c.saved);
        // The link must lead to the same place as before, whether the save went through or not.
        EXPECT_EQ(std::filesystem::read_symlink(c.name).string(), before);
        if (std::filesystem::exists(c.file)) {
            EXPECT_EQ(ReadFile(c.file), c.saved ? "[S]\nk=new\n" : "[S]\nk=old\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists("victim/gone.ini"));
    // The exact listings show that no temporary file stays behind, neither beside the links nor
    // beside the files.
    EXPECT_EQ(Listing("shared"), (std::set<std::string>{"Korimbo.ini", "own.ini"}));
    EXPECT_EQ(Listing("victim"), (std::set<std::string>{"private", "dotfile.ini", "planted.ini", "to-root.ini",
                                                         "dangling.ini"}));
}

TEST_F(IniSave, ExistingFileKeepsItsPermissionsAndNewFileFollowsTheUmask)
{
    WriteFile("kept.ini", "[S]\n");
    ASSERT_EQ(::chmod("kept.ini", 0640), 0);
    TIniFile kept("kept.ini");
    kept.WriteString("S", "k", "v");
    kept.UpdateFile();
    EXPECT_EQ(ModeOf("kept.ini"), 0640u);

    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask belongs to
    // the whole process, so it is put back before the check.
    const mode_t previous = ::umask(027);
    TIniFile created("created.ini");
    created.WriteString("S", "k", "v");
    created.UpdateFile();
    ::umask(previous);
    EXPECT_EQ(ModeOf("created.ini"), 0640u);
}

TEST_F(IniSave, PathThatIsADirectory)
{
    std::filesystem::create_directory("test.ini");
    WriteFile("test.ini/inside", "x");
    TIniFile ini("./test.ini");
    ini.WriteString("S", "k", "v");
    // There is no old file content to compare. The checks below look at the directory and the file
    // in it instead.
    ExpectFailedSave(ini, ".", "", "");
    EXPECT_TRUE(std::filesystem::is_directory("test.ini"));
    EXPECT_EQ(ReadFile("test.ini/inside"), "x");
}

TEST_F(IniSave, LinksThatLeadNowhere)
{
    // Each link leads to the other, so following them never reaches a file and has to end in an
    // error.
    std::filesystem::create_symlink("loop-b.ini", "loop-a.ini");
    std::filesystem::create_symlink("loop-a.ini", "loop-b.ini");
    TIniFile loop("loop-a.ini");
    loop.WriteString("S", "k", "v");
    ExpectFailedSave(loop, ".", "", "");

    std::filesystem::create_directory("dir");
    std::filesystem::create_symlink("dir", "to-dir.ini");
    TIniFile toDirectory("to-dir.ini");
    toDirectory.WriteString("S", "k", "v");
    ExpectFailedSave(toDirectory, ".", "", "");
    EXPECT_TRUE(std::filesystem::is_empty("dir"));
}

TEST_F(IniSave, DirectoryThatDoesNotExistAndLaterDoes)
{
    // The same object is used for both saves, which is what shows that a failed save keeps its
    // writes.
    TIniFile ini("sub/test.ini");
    ini.WriteString("S", "k", "v");
    ExpectFailedSave(ini, ".", "", "");
    // The writes were kept, so saving again once the cause is gone works.
    std::filesystem::create_directory("sub");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("sub/test.ini"), "[S]\nk=v\n");
}

TEST_F(IniSave, FileThatCannotBeReadIsNotOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteFile("test.ini", "[S]\nsecret=kept\n");
    // Mode 0200 allows writing but not reading. The save cannot learn the old lines, and going
    // ahead would lose them.
    ASSERT_EQ(::chmod("test.ini", 0200), 0);
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "v");
    ExpectFailedSave(ini, ".", "", "");
    ASSERT_EQ(::chmod("test.ini", 0600), 0);
    EXPECT_EQ(ReadFile("test.ini"), "[S]\nsecret=kept\n");
}

TEST_F(IniSave, ReadOnlyDirectory)
{
    const std::string old = "[S]\nk=old\n";
    // The file itself is writable here, but the directory takes no new names, so no temporary file
    // can be put beside it. Root would pass the mode bits and needs a read-only mount instead.
    if (::geteuid() != 0) {
        std::filesystem::create_directory("ro");
        WriteFile("ro/test.ini", old);
        ASSERT_EQ(::chmod("ro", 0555), 0);
        TIniFile ini("ro/test.ini");
        ini.WriteString("S", "k", "new");
        ExpectFailedSave(ini, "ro", "ro/test.ini", old);
        return;
    }
    TScratchMount mount("ro", "size=64k,mode=0755");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    WriteFile("ro/test.ini", old);
    // The file has to be written first, as the mount takes no more changes after this.
    ASSERT_TRUE(mount.Remount(MS_RDONLY, "size=64k,mode=0755"));
    TIniFile ini("ro/test.ini");
    ini.WriteString("S", "k", "new");
    ExpectFailedSave(ini, "ro", "ro/test.ini", old);
}

TEST_F(IniSave, FullDisk)
{
    TScratchMount mount("full", "size=16k,mode=0755");
    if (!mount.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string old = "[S]\nk=old\n";
    WriteFile("full/test.ini", old);
    // Fill what is left of the file system.
    {
        std::ofstream filler("full/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // 64 blocks of 4096 bytes are 256 KiB, far more than the 16 KiB mount holds, so the loop
        // normally ends at the first failed write. The flush makes that failure show at once.
        for (int i = 0; i < 64 && filler.good(); ++i)
            filler << block << std::flush;
    }
    TIniFile ini("full/test.ini");
    ini.WriteString("S", "k", std::string(8192, 'n'));
    ExpectFailedSave(ini, "full", "full/test.ini", old);
}

// A file size limit makes the write itself fail part-way, as a full disk
// would, and needs no privileges.
TEST_F(IniSave, WriteThatStopsHalfWay)
{
    const std::string old = "[S]\nk=old\n";
    WriteFile("test.ini", old);
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", std::string(4096, 'n'));

    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error the save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // The soft limit alone is lowered, so it can be raised again without privileges. The value of
    // 4096 bytes cannot fit in 1024.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The steps of ExpectFailedSave are spelled out here so that the checks can wait until the
    // limit is lifted. The limit holds for the whole process, including test output that goes to a
    // file.
    const auto before = Listing(".");
    bool failed = false;
    try {
        ini.UpdateFile();
    } catch (const EIniFileWriteError& error) {
        failed = std::string(error.what()) == "Unable to write to test.ini";
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadFile("test.ini"), old);
    EXPECT_EQ(Listing("."), before);
}

TEST_F(IniSave, ReadOnlyFileIsNotReplaced)
{
    // Root passes every permission test: the mode bits decide, as the
    // read-only attribute does on Windows.
    const std::string old = "[S]\nk=old\n";
    WriteFile("test.ini", old);
    ASSERT_EQ(::chmod("test.ini", 0444), 0);
    std::filesystem::create_symlink("test.ini", "link.ini");
    // The refusal must hold for the file's own name and for a link to it, where the mode that
    // counts is that of the file and not of the link.
    for (const char* name : {"test.ini", "link.ini"}) {
        SCOPED_TRACE(name);
        TIniFile ini(name);
        ini.WriteString("S", "k", "new");
        ExpectFailedSave(ini, ".", "test.ini", old);
        EXPECT_EQ(ModeOf("test.ini"), 0444u);
    }
    // Writable again, it is saved as usual.
    ASSERT_EQ(::chmod("test.ini", 0644), 0);
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "new");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=new\n");
}

void MakeOld(const char* name)
{
    // Both the access and the modification time go two minutes back. With flags of 0 the call
    // follows a symbolic link, so given one it would age the file behind it.
    const struct timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, 0), 0) << name;
}

TEST_F(IniSave, StaleTemporariesOfASaveAreRemovedAndNothingElse)
{
    WriteFile("test.ini", "[S]\n");
    // A temporary is named after its settings file with six more characters, here "Stale1". This
    // one is old, unlocked, a plain file with one name, and made by the user who saves.
    const char* const removed = ".test.ini.saving-Stale1";
    WriteFile(removed, "left by a killed save");
    MakeOld(removed);

    // Each of these differs from the stale one in one respect.
    const char* const recent = ".test.ini.saving-Recent";
    WriteFile(recent, "a save under way, not yet locked");
    const char* const locked = ".test.ini.saving-Locked";
    WriteFile(locked, "a save under way");
    MakeOld(locked);
    const int lockedFd = ::open(locked, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lockedFd, 0);
    // The lock belongs to this open file, so it also stands against another open of the same file
    // within this process, as the save would make.
    ASSERT_EQ(::flock(lockedFd, LOCK_EX), 0);
    WriteFile("kept-by-a-link", "another name for it");
    const char* const linked = ".test.ini.saving-Linked";
    // The hard link gives the file a second name, so removing this one would take away a name
    // somebody may have wanted.
    std::filesystem::create_hard_link("kept-by-a-link", linked);
    MakeOld(linked);
    WriteFile("victim", "what a link leads to");
    MakeOld("victim");
    std::filesystem::create_symlink("victim", ".test.ini.saving-Symlnk");
    std::filesystem::create_directory(".test.ini.saving-Direct");
    MakeOld(".test.ini.saving-Direct");
    // In turn the ending has seven characters, has five, holds an underscore, is of another kind,
    // or belongs to another settings file. They are aged, so that the name alone can keep them.
    for (const char* name : {".test.ini.saving-TooLong", ".test.ini.saving-Short", ".test.ini.saving-Odd_ch",
                             ".test.ini.backup", ".other.ini.saving-Other1"}) {
        WriteFile(name, "not one of ours");
        MakeOld(name);
    }
    // The expected listing is taken before the save: everything that is there now except the stale
    // file.
    std::set<std::string> kept = Listing(".");
    kept.erase(removed);
    // Giving a file to another user takes root, so this case is added just then.
    if (::geteuid() == 0) {
        const char* const foreign = ".test.ini.saving-Foreig";
        WriteFile(foreign, "another user's");
        MakeOld(foreign);
        ASSERT_EQ(::chown(foreign, 65534, 65534), 0);
        kept.insert(foreign);
    }

    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    ::close(lockedFd);
    EXPECT_EQ(Listing("."), kept);
    EXPECT_EQ(ReadFile("victim"), "what a link leads to");
    EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=v\n");
}

TEST_F(IniSave, SavesKilledAtAnyMomentLeaveAWholeFileAndNoTemporaryForLong)
{
    const std::string first = "[S]\nk=first\nend=1\n";
    WriteFile("test.ini", first);
    // The fixed seed repeats the same waits in every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(16);
    int leftBehind = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round) {
                TIniFile ini("test.ini");
                // The length runs from 0 to 4999, so successive saves differ in size and a mixture
                // of two would show.
                ini.WriteString("S", "k", std::string(static_cast<std::size_t>(round % 5000), 'v'));
                try {
                    // A save that fails ends the child with a normal exit, which the WIFSIGNALED
                    // check in the parent tells from the kill.
                    ini.UpdateFile();
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saves failed";
        const std::string now = ReadFile("test.ini");
        // Every whole file begins with the section and the key and ends with the untouched last
        // line, so a file cut short fails one of the two tests.
        ASSERT_TRUE(now.starts_with("[S]\nk=") && now.ends_with("\nend=1\n")) << "a partial file";
        for (const std::string& name : Listing("."))
            if (name != "test.ini") {
                ++leftBehind;
                // Aged, the file counts as stale rather than as a save under way, so a later save
                // may remove it at once. One that outlives the next child is counted again.
                MakeOld(name.c_str());
            }
    }
    // A temporary can be left only in the moment between its naming and its
    // rename (or at any moment where files cannot be made without a name);
    // the next save removes it.
    std::cout << "temporaries left by 200 killed saves: " << leftBehind << "\n";
    // One undisturbed save must clear what the last kill left behind.
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "last");
    ini.UpdateFile();
    EXPECT_EQ(Listing("."), std::set<std::string>{"test.ini"});
}

} // namespace
