// The real program as a Windows process: what a console or a script sees,
// CR LF line ends included.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

// ReaderGone closes the read end before the program starts, so its very first write already finds
// no reader.
enum class TStdout { Pipe, Closed, ReaderGone };

struct TProcess {
    // Stays at this value if the program can't be started or doesn't end in time.
    DWORD Status = 0xFFFFFFFF;
    std::string Out;
    std::string Err;
};

// Owns one handle and closes it on every way out of a function. Copying is forbidden because two
// owners would close the same handle twice.
class THandle {
public:
    THandle() = default;
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    // Gives the place to store a new handle. It doesn't close an old one, so it is meant for an
    // empty object.
    HANDLE* Out() { return &FHandle; }
    HANDLE Get() const { return FHandle; }
    void Close()
    {
        if (FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
        // Forgetting the handle makes a second Close, such as the destructor's, do nothing.
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};

// Reads until ReadFile fails, which on a pipe happens once the last write end is closed. It blocks
// until then, so the caller must first close its own copy of that end.
std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

// The child's ends are inheritable, ours are not.
void MakePipe(THandle& ours, THandle& theirs, bool theyWrite)
{
    // Both ends are created inheritable; the call at the end takes that back for ours.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // A failed assertion leaves this function but not its caller, which goes on with empty
    // handles.
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    *ours.Out() = theyWrite ? read : write;
    *theirs.Out() = theyWrite ? write : read;
    SetHandleInformation(ours.Get(), HANDLE_FLAG_INHERIT, 0);
}

TProcess RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const fs::path& directory, TStdout mode = TStdout::Pipe)
{
    TProcess process;
    THandle outOurs, outTheirs, errOurs, errTheirs;
    MakePipe(outOurs, outTheirs, true);
    MakePipe(errOurs, errTheirs, true);
    if (mode == TStdout::ReaderGone)
        outOurs.Close();

    // Arguments are put between quotes and not escaped, so they must not hold a quote or end with
    // a backslash.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below are ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = mode == TStdout::Closed ? nullptr : outTheirs.Get();
    startup.hStdError = errTheirs.Get();
    PROCESS_INFORMATION child{};
    const std::string where = directory.string();
    // The command line is passed as a writable buffer, as the function's signature demands. TRUE
    // lets the child inherit the inheritable handles, without which its output handles would mean
    // nothing.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                        &startup, &child)) {
        ADD_FAILURE() << "cannot start " << commandLine;
        return process;
    }
    // The child has its own copies now. Keeping ours open would leave ReadAll waiting after the
    // child has ended.
    outTheirs.Close();
    errTheirs.Close();
    // Errors are read on a second thread, so that the child can't block on one full pipe while the
    // test waits for the other. The thread writes into process, so it is joined before that is
    // returned.
    std::thread errReader([&] { process.Err = ReadAll(errOurs.Get()); });
    if (mode == TStdout::Pipe)
        process.Out = ReadAll(outOurs.Get());
    errReader.join();
    if (WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(child.hProcess, &process.Status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return process;
}

class CliProcessWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        // create_directory returns false for a directory that exists already; the loop then tries
        // another number, so the test starts with an empty directory of its own.
        do
            FDirectory = fs::temp_directory_path() / ("korimbo-cli-process-" + std::to_string(seed()));
        while (!fs::create_directory(FDirectory));
    }
    void TearDown() override { fs::remove_all(FDirectory); }

    TProcess RunCli(const std::vector<std::string>& arguments, TStdout mode = TStdout::Pipe)
    {
        return RunProgram(KORIMBO_CLI_PATH, arguments, FDirectory, mode);
    }

    fs::path FDirectory;
};

