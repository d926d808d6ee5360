#include "IniFileSystem.h"
#include "IniTemporaryName.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>

#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
    ~TFileDescriptor() { Close(); }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }
    void Reset(int fd)
    {
        Close();
        FFd = fd;
    }
    bool Close()
    {
        if (FFd < 0)
            return true;
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
};

// O_NONBLOCK keeps a FIFO or device that someone put in the file's place
// from stalling us; only a regular file counts as the settings file.
TReadResult ReadFileAndStatus(const std::string& path, std::string& content, struct stat* info, int flags = 0)
{
    content.clear();
    TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags));
    if (fd.Get() < 0)
        return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return TReadResult::Failed;
    if (info)
        *info = status;
    if (static_cast<std::uintmax_t>(status.st_size) > MaxIniFileSize)
        return TReadResult::TooLarge;
    // The size may change while we read: the limit holds for what is read.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return TReadResult::Failed;
        if (got == 0)
            return TReadResult::Ok;
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > MaxIniFileSize) {
            content.clear();
            return TReadResult::TooLarge;
        }
    }
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links in sticky world-writable directories (such as
// /tmp), applied here since the save resolves links itself: a link there
// that someone else planted is not followed. Beyond it, only links of the
// user's own making, or root's, are followed at all.
bool MayFollowLink(const std::string& path, const struct stat& link, uid_t user)
{
    if (link.st_uid != user && link.st_uid != 0)
        return false;
    struct stat directory {};
    if (::stat(DirectoryOf(path).c_str(), &directory) != 0)
        return false;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == user || link.st_uid == directory.st_uid;
}

// Where the save goes: the file to replace, and whether a link led there.
struct TSaveTarget {
    std::string Path;
    bool ThroughLink = false;
};

// Follows symbolic links to the file that is really to be replaced, so that
// the rename puts the new file where the link leads instead of turning the
// link into a plain file. A name that does not exist (yet) is its own
// target; a link that leads nowhere is refused, since following it would make
// a file wherever whoever made the link chose.
std::optional<TSaveTarget> ResolveLinks(std::string path)
{
    const uid_t user = ::geteuid();
    bool throughLink = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT && !throughLink)
                return TSaveTarget{path, false};
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode))
            return TSaveTarget{path, throughLink};
        if (!MayFollowLink(path, status, user))
            return std::nullopt;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
        throughLink = true;
    }
    return std::nullopt;
}

