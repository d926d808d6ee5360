// The real program as a process: what a terminal or a script sees.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How the child's standard output is set up: read to its end, closed before the program starts, a
// device on which each write fails for lack of space, or a pipe whose reader leaves after the
// first line.
enum class TStdout { Pipe, Closed, DevFull, FirstLineOnly };

struct TProcess {
    int Status = -1; // exit status, or 128 + the signal that ended it
    std::string Out;
    std::string Err;
};

// Starts the program in the given directory, collects both outputs and waits for its end. A child
// that can't be set up or started ends with 127, as in a shell.
TProcess RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& directory,
                    TStdout mode = TStdout::Pipe)
{
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the program; the copies made by dup2 don't
    // inherit the flag and stay open. If the child kept its own read end, the pipe would still
    // have a reader after the test closed its end, and FirstLineOnly wouldn't break it.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // The pointers refer to the caller's strings, which outlive the call. execv wants the
    // program's name first and a null pointer last.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // After the fork the child leaves with _exit, so that it doesn't run the test program's
        // exit handlers or flush its buffers a second time.
        if (::chdir(directory.c_str()) != 0)
            ::_exit(127);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        switch (mode) {
        case TStdout::Pipe:
        case TStdout::FirstLineOnly:
            ::dup2(outPipe[1], STDOUT_FILENO);
            break;
        case TStdout::Closed:
            ::close(STDOUT_FILENO);
            break;
        case TStdout::DevFull:
            ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
            break;
        }
        ::dup2(errPipe[1], STDERR_FILENO);
        // As a shell starts it: SIGPIPE at its default, whatever the test has.
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    // The parent has just closed its write ends. If it kept them, the reads below would not see
    // the end of the output when the child exits.
    TProcess process;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&process.Out, &process.Err};
    int open = 2;
    // Both pipes are served in turn. Reading one to its end first could hang, with the child
    // blocked on the other one being full.
    while (open > 0) {
        // The limit of 20 seconds is for each wait, not for the whole run.
        if (::poll(fds, 2, 20000) <= 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // A closed end of the pipe also sets revents; the read then returns 0 and the entry is
            // retired below.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            const bool firstLineDone =
                i == 0 && mode == TStdout::FirstLineOnly && process.Out.find('\n') != std::string::npos;
            if (got <= 0 || firstLineDone) {
                ::close(fds[i].fd);
                // poll skips entries with a negative descriptor, so the other pipe can go on
                // alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Something is left to close here only if the wait above gave up.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0)
            ::close(fd.fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGPIPE, signal 13, would show as 141 and not pass for a normal exit.
    process.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // One read may bring many lines, so the rest is cut off. Without any line break npos + 1 wraps
    // to 0 and the text becomes empty.
    if (mode == TStdout::FirstLineOnly)
        process.Out.resize(process.Out.find('\n') + 1);
    return process;
}

// Counts line breaks, so a last line without one isn't included.
std::size_t LineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, which needs a writable string; afterwards it holds
        // the directory's real name.
        std::string pattern = (fs::temp_directory_path() / "korimbo-cli-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDirectory = pattern;
    }
    void TearDown() override { fs::remove_all(FDirectory); }

    TProcess RunCli(const std::vector<std::string>& arguments, TStdout mode = TStdout::Pipe)
    {
        return RunProgram(KORIMBO_CLI_PATH, arguments, FDirectory, mode);
    }

    fs::path FDirectory;
};

TEST_F(CliProcess, WithoutArgumentsItPrintsOnePasswordByTheSettingsFile)
{
    const TProcess defaults = RunCli({"-q"});
    EXPECT_EQ(defaults.Status, 0) << defaults.Err;
    // One of 95 characters gives 6.57 bits: 19 make 124.8, so 128 bits need 20.
    EXPECT_EQ(defaults.Out.size(), 21u) << "20 characters for 128 bits over 95, and the line break";
    EXPECT_EQ(LineCount(defaults.Out), 1u);
    EXPECT_EQ(defaults.Err, "");

    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before the program reads it.
    std::ofstream(FDirectory / "Korimbo.ini")
        << "[CharacterSets]\nUseSpace=0\n[Generate]\nTargetPasswordByLength=1\nPasswordLength=12\n";
    const TProcess fromFile = RunCli({});
    EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
    EXPECT_EQ(fromFile.Out.size(), 13u);
    EXPECT_EQ(fromFile.Err, "");

    const TProcess many = RunCli({"-n", "25", "--entropy"});
    EXPECT_EQ(many.Status, 0);
    // 25 passwords with three lines each.
    EXPECT_EQ(LineCount(many.Out), 75u) << "each password, its entropy, its entropy after the rules";
    // Without the space 94 characters remain: 12 x log2(94) = 78.6551 bits.
    EXPECT_NE(many.Out.find("\n  Password entropy: 78.6551 bits\n  Entropy after rules: "), std::string::npos)
        << many.Out;
}

TEST_F(CliProcess, BadOptionsPrintAUsageLineAndExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-l", "0"}, {"--length=-3"}, {"-s", "many"}, {"-n", "0"}, {"--count", "-2"},
        {"-l", "8", "-s", "64"}, {"--bogus"}, {"-Z"}, {"--rule=maybe"}, {"operand"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const TProcess process = RunCli(arguments);
        EXPECT_EQ(process.Status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(process.Out, "");
        // The line break in front requires that another line, the reason, comes before the usage.
        EXPECT_NE(process.Err.find("\nUsage: korimbo-cli [OPTION]...\n"), std::string::npos) << process.Err;
    }
}

TEST_F(CliProcess, ExitStatusesOfTheOtherFailures)
{
    // The set of punctuation is selected but empty, so no password can hold a character from it.
    const TProcess invalid = RunCli({"--punctuation=", "--rule=no-space"});
    // Rules no password meets: refused before anything is drawn.
    EXPECT_EQ(invalid.Status, 2);
    EXPECT_EQ(invalid.Out, "");
    EXPECT_EQ(invalid.Err.rfind("korimbo-cli: The rule that every selected character set occurs", 0), 0u) << invalid.Err;

    // Short passwords are often invalid ten times in a row; the run goes on.
    const TProcess shortOnes = RunCli({"-l", "8", "-n", "1000"});
    EXPECT_EQ(shortOnes.Status, 0) << shortOnes.Err;

    const TProcess charset = RunCli({"--no-upper", "--no-lower", "--no-digits", "--no-punctuation", "--no-space"});
    EXPECT_EQ(charset.Status, 2);
    EXPECT_EQ(charset.Err,
              "korimbo-cli: Please select one or more chacter sets from which passwords should be generated\n");

    // A settings file that was named must exist, while a missing default file is no error, as the
    // first run of the first test shows.
    const TProcess settings = RunCli({"--settings", "nowhere.ini"});
    EXPECT_EQ(settings.Status, 2);
    EXPECT_EQ(settings.Out, "");
}

TEST_F(CliProcess, AReaderThatStopsEarlyEndsItQuietly)
{
    // A million lines are far more than a pipe holds, so the program is still writing when the
    // reader leaves. It starts with SIGPIPE at its default and has to deal with that itself to end
    // with 0.
    const TProcess process = RunCli({"-n", "1000000"}, TStdout::FirstLineOnly);
    EXPECT_EQ(process.Status, 0);
    EXPECT_EQ(process.Out.size(), 21u);
    EXPECT_EQ(process.Err, "");
}

TEST_F(CliProcess, AnOutputThatCannotBeWrittenIsReported)
{
    // Descriptor 1 doesn't exist in the child, so the write fails with EBADF, and this must not
    // count as a reader that left.
    const TProcess closed = RunCli({}, TStdout::Closed);
    EXPECT_EQ(closed.Status, 1);
    EXPECT_EQ(closed.Err, "korimbo-cli: cannot write the passwords: " + std::string(std::strerror(EBADF)) + "\n");

    const TProcess full = RunCli({"-q"}, TStdout::DevFull);
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(full.Err, "korimbo-cli: cannot write the passwords: " + std::string(std::strerror(ENOSPC)) + "\n");
}

TEST_F(CliProcess, VersionIsReadFromItsOwnFile)
{
    const TProcess version = RunCli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "korimbo-cli v2.50.00.0082\n");

    const TProcess help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--strength=BITS"), std::string::npos);
}

TEST_F(CliProcess, NeedsNoQt)
{
    // ldd lists the shared libraries the program would load, indirect ones included.
    const TProcess ldd = RunProgram("/usr/bin/ldd", {KORIMBO_CLI_PATH}, FDirectory);
    ASSERT_EQ(ldd.Status, 0) << ldd.Err;
    EXPECT_EQ(ldd.Out.find("Qt"), std::string::npos) << ldd.Out;
}

} // namespace
