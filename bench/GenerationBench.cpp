// A whole generation with the rules at the edge of what is accepted: the
// request with the fewest valid attempts that is not refused, so the time a
// password can take at worst; beside it the same with every draw converted
// whole (a Rejected callback sees each invalid attempt, which stops the
// conversion from giving up on a draw whose beginning breaks a rule).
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

void GenerateOne(benchmark::State& state, const TGenerationPlan& plan, bool wholeDraws = false)
{
    // A fast stand-in for the system's generator: the cost measured is the
    // generator's own.
    std::mt19937_64 random(1);
    const TGetRandomData source = [&random](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
        return true;
    };
    TGenerationQuestions questions{nullptr, [] { return true; }, nullptr};
    if (wholeDraws)
        questions.Rejected = [](std::string_view) {};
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

void BM_GenerateWorstAcceptedWholeDraws(benchmark::State& state)
{
    GenerateOne(state, WorstAcceptedPlan(), true);
}

// At most two of one character in a row over 200 characters: about 98% of
// draws pass, so the early stop has little to save.
void BM_GenerateMaxTwoInARow200(benchmark::State& state)
{
    TKorimboSettings settings = Defaults();
    settings.MaximumConsecutive = 2;
    settings.PasswordLength = 200;
    GenerateOne(state, MakeGenerationPlan(settings), state.range(0) != 0);
}

} // namespace

BENCHMARK(BM_GenerateDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateWorstAccepted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateWorstAcceptedWholeDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMaxTwoInARow200)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
