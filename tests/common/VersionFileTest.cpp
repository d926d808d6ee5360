// What the version operations promise on every platform, whatever form the
// version block takes in the program file.
#include "VelGeneral.h"
#include "VersionBlock.h"
#include "VersionChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The path of the running test program: asked of Windows by passing a null module, or found on
// Linux by resolving the link /proc/self/exe.
std::string OwnProgramPath()
{
#ifdef _WIN32
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // Uses the returned length, so the unused rest of the buffer stays out of the string.
    return std::string(path, length);
#else
    return std::filesystem::canonical("/proc/self/exe").string();
#endif
}

TEST(VersionFile, OwnFileCarriesTheProjectVersion)
{
    int major = -1, minor = -1, release = -1, build = -1;
    // An empty file name stands for the running program itself. The outputs start at -1, which is
    // no valid part of a version, so a part left unset shows up.
    ASSERT_TRUE(GetFileVersionNumbers("", major, minor, release, build));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 50);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(build, 82);
    EXPECT_EQ(GetFileVersionString(""), "2.50.00.0082");

    // The same file named by its path reads the same.
    EXPECT_EQ(GetFileVersionString(OwnProgramPath()), "2.50.00.0082");
}

TEST(VersionFile, OwnVersionIsReadOnceAndKept)
{
    const TOwnFileVersion& own = OwnFileVersion();
    EXPECT_TRUE(own.Ok);
    EXPECT_EQ(own.Text, "2.50.00.0082");
    EXPECT_EQ((std::vector<int>{own.Major, own.Minor, own.Release, own.Build}), (std::vector<int>{2, 50, 0, 82}));
    // Compares addresses, not contents: a second call must return the same object.
    EXPECT_EQ(&OwnFileVersion(), &own) << "one record for the whole process";
}

TEST(VersionFile, FormatPadsMinorReleaseAndBuild)
{
    struct TCase {
        int Major, Minor, Release, Build;
        const char* Text;
    };
    // The widths are minimums of 2, 2 and 4 digits for the last three parts. Longer numbers are
    // not cut, as 10.100.1000.10000 shows, and the major number is not padded.
    const TCase cases[] = {
        {2, 50, 0, 82, "2.50.00.0082"},
        {1, 2, 3, 4, "1.02.03.0004"},
        {10, 100, 1000, 10000, "10.100.1000.10000"},
        {2, 5, 0, 0, "2.05.00.0000"},
        {0, 0, 0, 0, "0.00.00.0000"},
        {65535, 65535, 65535, 65535, "65535.65535.65535.65535"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatFileVersion(c.Major, c.Minor, c.Release, c.Build), c.Text);
}

TEST(VersionFile, FilesWithoutBlockGiveFalseAndLeaveOutputs)
{
    // create_directory returns false if the directory already exists, so the loop draws new random
    // numbers until it has made one of its own.
    std::filesystem::path dir;
    do
        dir = std::filesystem::temp_directory_path() / ("korimbo-version-" + std::to_string(std::random_device{}()));
    while (!std::filesystem::create_directory(dir));
    // Holds a version as plain text, which must not be mistaken for a version block.
    std::ofstream(dir / "notes.txt", std::ios::binary) << "FileVersion=2.50.0.82\n";
    std::ofstream(dir / "empty", std::ios::binary);

    ExpectNoVersion((dir / "notes.txt").string());
    ExpectNoVersion((dir / "empty").string());
    ExpectNoVersion((dir / "does-not-exist").string());
    // The directory itself is tried as well, since a path that exists need not be a file.
    ExpectNoVersion(dir.string());
    ExpectNoVersion(KORIMBO_PROGRAM_WITHOUT_BLOCK);
    std::filesystem::remove_all(dir);
}

} // namespace
