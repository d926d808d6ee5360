#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

/// A text as a newly created settings file holds it: with the platform's
/// line ends (CR LF on Windows) in place of the LFs it is written with.
inline std::string NewFileText(const std::string& text)
{
#ifdef _WIN32
    std::string converted;
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
#else
    return text;
#endif
}

// Each test runs in a fresh directory of its own that is also the current
// directory, since the settings file is found relative to it.
class TempDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPrevious = std::filesystem::current_path();
#ifdef _WIN32
        // No mkdtemp: a name nobody else uses, retried until it is new.
        std::random_device seed;
        do
            FDir = std::filesystem::temp_directory_path() / ("korimbo-ini-" + std::to_string(seed()));
        while (!std::filesystem::create_directory(FDir));
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "korimbo-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
#endif
        std::filesystem::current_path(FDir);
    }

    void TearDown() override
    {
        std::filesystem::current_path(FPrevious);
        std::error_code ignored;
        std::filesystem::permissions(FDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FDir, ignored);
    }

public:
    static void WriteFile(const std::filesystem::path& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::set<std::string> Listing(const std::filesystem::path& dir)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

protected:
    std::filesystem::path FDir;

private:
    std::filesystem::path FPrevious;
};
