// A whole generation with the rules at the edge of what is accepted: the
// request with the fewest valid attempts that is not refused, so the time a
// password can take at worst.
#include "Generation.h"
#include "GenerationPlan.h"
#include "KorimboSettings.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

TKorimboSettings Defaults()
{
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = settings.UsePunctuation = true;
    settings.PunctuationSet = "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~";
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.TargetPasswordByLength = true;
    settings.UseRNG = rngCryptoAPI;
    return settings;
}

// No two equal characters in a row, at the longest length still accepted:
// about one attempt in 10,000 is valid.
TGenerationPlan WorstAcceptedPlan()
{
    TKorimboSettings settings = Defaults();
    settings.MaximumConsecutive = 1;
    settings.PasswordLength = 20;
    while (MakeGenerationPlan(settings, true, settings.PasswordLength + 1).Usable())
        ++settings.PasswordLength;
    return MakeGenerationPlan(settings);
}

void GenerateOne(benchmark::State& state, const TGenerationPlan& plan)
{
    // A fast stand-in for the system's generator: the cost measured is the
    // generator's own.
    std::mt19937_64 random(1);
    const TGetRandomData source = [&random](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
        return true;
    };
    const TGenerationQuestions questions{nullptr, [] { return true; }, nullptr};
    std::string password;
    if (!plan.Usable()) {
        state.SkipWithError("the request is refused");
        return;
    }
    for (auto _ : state) {
        if (GenerateValidPassword(plan.Charset, plan.Setup, source, questions, password) != TGenerateOutcome::Valid)
            state.SkipWithError("no valid password");
    }
    state.counters["length"] = static_cast<double>(plan.Target);
    state.counters["attempts"] = 1 / plan.Count.ValidFraction;
}

void BM_GenerateDefaults(benchmark::State& state)
{
    TKorimboSettings settings = Defaults();
    settings.PasswordLength = 20;
    GenerateOne(state, MakeGenerationPlan(settings));
}

void BM_GenerateWorstAccepted(benchmark::State& state)
{
    GenerateOne(state, WorstAcceptedPlan());
}

} // namespace

BENCHMARK(BM_GenerateDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateWorstAccepted)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
