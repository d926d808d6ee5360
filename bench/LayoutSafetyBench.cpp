// The characters five keyboard layouts type alike. The first reading
// compiles each layout's keymap from the XKB data (side by side); after that
// the program keeps what each layout types, and a plan only compares.
#include "KeyboardLayouts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* FiveLayouts = "us,de,fr(azerty),es,gb";

void BM_FiveLayoutsFirstReading(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ForgetReadLayouts();
        state.ResumeTiming();
        const TLayoutSafety safety = KeyboardLayoutSafety(FiveLayouts);
        benchmark::DoNotOptimize(safety.Typable);
    }
}

void BM_FiveLayoutsAlreadyRead(benchmark::State& state)
{
    KeyboardLayoutSafety(FiveLayouts);
    for (auto _ : state) {
        const TLayoutSafety safety = KeyboardLayoutSafety(FiveLayouts);
        benchmark::DoNotOptimize(safety.Typable);
    }
}

} // namespace

BENCHMARK(BM_FiveLayoutsFirstReading)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FiveLayoutsAlreadyRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // What was measured: the set the five layouts leave.
    const TLayoutSafety safety = KeyboardLayoutSafety(FiveLayouts);
    std::string kept;
    for (int c = 0x20; c < 0x100; ++c)
        if (safety.Typable[static_cast<std::size_t>(c)])
            kept += static_cast<char>(c);
    std::printf("%s type alike: %zu characters: %s\n", FiveLayouts, kept.size(), kept.c_str());
    return 0;
}
