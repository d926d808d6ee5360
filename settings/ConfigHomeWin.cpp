#include "ConfigHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

TConfigHome ConfigHomeSettingsFile()
{
    TConfigHome home;
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || appData[0] == L'\0') {
        home.Error = "cannot find the settings folder: APPDATA is not set";
        return home;
    }
    const std::filesystem::path folder = std::filesystem::path(appData) / L"korimbo";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        home.Error = "cannot make the settings folder " + folder.string() + ": " + error.message();
        return home;
    }
    // The program's file names are the system's ANSI code page, as the
    // profile functions take them.
    home.FileName = (folder / L"Korimbo.ini").string();
    return home;
}