// A file that may not be written in place must not be replaced either: the
// rename would get round its permissions. Root passes every permission test,
// so for root a file without any write permission counts as read-only, as a
// file with the read-only attribute does on Windows.
bool IsReadOnly(const std::string& path, const struct stat& status)
{
    if ((status.st_mode & 0222) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Removes the temporary files that saves of this file left when they were
// killed. One is taken as such only when everything says so: it has the name
// a save gives, it is a plain file of ours with no other name (so no link
// to anything else), it has not changed for a minute, and no save holds its
// lock. Anything else with a name like it is left alone.
void RemoveStaleTemporaries(int directory, const std::string& prefix)
{
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsIniTemporaryName(entry->d_name, prefix))
            continue;
        struct stat named {};
        if (::fstatat(directory, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != ::geteuid() || named.st_nlink != 1 || now - named.st_mtime < IniStaleTemporarySeconds)
            continue;
        TFileDescriptor file(
            ::openat(directory, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || opened.st_dev != named.st_dev
            || opened.st_ino != named.st_ino || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Writes the new file's content, permissions and owner, and makes it durable.
bool FillTemporary(int fd, std::string_view content, mode_t mode, const struct stat* owner)
{
    if (!WriteAll(fd, content) || ::fchmod(fd, mode) != 0)
        return false;
    if (owner != nullptr) {
        struct stat tempStatus {};
        // Only root can hand a file to another owner; anyone else keeps the
        // file as their own, which is what a plain save would do too.
        if (::fstat(fd, &tempStatus) == 0
            && (tempStatus.st_uid != owner->st_uid || tempStatus.st_gid != owner->st_gid)
            && ::fchown(fd, owner->st_uid, owner->st_gid) != 0) {
            // Not ours to give away: the file stays with whoever saved it.
        }
    }
    return ::fsync(fd) == 0;
}

// Gives a file made without a name a temporary name in `directory`; nothing
// when that cannot be done here.
std::optional<std::string> NameUnnamedFile(int directory, int fd, const std::string& prefix)
{
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = RandomIniTemporaryName(prefix);
        // Through /proc anyone may; straight from the descriptor only with
        // a privilege, for a system without /proc.
        if (::linkat(AT_FDCWD, viaProc.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0
            || (errno != EEXIST && ::linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH) == 0))
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

mode_t ModeOfNewFile()
{
    // umask can only be read by setting it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& content)
{
    return ReadFileAndStatus(path, content, nullptr);
}

bool SaveWholeFile(const std::string& path, const std::function<std::string(const std::string&)>& compose)
{
    const auto resolved = ResolveLinks(path);
    if (!resolved)
        return false;
    const std::string& target = resolved->Path;

    std::string content;
    struct stat oldStatus {};
    // O_NOFOLLOW: a link put in the target's place since it was resolved is
    // not followed unchecked.
    const TReadResult read = ReadFileAndStatus(target, content, &oldStatus, O_NOFOLLOW);
    // Saving over a file we cannot read would throw away everything in it
    // that the program does not know.
    if (read == TReadResult::Failed || read == TReadResult::TooLarge)
        return false;
    const bool existed = read == TReadResult::Ok;
    if (existed && IsReadOnly(target, oldStatus))
        return false;
    // Through a link only into the user's own file: a link can point
    // anywhere, and whoever may write there need not be whoever made it.
    if (resolved->ThroughLink && (!existed || oldStatus.st_uid != ::geteuid()))
        return false;

    const std::string directoryName = DirectoryOf(target);
    TFileDescriptor directory(::open(directoryName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        return false;
    const std::string tempPrefix = IniTemporaryPrefix(BaseNameOf(target));
    RemoveStaleTemporaries(directory.Get(), tempPrefix);

    const std::string newContent = compose(content);
    const mode_t mode = existed ? (oldStatus.st_mode & 07777) : ModeOfNewFile();
    const struct stat* owner = existed ? &oldStatus : nullptr;

    // Written without a name where the file system allows, so that a save
    // cut short, by a kill too, leaves nothing behind; the complete file has
    // its temporary name only for the moment before the rename.
    std::optional<std::string> tempName;
    TFileDescriptor fd(::openat(directory.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777));
    if (fd.Get() >= 0) {
        ::flock(fd.Get(), LOCK_EX);
        if (!FillTemporary(fd.Get(), newContent, mode, owner))
            return false;
        tempName = NameUnnamedFile(directory.Get(), fd.Get(), tempPrefix);
    }
    if (!tempName) {
        std::string pattern = directoryName + "/" + tempPrefix + "XXXXXX";
        fd.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
        if (fd.Get() < 0)
            return false;
        tempName = BaseNameOf(pattern);
        // What a kill leaves here the next save removes: see
        // RemoveStaleTemporaries.
        ::flock(fd.Get(), LOCK_EX);
        if (!FillTemporary(fd.Get(), newContent, mode, owner)) {
            ::unlinkat(directory.Get(), tempName->c_str(), 0);
            return false;
        }
    }
    if (::renameat(directory.Get(), tempName->c_str(), directory.Get(), BaseNameOf(target).c_str()) != 0) {
        ::unlinkat(directory.Get(), tempName->c_str(), 0);
        return false;
    }

    // Make the rename itself durable; the file is already complete either way.
    if (::fsync(directory.Get()) != 0) {
        // Nothing to undo: the new file is in place, only its durability is
        // left to the file system.
    }
    return true;
}
