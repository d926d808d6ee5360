#include "Cli.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // A reader that stops early (korimbo-cli -n 1000 | head -1) must end the
    // run quietly: EPIPE from write(2) is that signal, not a killed process.
    std::signal(SIGPIPE, SIG_IGN);

    // With standard output closed, a file opened later would take its
    // descriptor; refuse before anything is generated.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        const std::string message =
            std::string(CliProgramName) + ": cannot write the passwords: " + std::strerror(errno) + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
        return ExitWriteFailed;
    }

    TFdSink out(STDOUT_FILENO);
    TFdSink err(STDERR_FILENO);
    TOsRandomSource random;
    return RunCli(argc, argv, out, err, random);
}
