/*
 * Reads the version resource of the running test executable back through the Win32 version API and
 * compares it with fixed expected values, then checks what the version code makes of files that
 * merely look like programs. OwnPath names the executable, TSystemVersionInfo loads its whole
 * resource block once in the constructor, and the accessors look values up inside that block. A
 * test must confirm Loaded() before it calls an accessor, because the accessors query the buffer
 * without checking that it holds anything.
 */
#include "VelGeneral.h"
#include "VersionBlock.h"
#include "VersionChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

namespace {

std::string OwnPath()
{
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

// The resource as any Windows program sees it, read with the system's API
// rather than ours.
class TSystemVersionInfo {
public:
    explicit TSystemVersionInfo(const std::string& path)
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        if (size == 0)
            return;
        FData.resize(size);
        // A failed read empties the buffer again, so Loaded() reports it just like a file with no
        // version resource.
        if (!GetFileVersionInfoA(path.c_str(), 0, size, FData.data()))
            FData.clear();
    }
    bool Loaded() const { return !FData.empty(); }

    // The result points into FData, so it must not outlive this object.
    const VS_FIXEDFILEINFO* Fixed() const
    {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(FData.data(), "\\", &value, &size) || size < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    std::vector<WORD> Translation() const
    {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(FData.data(), "\\VarFileInfo\\Translation", &value, &size))
            return {};
        // VerQueryValueA gives this size in bytes; one language and code page pair is 4 bytes and
        // yields two words.
        const auto* words = static_cast<const WORD*>(value);
        return std::vector<WORD>(words, words + size / sizeof(WORD));
    }

    std::optional<std::string> String(const std::string& key) const
    {
        // The table name joins language 0809 and code page 04E4 in hexadecimal. 0x04E4 is 1252, so
        // this is the same pair the test expects from Translation().
        const std::string name = "\\StringFileInfo\\080904E4\\" + key;
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueA(FData.data(), name.c_str(), &value, &size))
            return std::nullopt;
        // The length may or may not count the terminating NUL.
        std::string text(static_cast<const char*>(value), size);
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        // A key present with an empty value gives an empty string; only a failed lookup gives
        // nullopt.
        return text;
    }

private:
    std::vector<BYTE> FData;
};

TEST(VersionWin, OwnResourceHoldsTheFixedPartAndStringTable)
{
    const TSystemVersionInfo info(OwnPath());
    ASSERT_TRUE(info.Loaded());
    const VS_FIXEDFILEINFO* fixed = info.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 50u);
    EXPECT_EQ(fixed->dwFileVersionLS, 82u);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 4u);
    EXPECT_EQ(fixed->dwFileType, 1u);
    EXPECT_EQ(info.Translation(), (std::vector<WORD>{0x0809, 1252}));

    const std::pair<const char*, const char*> expected[] = {
        {"FileDescription", "Random password generator"},
        {"FileVersion", "2.50.0.82"},
        {"InternalName", "Korimbo"},
        {"OriginalFilename", "Korimbo.exe"},
        {"ProductName", "Korimbo"},
        {"ProductVersion", "2.50"},
        {"Comments", "A little utility for generating random passwords"},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(info.String(key), std::optional<std::string>(value));
    }
    // value_or turns a missing key into an empty string, so a missing and a blank entry both fail.
    EXPECT_NE(info.String("CompanyName").value_or(""), "");
    EXPECT_NE(info.String("LegalCopyright").value_or(""), "");
}

TEST(VersionWin, ProgramLookalikesGiveFalseAndLeaveOutputs)
{
    const auto dir = std::filesystem::temp_directory_path()
        / ("korimbo-version-" + std::to_string(std::random_device{}()));
    // create_directory returns false for a directory that already exists, so the test stops before
    // it writes into, and later removes, one it did not make.
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    // A program header and nothing else: a file the loader might look into.
    std::ofstream(dir / "fake.exe", std::ios::binary) << "MZ" << std::string(62, '\0');
    // The stream above was a temporary, destroyed at the end of its statement, so all 64 bytes are
    // written and the file is closed by now.
    ExpectNoVersion((dir / "fake.exe").string());
    ExpectNoVersion((dir / "does-not-exist.exe").string());
    std::filesystem::remove_all(dir);
}

} // namespace
