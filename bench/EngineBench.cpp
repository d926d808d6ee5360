// The byte-wise conversion and the one the program uses, side by side, on the
// three sizes that matter: the default request and the largest over the
// default set and over the smallest set.
#include "BytewiseConversion.h"
#include "Generation.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string CharsetOfSize(std::size_t n)
{
    std::string charset;
    for (std::size_t i = 0; i < n; ++i)
        charset += static_cast<char>(' ' + i % 95);
    return charset;
}

TLargeNumber RandomNumber(int bits)
{
    std::mt19937_64 rng(static_cast<std::uint64_t>(bits));
    TLargeNumber number{};
    for (int i = 0; i < bits / 8; ++i)
        number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rng());
    // A top bit set makes every run convert the full length.
    number[static_cast<std::size_t>(bits / 8 - 1)] |= 0x80;
    return number;
}

template <void (*Convert)(std::string_view, const TLargeNumber&, std::string&)>
void Conversion(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::string charset = CharsetOfSize(static_cast<std::size_t>(state.range(1)));
    const TLargeNumber number = RandomNumber(bits);
    for (auto _ : state) {
        std::string password;
        Convert(charset, number, password);
        benchmark::DoNotOptimize(password.data());
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bits", "chars"})->Args({128, 95})->Args({8192, 95})->Args({8192, 2});
}

} // namespace

BENCHMARK(Conversion<RandomDataToPasswordBytewise>)->Name("Bytewise")->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Conversion<RandomDataToPassword>)->Name("RandomDataToPassword")->Apply(Sizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
