#pragma once

#include "IniFile.h"
#include "TempDirectory.h"

/// What a failed save must leave, on every platform: the error with the name
/// as given, the old file byte for byte, no temporary file, and the writes
/// still pending. An empty `oldContent` means there was no old file to check.
inline void ExpectFailedSave(TIniFile& ini, const std::filesystem::path& dir,
                             const std::filesystem::path& file, const std::string& oldContent)
{
    const auto before = TempDirectoryTest::Listing(dir);
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "the save did not fail";
    } catch (const EIniFileWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ini.FileName());
    }
    EXPECT_EQ(TempDirectoryTest::Listing(dir), before);
    if (!oldContent.empty()) {
        EXPECT_EQ(TempDirectoryTest::ReadFile(file), oldContent);
    }
}
