// A settings file of 1,000 profiles: what the window does with it at start
// (read the settings and the profile in use, list the names), when the
// options dialog opens (read every profile) and at close (save), each from
// the file on disk. Well under a second each is the aim.

#include "KorimboIniFile.h"
#include "ProfileFile.h"
#include "SettingsTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

constexpr int ProfileCount = 1000;

std::string ThousandProfilesFile()
{
    std::string text = "[Options]\nProfile=profile 500\n";
    TKorimboSettings settings = DefaultSettings();
    for (int i = 0; i < ProfileCount; ++i) {
        settings.PasswordLength = 8 + i % 50;
        text += ProfileSectionText({"profile " + std::to_string(i), settings}) + "\n";
    }
    return text;
}

// Each benchmark in a directory of its own with the file in it.
class TThousandProfiles {
public:
    TThousandProfiles()
        : FDirectory(std::filesystem::temp_directory_path() / ("korimbo-profiles-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(FDirectory);
        FFile = (FDirectory / "Korimbo.ini").string();
        std::ofstream(FFile, std::ios::binary) << ThousandProfilesFile();
    }
    ~TThousandProfiles() { std::filesystem::remove_all(FDirectory); }
    const std::string& File() const { return FFile; }

private:
    std::filesystem::path FDirectory;
    std::string FFile;
};

void BM_OpenWithThousandProfiles(benchmark::State& state)
{
    const TThousandProfiles files;
    for (auto _ : state) {
        TKorimboIniFile file(files.File());
        file.ReadSettings();
        benchmark::DoNotOptimize(file.ProfileNames().size());
    }
}
BENCHMARK(BM_OpenWithThousandProfiles)->Unit(benchmark::kMillisecond);

void BM_ReadEveryOneOfThousandProfiles(benchmark::State& state)
{
    const TThousandProfiles files;
    TKorimboIniFile file(files.File());
    file.ReadSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(file.ReadProfiles(file).size());
}
BENCHMARK(BM_ReadEveryOneOfThousandProfiles)->Unit(benchmark::kMillisecond);

void BM_SaveWithThousandProfiles(benchmark::State& state)
{
    const TThousandProfiles files;
    TKorimboIniFile file(files.File());
    file.ReadSettings();
    int length = 8;
    for (auto _ : state) {
        file.PasswordLength = length++ % 64 + 8;
        file.WriteSettings();
    }
}
BENCHMARK(BM_SaveWithThousandProfiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
