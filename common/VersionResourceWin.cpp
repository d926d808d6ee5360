#include "VelGeneral.h"

#include <windows.h>

#include <vector>

namespace {

// The full path of the running program. GetModuleFileNameA cuts a path that
// does not fit without failing, so the buffer grows until the answer is
// shorter than it.
std::string OwnProgramPath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

} // namespace

bool GetFileVersionNumbers(const std::string& fileName, int& major, int& minor, int& release,
                           int& build)
{
    const std::string path = fileName.empty() ? OwnProgramPath() : fileName;
    if (path.empty())
        return false;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return false;
    // Owned by the vector, so it is released on every way out, an exception
    // included.
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data()))
        return false;
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueA(info.data(), "\\", &fixed, &fixedSize) || fixed == nullptr
        || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return false;
    const auto* version = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    major = static_cast<int>(HIWORD(version->dwFileVersionMS));
    minor = static_cast<int>(LOWORD(version->dwFileVersionMS));
    release = static_cast<int>(HIWORD(version->dwFileVersionLS));
    build = static_cast<int>(LOWORD(version->dwFileVersionLS));
    return true;
}
