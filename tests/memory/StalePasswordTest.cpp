// A password the window has replaced must not be left anywhere in the
// program's memory. The probe (the real window with a fixed random source)
// makes two passwords; a core dump taken with gdb's gcore is searched for
// both, as single bytes and as UTF-16, the forms the program holds text in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed on to posix_spawn, so that the QT_QPA_PLATFORM value set in Start reaches the probe.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Turns each pair of hex digits into a byte: "4142" gives "AB". A single digit left at the end is
// ignored, and text that is not hex makes std::stoi throw.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Little-endian UTF-16 for characters up to U+00FF: each byte is followed by a zero byte, so "ab"
// becomes 61 00 62 00.
std::string Utf16(const std::string& latin1)
{
    std::string wide;
    for (const char c : latin1) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Counts overlapping matches too, since each search starts one byte after the last match: "aa" is
// found twice in "aaa".
std::size_t Occurrences(const std::string& haystack, const std::string& needle)
{
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

struct TCopies {
    std::size_t latin1 = 0;
    std::size_t utf16 = 0;
};

TCopies CopiesIn(const std::string& core, const std::string& password)
{
    return {Occurrences(core, password), Occurrences(core, Utf16(password))};
}

// Owns the probe process and this side's two pipe ends. Start is called once, ReadLine then
// follows the probe's progress, and the destructor ends and reaps the process.
class TProbe {
public:
    bool Start(const std::string& program, const fs::path& directory)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child must not keep the writing end of its own input pipe, or it would not see end
        // of input when the test closes FIn.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string dir = directory.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
        // posix_spawn returns an error number, zero on success, and does not report through errno.
        // The probe makes the directory in argv[1] its working directory.
        const int status = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        FIn = in[1];
        FOut = out[0];
        return status == 0;
    }

    // The next line the probe writes, empty after 60 seconds of silence.
    std::string ReadLine()
    {
        std::string line;
        for (;;) {
            // The wait starts afresh for each byte, so the limit is on silence and not on the
            // whole line.
            pollfd ready{FOut, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0)
                return {};
            char c;
            // End of input also returns an empty string, and a line begun but not finished is
            // dropped.
            if (::read(FOut, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    pid_t Pid() const { return FPid; }

    ~TProbe()
    {
        if (FIn >= 0)
            ::close(FIn); // the probe ends when its input closes
        if (FPid > 0) {
            // Waits up to about ten seconds in steps of 0.1 s. After about five the probe is
            // killed, and the remaining rounds reap it.
            for (int i = 0; i < 100; ++i) {
                int status;
                if (::waitpid(FPid, &status, WNOHANG) == FPid)
                    break;
                if (i == 50)
                    ::kill(FPid, SIGKILL);
                ::usleep(100000);
            }
        }
        if (FOut >= 0)
            ::close(FOut);
    }

private:
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
};

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(StalePasswords, AReplacedPasswordIsNowhereInMemory)
{
#ifdef KORIMBO_SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory as it was, for its checks, so what the program "
                    "overwrote before freeing is no measure under it";
#endif
    const std::string gcore = KORIMBO_GCORE;
    if (gcore.empty())
        GTEST_SKIP() << "gdb's gcore is not installed (Debian: gdb)";
    char pattern[] = "/tmp/korimbo-core-XXXXXX";
    // mkdtemp replaces the X's in place, so the path can only be built from the array after this
    // call.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path directory(pattern);
    // The temporary stream closes at the end of the statement, so the settings are written out
    // before the probe starts.
    std::ofstream(directory / "Korimbo.ini")
        << "[Options]\nWarnCopiedToClipboard=0\n[CharacterSets]\nUseSpace=0\n[RNG]\nUseRNG=1\n";

    std::string core;
    std::vector<std::string> replaced; // shown and then replaced, in order
    std::string last;                  // on display when the dump is taken
    {
        // The block ends the probe's life before the directory is removed and the dump is
        // searched.
        TProbe probe;
        ASSERT_TRUE(probe.Start(KORIMBO_PROBE, directory));
        for (const std::string name : {"first ", "second ", "third "}) {
            const std::string line = probe.ReadLine();
            // A prefix check: rfind with position 0 can only match at the start. The empty line
            // that ReadLine gives on a timeout fails here as well.
            ASSERT_EQ(line.rfind(name, 0), 0u) << line;
            replaced.push_back(FromHex(line.substr(name.size())));
        }
        const std::string lastLine = probe.ReadLine();
        ASSERT_EQ(lastLine.rfind("last ", 0), 0u) << lastLine;
        last = FromHex(lastLine.substr(5));
        ASSERT_EQ(probe.ReadLine(), "ready");
        // 128 bits and 256 bits of 94 characters, a passphrase of words.
        ASSERT_EQ(replaced[0].size(), 20u);
        // A character out of 94 carries about 6.55 bits: 128 / 6.55 is rounded up to 20 characters
        // and 256 / 6.55 to 40.
        ASSERT_EQ(replaced[1].size(), 40u);
        ASSERT_NE(replaced[2].find(' '), std::string::npos) << replaced[2];
        ASSERT_EQ(last.size(), 20u);
        // If the two were equal, the copies of the password on display would be counted as
        // leftovers of the first one.
        ASSERT_NE(last, replaced[0]);

        const fs::path corePath = directory / "core";
        const fs::path log = directory / "gcore.log";
        const std::string command = gcore + " -o " + corePath.string() + " " + std::to_string(probe.Pid()) + " > " +
                                    log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        // gcore adds a dot and the process id to the name given with -o.
        const fs::path dump = directory / ("core." + std::to_string(probe.Pid()));
        if (status != 0 || !fs::exists(dump)) {
            // The log is read first, because removing the directory deletes it. A ptrace refusal
            // comes from the system's settings, so it skips the test, while other errors fail it.
            const std::string why = ReadWholeFile(log);
            fs::remove_all(directory);
            if (why.find("ptrace") != std::string::npos || why.find("not permitted") != std::string::npos)
                GTEST_SKIP() << "the system does not let gcore attach to the program (ptrace): " << why;
            FAIL() << "gcore failed: " << why;
        }
        core = ReadWholeFile(dump);
    }
    fs::remove_all(directory);
    // An empty or cut-off dump would hold no copies at all, and the checks for replaced passwords
    // would pass without having tested anything.
    ASSERT_GT(core.size(), 1000000u);

    const TCopies current = CopiesIn(core, last);
    std::cout << "copies of the password on display: " << current.latin1 << " as single bytes, "
              << current.utf16 << " as UTF-16\n";
    ::testing::Test::RecordProperty("current_latin1", static_cast<int>(current.latin1));
    ::testing::Test::RecordProperty("current_utf16", static_cast<int>(current.utf16));
    // The search finds what is there: the password on display is shown.
    EXPECT_GE(current.utf16, 1u);
    for (const std::string& password : replaced) {
        SCOPED_TRACE(password);
        const TCopies old = CopiesIn(core, password);
        EXPECT_EQ(old.latin1, 0u) << "a replaced password is still in memory as single bytes";
        EXPECT_EQ(old.utf16, 0u) << "a replaced password is still in memory as UTF-16";
    }
}

} // namespace
