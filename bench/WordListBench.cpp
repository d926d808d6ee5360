// Reading a very large word list of one's own: 60 MB, 5.7 million words,
// made here rather than kept in the tree. The memory a list takes is its text
// and an index of where each word begins, whatever its number of words.
#include "WordList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Words of 4 to 16 letters, a few repeated and a few in capitals, as a list
// joined from several sources would have them.
const std::string& SixtyMegabytes()
{
    static const std::string text = [] {
        std::mt19937_64 random(60);
        std::string out;
        out.reserve(61u << 20);
        while (out.size() < 60'000'000) {
            const std::size_t length = 4 + random() % 13;
            for (std::size_t i = 0; i < length; ++i)
                out += static_cast<char>('a' + random() % 26);
            if (random() % 50 == 0)
                out[out.size() - length] = static_cast<char>(out[out.size() - length] - 0x20);
            out += '\n';
        }
        return out;
    }();
    return text;
}

// The peak resident size since the last ResetPeak (VmHWM), so that each
// benchmark's peak is its own.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ParseSixtyMegabyteList(benchmark::State& state)
{
    const std::string& text = SixtyMegabytes();
    ResetPeak();
    const double before = PeakMegabytes();
    std::size_t words = 0;
    for (auto _ : state) {
        TWordList list;
        std::size_t count = 0, line = 0;
        if (ParseWordList(text, list, count, line) != TWordListStatus::Ok)
            state.SkipWithError("the list was refused");
        words = count;
        benchmark::DoNotOptimize(list.Words.size());
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    // Beyond the text itself, which the caller holds while the list is read.
    state.counters["peak_MB_beyond_text"] = PeakMegabytes() - before;
}

// As the program loads a list it is given: the file read, decoded and parsed.
void BM_LoadSixtyMegabyteFile(benchmark::State& state)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korimbo-bench-words-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream file(path, std::ios::binary);
        file << SixtyMegabytes();
    }
    ResetPeak();
    const double before = PeakMegabytes();
    std::size_t words = 0;
    for (auto _ : state) {
        TWordList list;
        const TWordListLoad load = LoadWordList(path.string(), list);
        if (load.Status != TWordListStatus::Ok)
            state.SkipWithError("the list was refused");
        words = load.Count;
        benchmark::DoNotOptimize(list.Words.size());
    }
    std::filesystem::remove(path);
    state.counters["words"] = static_cast<double>(words);
    // The generated text is held beside, so this is what loading adds.
    state.counters["peak_MB_beyond_text"] = PeakMegabytes() - before;
}

} // namespace

BENCHMARK(BM_ParseSixtyMegabyteList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSixtyMegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
