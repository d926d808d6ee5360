/*
 * Checks where ConfigHomeSettingsFile puts the settings file and how it reports a folder it cannot
 * make. Each block points the environment into a scratch folder, calls the function and compares
 * the returned name, error or folder modes. The scoped variables must be alive during the call,
 * and they put the environment back when their block or loop pass ends.
 */
#include "ConfigHome.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

// Sets an environment variable for one test, putting back what it was.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const char* value) : FName(name)
    {
        // The old value is copied before setenv runs, because setenv may change the memory that
        // getenv points into.
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TScopedVariable()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object.
    const char* FName;
    // No value means the variable was unset, which is put back differently from one set to empty
    // text.
    std::optional<std::string> FOld;
};

mode_t FolderMode(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one
    // fails the comparison with 0700 too.
    return info.st_mode & 07777;
}

} // namespace

TEST(ConfigHome, TheFolderOfXdgConfigHomeOrOfHomeIsMadeForTheUserAlone)
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("korimbo-config-home-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    // The xdg folder is left out here, so the first call has to make it as well as the folder
    // inside it.
    std::filesystem::create_directories(scratch / "home");
    const std::string home = (scratch / "home").string();
    const std::string xdg = (scratch / "xdg").string();
    {
        const TScopedVariable setXdg("XDG_CONFIG_HOME", xdg.c_str());
        const TScopedVariable setHome("HOME", home.c_str());
        const TConfigHome found = ConfigHomeSettingsFile();
        EXPECT_EQ(found.Error, "");
        EXPECT_EQ(found.FileName, xdg + "/korimbo/Korimbo.ini");
        EXPECT_EQ(FolderMode(xdg + "/korimbo"), 0700u);
        // Found again as it is: nothing is made twice.
        EXPECT_EQ(ConfigHomeSettingsFile().FileName, found.FileName);
    }
    // Unset, empty or relative: the folder under the home directory.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        SCOPED_TRACE(value ? value : "unset");
        const TScopedVariable setXdg("XDG_CONFIG_HOME", value);
        const TScopedVariable setHome("HOME", home.c_str());
        const TConfigHome found = ConfigHomeSettingsFile();
        EXPECT_EQ(found.FileName, home + "/.config/korimbo/Korimbo.ini");
        EXPECT_EQ(FolderMode(home + "/.config"), 0700u);
        EXPECT_EQ(FolderMode(home + "/.config/korimbo"), 0700u);
    }
    // A file where the folder should be is refused with its name.
    {
        std::filesystem::create_directories(scratch / "blocked");
        std::ofstream(scratch / "blocked" / "korimbo") << "not a folder";
        const std::string blocked = (scratch / "blocked").string();
        const TScopedVariable setXdg("XDG_CONFIG_HOME", blocked.c_str());
        const TConfigHome found = ConfigHomeSettingsFile();
        EXPECT_EQ(found.FileName, "");
        EXPECT_EQ(found.Error, "cannot make the settings folder " + blocked + "/korimbo: Not a directory");
    }
    std::filesystem::remove_all(scratch);
}