TEST_F(CliProcessWin, PrintsPasswordsWithTheLineEndsOfWindows)
{
    const TProcess defaults = RunCli({"-q"});
    EXPECT_EQ(defaults.Status, 0u) << defaults.Err;
    // Twenty characters and two for the line end.
    ASSERT_EQ(defaults.Out.size(), 22u) << "20 characters for 128 bits over 95, and CR LF";
    EXPECT_EQ(defaults.Out.substr(20), "\r\n");
    // The first CR or LF is at position 20, so the password itself holds neither.
    EXPECT_EQ(defaults.Out.find_first_of("\r\n"), 20u);
    EXPECT_EQ(defaults.Err, "");

    // A settings file written on any system, LF or CR LF, reads the same.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        // Binary mode keeps the line ends as written here; text mode would turn each LF into CR LF
        // and both rounds would test the same file.
        std::ofstream(FDirectory / "Korimbo.ini", std::ios::binary)
            << "[CharacterSets]" << lineEnd << "UseSpace=0" << lineEnd << "[Generate]" << lineEnd
            << "TargetPasswordByLength=1" << lineEnd << "PasswordLength=12" << lineEnd;
        const TProcess fromFile = RunCli({"-n", "3"});
        EXPECT_EQ(fromFile.Status, 0u) << fromFile.Err;
        // Three lines of 12 characters and CR LF make 3 x 14 = 42. The line ends are then expected
        // at 12, 26 and 40.
        ASSERT_EQ(fromFile.Out.size(), 42u) << fromFile.Out;
        for (std::size_t line = 0; line < 3; ++line)
            EXPECT_EQ(fromFile.Out.substr(line * 14 + 12, 2), "\r\n");
        EXPECT_EQ(fromFile.Err, "");
    }
}

TEST_F(CliProcessWin, VersionIsReadFromItsOwnResource)
{
    const TProcess version = RunCli({"--version"});
    EXPECT_EQ(version.Status, 0u);
    EXPECT_EQ(version.Out, "korimbo-cli v2.50.00.0082\r\n");

    const TProcess help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0u);
    EXPECT_NE(help.Out.find("read from .\\Korimbo.ini in the current directory"), std::string::npos);
}

TEST_F(CliProcessWin, FailuresEndWithTheirExitStatus)
{
    const TProcess usage = RunCli({"--bogus"});
    EXPECT_EQ(usage.Status, 2u);
    EXPECT_EQ(usage.Out, "");
    // The messages on standard error get CR LF as well, and the break in front shows that the
    // reason precedes the usage.
    EXPECT_NE(usage.Err.find("\r\nUsage: korimbo-cli [OPTION]...\r\n"), std::string::npos) << usage.Err;

    const TProcess invalid = RunCli({"--punctuation=", "--rule=no-space"});
    // Rules no password meets: refused before anything is drawn.
    EXPECT_EQ(invalid.Status, 2u);
    EXPECT_EQ(invalid.Err.rfind("korimbo-cli: The rule that every selected character set occurs", 0), 0u) << invalid.Err;

    const TProcess settings = RunCli({"--settings", "nowhere.ini"});
    EXPECT_EQ(settings.Status, 2u);
    EXPECT_EQ(settings.Out, "");
}

TEST_F(CliProcessWin, AReaderThatIsGoneEndsItQuietly)
{
    // The output isn't collected in this mode, so the exit status and the empty error text are the
    // whole evidence.
    const TProcess process = RunCli({"-q", "-n", "100000"}, TStdout::ReaderGone);
    EXPECT_EQ(process.Status, 0u);
    EXPECT_EQ(process.Err, "");
}

TEST_F(CliProcessWin, WithoutStandardOutputItSaysSo)
{
    // The child starts with a null handle as its standard output. That is an error with status 1,
    // unlike the reader that left.
    const TProcess closed = RunCli({}, TStdout::Closed);
    EXPECT_EQ(closed.Status, 1u);
    EXPECT_EQ(closed.Err,
              "korimbo-cli: cannot write the passwords: " + std::string(std::strerror(EBADF)) + "\r\n");
}

} // namespace
