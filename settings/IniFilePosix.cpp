#include "IniFileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>

#include <fcntl.h>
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
TReadResult ReadFileAndStatus(const std::string& path, std::string& content, struct stat* info)
{
    content.clear();
    TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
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

// Follows symbolic links to the file that is really to be replaced, so that
// the rename puts the new file where the link leads instead of turning the
// link into a plain file. A name that does not exist (yet) is its own target.
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : DirectoryOf(path) + "/" + target;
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
    const auto target = ResolveLinks(path);
    if (!target)
        return false;

    std::string content;
    struct stat oldStatus {};
    const TReadResult read = ReadFileAndStatus(*target, content, &oldStatus);
    // Saving over a file we cannot read would throw away everything in it
    // that the program does not know.
    if (read == TReadResult::Failed || read == TReadResult::TooLarge)
        return false;
    const bool existed = read == TReadResult::Ok;

    const std::string newContent = compose(content);

    std::string tempName = DirectoryOf(*target) + "/." + BaseNameOf(*target) + ".XXXXXX";
    TFileDescriptor fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    bool saved = false;
    struct TRemoveTemp {
        const std::string& Name;
        const bool& Saved;
        ~TRemoveTemp()
        {
            if (!Saved)
                ::unlink(Name.c_str());
        }
    } removeTemp{tempName, saved};

    const mode_t mode = existed ? (oldStatus.st_mode & 07777) : ModeOfNewFile();
    if (!WriteAll(fd.Get(), newContent) || ::fchmod(fd.Get(), mode) != 0)
        return false;
    if (existed) {
        struct stat tempStatus {};
        // Only root can hand a file to another owner; anyone else keeps the
        // file as their own, which is what a plain save would do too.
        if (::fstat(fd.Get(), &tempStatus) == 0
            && (tempStatus.st_uid != oldStatus.st_uid || tempStatus.st_gid != oldStatus.st_gid)
            && ::fchown(fd.Get(), oldStatus.st_uid, oldStatus.st_gid) != 0) {
            // Not ours to give away: the file stays with whoever saved it.
        }
    }
    if (::fsync(fd.Get()) != 0 || !fd.Close())
        return false;
    if (::rename(tempName.c_str(), target->c_str()) != 0)
        return false;
    saved = true;

    // Make the rename itself durable; the file is already complete either way.
    TFileDescriptor directory(::open(DirectoryOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0 && ::fsync(directory.Get()) != 0) {
        // Nothing to undo: the new file is in place, only its durability is
        // left to the file system.
    }

    return true;
}
