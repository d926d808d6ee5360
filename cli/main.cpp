#include "Cli.h"

#include <cerrno>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int StandardOutput = 1;
constexpr int StandardError = 2;

// Started without a standard output (a program run from a shortcut, or
// with its handle closed) the descriptor has no handle behind it.
bool StandardOutputIsOpen()
{
    if (_get_osfhandle(StandardOutput) >= 0)
        return true;
    errno = EBADF;
    return false;
}

void WriteError(const std::string& message)
{
    [[maybe_unused]] const int ignored =
        _write(StandardError, message.data(), static_cast<unsigned>(message.size()));
}
#else
constexpr int StandardOutput = STDOUT_FILENO;
constexpr int StandardError = STDERR_FILENO;

// With standard output closed, a file opened later would take its
// descriptor.
bool StandardOutputIsOpen()
{
    return ::fcntl(StandardOutput, F_GETFD) >= 0;
}

void WriteError(const std::string& message)
{
    [[maybe_unused]] const ssize_t ignored = ::write(StandardError, message.data(), message.size());
}
#endif

} // namespace

int main(int argc, char* argv[])
{
#ifndef _WIN32
    // A reader that stops early (korimbo-cli -n 1000 | head -1) must end the
    // run quietly: EPIPE from write(2) is that signal, not a killed process.
    // Windows has no such signal: the write itself fails with EPIPE there.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    // Refuse before anything is generated.
    if (!StandardOutputIsOpen()) {
        WriteError(std::string(CliProgramName) + ": cannot write the passwords: " + std::strerror(errno) + "\n");
        return ExitWriteFailed;
    }

    // On Windows both stay in the C runtime's text mode, which ends every
    // line with CR LF as consoles, editors and the other command-line tools
    // there expect, also in a file the output is sent to.
    TFdSink out(StandardOutput);
    TFdSink err(StandardError);
    TOsRandomSource random;
    return RunCli(argc, argv, out, err, random);
}
