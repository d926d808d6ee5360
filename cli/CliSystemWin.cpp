#include "CliSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Not every Windows C runtime names these tests of a file's type.
#ifndef S_ISDIR
#define S_ISDIR(mode) (((mode) & S_IFMT) == S_IFDIR)
#endif
#ifndef S_ISREG
#define S_ISREG(mode) (((mode) & S_IFMT) == S_IFREG)
#endif

const std::string_view CliSettingsFileShown = ".\\Korimbo.ini";
const int StandardInput = 0;
const int StandardOutput = 1;
const int StandardError = 2;

TPathInfo InspectPath(const std::string& name)
{
    TPathInfo info;
    // The 64-bit form: the plain one fails on a file of more than 2 GiB.
    struct _stat64 status {};
    if (::_stat64(name.c_str(), &status) != 0) {
        info.Error = errno;
        return info;
    }
    info.Directory = S_ISDIR(status.st_mode);
    info.Regular = S_ISREG(status.st_mode);
    info.Size = static_cast<std::uintmax_t>(status.st_size);
    return info;
}

int OpenForReading(const std::string& name, bool /*withoutWaiting*/)
{
    // Binary: text mode would stop at a Ctrl-Z and hide the NULs looked for.
    // Nothing on Windows stalls an open the way a FIFO does.
    return ::open(name.c_str(), O_RDONLY | O_BINARY | O_NOINHERIT);
}

long long ReadSome(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(size));
}

// The C runtime's write takes an unsigned count and returns an int. A pipe
// whose reader has gone fails with one of the system errors below, which the
// runtime turns into EINVAL; they are the EPIPE of other systems.
long long WriteSome(int fd, const char* data, std::size_t count)
{
    const int written = _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX / 2)));
    constexpr unsigned long BrokenPipe = 109;   // ERROR_BROKEN_PIPE
    constexpr unsigned long PipeClosing = 232;  // ERROR_NO_DATA
    constexpr unsigned long NoReader = 233;     // ERROR_PIPE_NOT_CONNECTED
    if (written < 0) {
        const unsigned long error = _doserrno;
        if (error == BrokenPipe || error == PipeClosing || error == NoReader)
            errno = EPIPE;
    }
    return written;
}

void CloseFile(int fd)
{
    _close(fd);
}

void EndQuietlyOnBrokenPipe()
{
    // Windows has no such signal: the write itself fails with EPIPE there.
}

bool StandardOutputIsOpen()
{
    // Started without a standard output (a program run from a shortcut, or
    // with its handle closed) the descriptor has no handle behind it.
    if (_get_osfhandle(StandardOutput) >= 0)
        return true;
    errno = EBADF;
    return false;
}

bool LocaleIsUtf8()
{
    return false;
}

bool IsTerminal(int fd)
{
    return ::_isatty(fd) != 0;
}

void WriteStandardError(std::string_view message)
{
    [[maybe_unused]] const int ignored = _write(StandardError, message.data(), static_cast<unsigned>(message.size()));
}
