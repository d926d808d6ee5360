#include "Cli.h"
#include "CliSystem.h"

#include <cerrno>
#include <cstring>
#include <string>

int main(int argc, char* argv[])
{
    EndQuietlyOnBrokenPipe();

    // Refuse before anything is generated.
    if (!StandardOutputIsOpen()) {
        WriteStandardError(std::string(CliProgramName) + ": cannot write the passwords: " + std::strerror(errno) +
                           "\n");
        return ExitWriteFailed;
    }

    // On Windows both stay in the C runtime's text mode, which ends every
    // line with CR LF as consoles, editors and the other command-line tools
    // there expect, also in a file the output is sent to.
    TFdSink out(StandardOutput);
    TFdSink err(StandardError);
    TOsRandomSource random;
    return RunCli(argc, argv, out, err, random, nullptr,
                  LocaleIsUtf8() ? TCliTextEncoding::Utf8 : TCliTextEncoding::Latin1);
}
