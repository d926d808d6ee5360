#include "IniFileSystem.h"
#include "IniTemporaryName.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

class THandle {
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle(THandle&& other) noexcept : FHandle(std::exchange(other.FHandle, INVALID_HANDLE_VALUE)) {}
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        if (!Valid())
            return true;
        const HANDLE handle = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE FHandle;
};

bool WriteAll(HANDLE file, std::string_view data)
{
    while (!data.empty()) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, data.data(), part, &written, nullptr) || written == 0)
            return false;
        data.remove_prefix(written);
    }
    return true;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The directory a name lies in, as the name itself gives it: ".\Korimbo.ini"
// lies in ".", "C:Korimbo.ini" in the current directory of drive C.
std::string DirectoryOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) {
        if (path.size() >= 2 && path[1] == ':')
            return path.substr(0, 2);
        return ".";
    }
    // Keep the separator of a root: "\" or "C:\".
    if (separator == 0 || (separator == 2 && path[1] == ':'))
        return path.substr(0, separator + 1);
    std::size_t end = separator;
    while (end > 1 && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string InDirectory(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && (IsSeparator(directory.back()) || directory.back() == ':'))
        return directory + name;
    return directory + "\\" + name;
}

// In the 100 ns units of file times.
constexpr unsigned long long StaleTemporaryAge = IniStaleTemporarySeconds * 10000000ULL;

unsigned long long Ticks(const FILETIME& time)
{
    return static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Removes the temporary files that saves of this file left when they were
// killed. One is taken as such only when everything says so: it has the name
// a save gives, it is a plain file with no other name and no link, it has
// not changed for a minute, and no save has it open. Anything else with a
// name like it is left alone.
void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix)
{
    WIN32_FIND_DATAA found {};
    const HANDLE search = FindFirstFileA(InDirectory(directory, prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowTime {};
    GetSystemTimeAsFileTime(&nowTime);
    const unsigned long long now = Ticks(nowTime);
    do {
        const unsigned long long written = Ticks(found.ftLastWriteTime);
        if (!IsIniTemporaryName(found.cFileName, prefix)
            || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0
            || written > now || now - written < StaleTemporaryAge)
            continue;
        // Without sharing: this fails while a save still has it open.
        THandle file(CreateFileA(InDirectory(directory, found.cFileName).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION information {};
        if (!file.Valid() || !GetFileInformationByHandle(file.Get(), &information)
            || information.nNumberOfLinks != 1
            || (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        FILE_DISPOSITION_INFO remove {};
        remove.DeleteFile = TRUE;
        SetFileInformationByHandle(file.Get(), FileDispositionInfo, &remove, sizeof remove);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A new temporary file beside the settings file, held open without sharing
// until it is complete; its name in `name`.
THandle CreateTemporary(const std::string& directory, const std::string& prefix, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomIniTemporaryName(prefix);
        const std::string path = InDirectory(directory, name);
        THandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
        if (file.Valid() || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return THandle();
}

// File attributes that describe the file rather than its state, carried over
// to the file that replaces it, as a save in place would keep them.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    // Sharing everything: a reader must not stand in the way of an editor
    // that has the file open.
    THandle file(CreateFileA(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing
                                                                             : TReadResult::Failed;
    }
    // A directory does not open this way at all; devices such as CON or NUL
    // and pipes do, and are no settings file.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK)
        return TReadResult::Failed;
    LARGE_INTEGER size {};
    if (GetFileSizeEx(file.Get(), &size) && static_cast<unsigned long long>(size.QuadPart) > MaxIniFileSize)
        return TReadResult::TooLarge;
    // The size may change while we read: the limit holds for what is read.
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr))
            return TReadResult::Failed;
        if (got == 0)
            return TReadResult::Ok;
        content.append(buffer, got);
        if (content.size() > MaxIniFileSize) {
            content.clear();
            return TReadResult::TooLarge;
        }
    }
}

bool SaveWholeFile(const std::string& path, const std::function<std::string(const std::string&)>& compose)
{
    std::string content;
    const TReadResult read = ReadWholeFile(path, content);
    // Saving over a file we cannot read would throw away everything in it
    // that the program does not know.
    if (read == TReadResult::Failed || read == TReadResult::TooLarge)
        return false;
    const DWORD oldAttributes = read == TReadResult::Ok ? GetFileAttributesA(path.c_str())
                                                        : INVALID_FILE_ATTRIBUTES;
    // A file marked read-only refuses every write in place; replacing it
    // would get round that, so it refuses this one too.
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    const std::string newContent = compose(content);

    const std::string directory = DirectoryOf(path);
    const std::string tempPrefix = IniTemporaryPrefix(BaseNameOf(path));
    RemoveStaleTemporaries(directory, tempPrefix);

    std::string name;
    THandle file = CreateTemporary(directory, tempPrefix, name);
    if (!file.Valid())
        return false;
    const std::string tempPath = InDirectory(directory, name);
    const char* const tempName = tempPath.c_str();
    bool saved = false;
    struct TRemoveTemp {
        THandle& File;
        const char* Name;
        const bool& Saved;
        ~TRemoveTemp()
        {
            if (!Saved) {
                File.Close();
                DeleteFileA(Name);
            }
        }
    } removeTemp{file, tempName, saved};

    if (!WriteAll(file.Get(), newContent) || !FlushFileBuffers(file.Get()) || !file.Close())
        return false;
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & KeptAttributes) != 0)
        SetFileAttributesA(tempName, oldAttributes & KeptAttributes);
    // One rename within the directory: readers see the old file or the new
    // one, never a part of either.
    if (!MoveFileExA(tempName, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    saved = true;
    return true;
}
