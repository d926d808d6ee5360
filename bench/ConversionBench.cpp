// The conversion of random data to a password beside GMP's mpn_get_str on the
// same numbers, in one program: 128, 1024 and 8192 bits over sets of 2, 10,
// 26, 62 and 95 characters. Each case cycles through 64 different numbers
// with the top bit set, so that neither side converts one number it has
// learnt by heart. GMP's side includes what it takes to give the same result:
// the copy of the limbs it overwrites, the look-up of each digit's character
// and the skip of leading zeros. The byte-wise reference runs at 128 bits
// only; it is far off the others.
#include "BytewiseConversion.h"
#include "Generation.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int InputCount = 64;

std::string CharsetOfSize(std::size_t n)
{
    std::string charset;
    for (std::size_t i = 0; i < n; ++i)
        charset += static_cast<char>(' ' + i % 95);
    return charset;
}

std::vector<TLargeNumber> RandomNumbers(int bits)
{
    std::mt19937_64 rng(static_cast<std::uint64_t>(bits));
    std::vector<TLargeNumber> numbers(InputCount);
    for (TLargeNumber& number : numbers) {
        number.fill(0);
        for (int i = 0; i < bits / 8; ++i)
            number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rng());
        number[static_cast<std::size_t>(bits / 8 - 1)] |= 0x80;
    }
    return numbers;
}

// As the generation calls it: told how many bytes were drawn, as GMP is
// told how many limbs the number has.
void Drawn(std::string_view charset, const TLargeNumber& number, int bits, std::string& password)
{
    RandomDataToPassword(charset, number, static_cast<std::size_t>(bits / 8), password);
}

void Reference(std::string_view charset, const TLargeNumber& number, int, std::string& password)
{
    RandomDataToPasswordBytewise(charset, number, password);
}

template <void (*Convert)(std::string_view, const TLargeNumber&, int, std::string&)>
void Korimbo(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::string charset = CharsetOfSize(static_cast<std::size_t>(state.range(1)));
    const std::vector<TLargeNumber> numbers = RandomNumbers(bits);
    std::size_t next = 0;
    for (auto _ : state) {
        std::string password;
        Convert(charset, numbers[next], bits, password);
        benchmark::DoNotOptimize(password.data());
        next = (next + 1) % InputCount;
    }
}

void Gmp(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::string charset = CharsetOfSize(static_cast<std::size_t>(state.range(1)));
    const std::size_t limbCount = static_cast<std::size_t>(bits) / GMP_NUMB_BITS;
    std::vector<std::vector<mp_limb_t>> numbers;
    for (const TLargeNumber& number : RandomNumbers(bits)) {
        std::vector<mp_limb_t> limbs(limbCount);
        std::memcpy(limbs.data(), number.data(), limbCount * sizeof(mp_limb_t));
        numbers.push_back(std::move(limbs));
    }
    // mpn_get_str may write one digit more than the numeral has, and needs a
    // limb of room beyond its input.
    std::vector<mp_limb_t> scratch(limbCount + 1);
    std::vector<unsigned char> digits(static_cast<std::size_t>(bits) + 2);
    std::size_t next = 0;
    for (auto _ : state) {
        std::memcpy(scratch.data(), numbers[next].data(), limbCount * sizeof(mp_limb_t));
        const std::size_t count = mpn_get_str(digits.data(), static_cast<int>(charset.size()), scratch.data(),
                                              static_cast<mp_size_t>(limbCount));
        std::size_t first = 0;
        while (first + 1 < count && digits[first] == 0)
            ++first;
        std::string password(count - first, '\0');
        for (std::size_t i = first; i < count; ++i)
            password[i - first] = charset[digits[i]];
        benchmark::DoNotOptimize(password.data());
        next = (next + 1) % InputCount;
    }
}

void AllCells(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bits", "chars"});
    for (const int bits : {128, 1024, 8192}) {
        for (const int chars : {2, 10, 26, 62, 95})
            b->Args({bits, chars});
    }
}

void SmallCells(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bits", "chars"});
    for (const int chars : {2, 10, 26, 62, 95})
        b->Args({128, chars});
}

} // namespace

BENCHMARK(Gmp)->Name("mpn_get_str")->Apply(AllCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(Korimbo<Drawn>)->Name("RandomDataToPassword")->Apply(AllCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(Korimbo<Reference>)->Name("Bytewise")->Apply(SmallCells)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
