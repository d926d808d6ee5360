/*
 * Picks the base folder from the environment, makes it and the program's folder below it, and
 * gives back either the path of the settings file or the reason there is none. The file itself is
 * not created.
 */
#include "ConfigHome.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

// Makes `path` as a folder of the user's alone when it is missing; an
// existing one is left as it is.
bool MakeFolder(const std::string& path, std::string& error)
{
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    // Kept before stat runs, since that call may overwrite errno.
    const int failure = errno;
    struct stat existing {};
    if (failure == EEXIST && stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return true;
    // A taken name that leads to no folder is reported as ENOTDIR, as "File exists" would hide the
    // reason.
    error = "cannot make the settings folder " + path + ": " + std::strerror(failure == EEXIST ? ENOTDIR : failure);
    return false;
}

} // namespace

TConfigHome ConfigHomeSettingsFile()
{
    TConfigHome home;
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* user = std::getenv("HOME");
        if (user == nullptr || user[0] != '/') {
            home.Error = "cannot find the settings folder: neither XDG_CONFIG_HOME nor HOME names a folder";
            return home;
        }
        base = std::string(user) + "/.config";
    }
    std::string folder = base + "/korimbo";
    if (!MakeFolder(base, home.Error) || !MakeFolder(folder, home.Error))
        return home;
    home.FileName = folder + "/Korimbo.ini";
    return home;
}
