#include "KorimboIniFile.h"
#include "TempDirectory.h"

namespace {

using KorimboIniFileWithoutVersion = TempDirectoryTest;

// This test program carries no version block, as a program file might whose
// block was stripped: the save still succeeds, with an empty version.
TEST_F(KorimboIniFileWithoutVersion, VersionSectionIsWrittenEmptyAndZero)
{
    TKorimboIniFile settings(KorimboIniFileName);
    settings.ReadSettings();
    EXPECT_TRUE(settings.WriteSettings());
    const std::string saved = ReadFile("Korimbo.ini");
    EXPECT_EQ(saved.substr(0, saved.find("[Options]")),
              NewFileText("[Korimbo]\n"
              "Version=\n"
              "MajorVersion=0\n"
              "MinorVersion=0\n"
              "ReleaseVersion=0\n"
              "BuildVersion=0\n"
              "BETAVersion=-1\n"
              "\n"));
}

} // namespace
