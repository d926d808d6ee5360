/*
 * Maps the program's system calls onto their POSIX counterparts, mostly one to one. Failures come
 * back as the call's own result with errno untouched, so a caller must read errno before it calls
 * anything else; InspectPath alone copies it into its result.
 */
#include "CliSystem.h"

#include <clocale>
#include <langinfo.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const std::string_view CliSettingsFileShown = "./Korimbo.ini";
const int StandardInput = STDIN_FILENO;
const int StandardOutput = STDOUT_FILENO;
const int StandardError = STDERR_FILENO;

TPathInfo InspectPath(const std::string& name)
{
    TPathInfo info;
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        info.Error = errno;
        return info;
    }
    info.Directory = S_ISDIR(status.st_mode);
    info.Regular = S_ISREG(status.st_mode);
    info.Size = static_cast<std::uintmax_t>(status.st_size);
    return info;
}

int OpenForReading(const std::string& name, bool withoutWaiting)
{
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (withoutWaiting ? O_NONBLOCK : 0));
}

long long ReadSome(int fd, char* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}

long long WriteSome(int fd, const char* data, std::size_t count)
{
    return ::write(fd, data, count);
}

void CloseFile(int fd)
{
    ::close(fd);
}

void EndQuietlyOnBrokenPipe()
{
    // EPIPE from write(2) is the signal to stop, not a killed process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StandardOutputIsOpen()
{
    // Asking for the descriptor's flags changes nothing and writes nothing; on a closed descriptor
    // it fails with EBADF, which the caller reports.
    return ::fcntl(StandardOutput, F_GETFD) >= 0;
}

bool LocaleIsUtf8()
{
    // Only the character type: messages and numbers keep the C locale.
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return false;
    // nl_langinfo answers for the locale in force, so setlocale must have adopted the
    // environment's first; otherwise the start-up C locale would be described.
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
}

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

void WriteStandardError(std::string_view message)
{
    // One attempt only: the rest of a short write is dropped.
    [[maybe_unused]] const ssize_t ignored = ::write(StandardError, message.data(), message.size());
}
