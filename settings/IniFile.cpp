#include "IniFile.h"
#include "IniText.h"

#include <cerrno>
#include <climits>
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

enum class TReadResult { Ok, Missing, Failed };

// O_NONBLOCK keeps a FIFO or device that someone put in the file's place
// from stalling us; only a regular file counts as the settings file.
TReadResult ReadWholeFile(const std::string& path, std::string& content, struct stat* info = nullptr)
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

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadCurrentText() const
{
    std::string content;
    if (ReadWholeFile(FFileName, content) != TReadResult::Ok)
        content.clear();
    if (FPending.empty())
        return content;
    TIniText text(content);
    for (const TPendingWrite& write : FPending)
        text.SetValue(write.Section, write.Key, write.Value);
    return text.Content();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    const TIniText text(ReadCurrentText());
    const auto value = text.Value(section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const
{
    const TIniText text(ReadCurrentText());
    const auto value = text.Value(section, key);
    if (!value)
        return defaultValue;
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A key written again replaces its pending value in place, so repeated
    // saves that failed do not pile up and new keys keep their first order.
    for (TPendingWrite& write : FPending) {
        if (SameIniName(write.Section, section) && SameIniName(write.Key, key)) {
            write.Value = std::string(value);
            return;
        }
    }
    FPending.push_back({std::string(section), std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::FailWrite() const
{
    throw EIniFileWriteError("Unable to write to " + FFileName);
}

void TIniFile::UpdateFile()
{
    if (FPending.empty())
        return;
    const auto target = ResolveLinks(FFileName);
    if (!target)
        FailWrite();

    std::string content;
    struct stat oldStatus {};
    const TReadResult read = ReadWholeFile(*target, content, &oldStatus);
    // Saving over a file we cannot read would throw away everything in it
    // that the program does not know.
    if (read == TReadResult::Failed)
        FailWrite();
    const bool existed = read == TReadResult::Ok;

    TIniText text(content);
    for (const TPendingWrite& write : FPending)
        text.SetValue(write.Section, write.Key, write.Value);
    const std::string newContent = text.Content();

    std::string tempName = DirectoryOf(*target) + "/." + BaseNameOf(*target) + ".XXXXXX";
    TFileDescriptor fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        FailWrite();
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
        FailWrite();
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
        FailWrite();
    if (::rename(tempName.c_str(), target->c_str()) != 0)
        FailWrite();
    saved = true;

    // Make the rename itself durable; the file is already complete either way.
    TFileDescriptor directory(::open(DirectoryOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0 && ::fsync(directory.Get()) != 0) {
        // Nothing to undo: the new file is in place, only its durability is
        // left to the file system.
    }

    FPending.clear();
}
