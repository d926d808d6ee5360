#include "IniFileSystem.h"
#include "IniTemporaryName.h"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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
    // Keep the separator of a root: "\", "C:\" or, as a link's target is
    // named, "\\?\C:\".
    const bool longRoot = path.starts_with("\\\\?\\") && separator == 6 && path[5] == ':';
    if (separator == 0 || (separator == 2 && path[1] == ':') || longRoot)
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

// The user the program runs as, as a security identifier.
std::vector<BYTE> CurrentUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool got = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!got)
        return {};
    const auto* tokenUser = reinterpret_cast<const TOKEN_USER*>(user.data());
    const DWORD length = GetLengthSid(tokenUser->User.Sid);
    std::vector<BYTE> sid(length);
    if (!CopySid(length, sid.data(), tokenUser->User.Sid))
        return {};
    return sid;
}

// Whether the open file's owner is `user`, or with `orSystem` the system or
// the administrators (who own what an elevated administrator makes), as a
// link of root's making is followed elsewhere.
bool OwnedBy(HANDLE file, const std::vector<BYTE>& user, bool orSystem)
{
    if (user.empty())
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const bool owned = owner != nullptr &&
                       (EqualSid(owner, const_cast<BYTE*>(user.data())) ||
                        (orSystem && (IsWellKnownSid(owner, WinLocalSystemSid) ||
                                      IsWellKnownSid(owner, WinBuiltinAdministratorsSid))));
    LocalFree(descriptor);
    return owned;
}

// True when the open file is a link to another name (a symbolic link or a
// junction), not a file that merely carries a reparse point of its own, as a
// file kept in the cloud does.
bool IsLink(HANDLE file)
{
    FILE_ATTRIBUTE_TAG_INFO tag {};
    return GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Where the save goes: the file to replace, and whether a link led there.
struct TSaveTarget {
    std::string Path;
    bool ThroughLink = false;
};

// Follows a link named `path` to the file that is really to be replaced, so
// that the rename puts the new file where the link leads instead of turning
// the link into a plain file: only a link of the user's own making (or the
// system's) to a file of the user's own. A link that leads nowhere is
// refused, since following it would make a file wherever whoever made the
// link chose; so is one to a directory. A name that does not exist (yet), or
// is no link, is its own target.
std::optional<TSaveTarget> ResolveLinks(const std::string& path)
{
    // Opening for its attributes and owner alone stands in nobody's way.
    THandle named(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!named.Valid())
        return TSaveTarget{path, false};
    if (!IsLink(named.Get()))
        return TSaveTarget{path, false};
    const std::vector<BYTE> user = CurrentUser();
    if (!OwnedBy(named.Get(), user, true))
        return std::nullopt;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
    THandle target(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.Valid() || GetFileType(target.Get()) != FILE_TYPE_DISK || !OwnedBy(target.Get(), user, false))
        return std::nullopt;
    std::string final(MAX_PATH, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleA(target.Get(), final.data(), static_cast<DWORD>(final.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < final.size()) {
            final.resize(length);
            return TSaveTarget{final, true};
        }
        final.assign(length, '\0');
    }
    return std::nullopt;
}

// File attributes that describe the file rather than its state, carried over
// to the file that replaces it, as a save in place would keep them.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

namespace {

// Reads as ReadWholeFile does; with `noFollow` a link found at `path` is not
// followed but fails the read.
TReadResult ReadFileAt(const std::string& path, std::string& content, bool noFollow)
{
    content.clear();
    // Sharing everything: a reader must not stand in the way of an editor
    // that has the file open.
    THandle file(CreateFileA(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                             noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing
                                                                             : TReadResult::Failed;
    }
    if (noFollow) {
        if (IsLink(file.Get()))
            return TReadResult::Failed;
        // A reparse point of another kind (a file kept in the cloud) is read
        // through its filter, as every program reads it.
        FILE_ATTRIBUTE_TAG_INFO tag {};
        if (GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag) &&
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            file.Close();
            return ReadFileAt(path, content, false);
        }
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

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& content)
{
    return ReadFileAt(path, content, false);
}

bool SaveWholeFile(const std::string& linkedPath, const std::function<std::string(const std::string&)>& compose)
{
    const std::optional<TSaveTarget> resolved = ResolveLinks(linkedPath);
    if (!resolved)
        return false;
    const std::string& path = resolved->Path;
    std::string content;
    // Not through a link put in the target's place since it was resolved.
    const TReadResult read = ReadFileAt(path, content, true);
    // Saving over a file we cannot read would throw away everything in it
    // that the program does not know.
    if (read == TReadResult::Failed || read == TReadResult::TooLarge || (resolved->ThroughLink && read != TReadResult::Ok))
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
