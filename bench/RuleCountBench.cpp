// The exact count behind the entropy after the rules: it is worked out for
// every generation and every refresh of the window's controls, so it must be
// there at once, also for the costliest settings the rules allow.
#include "GenerationPlan.h"
#include "KorimboSettings.h"
#include "Validity.h"

#include <benchmark/benchmark.h>

namespace {

TKorimboSettings Defaults()
{
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = settings.UsePunctuation = true;
    settings.UseSpace = true;
    settings.PunctuationSet = "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~";
    settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    settings.PasswordStrength = 128;
    return settings;
}

// The plan without its count, then the count itself: a plan made twice
// shares the first one's count.
void Plan(benchmark::State& state, const TKorimboSettings& settings)
{
    for (auto _ : state) {
        const bool byLength = settings.TargetPasswordByLength;
        const TGenerationPlan plan = MakeGenerationPlan(
            settings, byLength, byLength ? settings.PasswordLength : settings.PasswordStrength, TPlanCounting::Never);
        const TRuleCount count = CountValidPasswords(plan.Charset, plan.Setup.Figures, plan.Setup.Validity);
        benchmark::DoNotOptimize(count.EntropyBits);
    }
}

void BM_PlanDefaults(benchmark::State& state)
{
    Plan(state, Defaults());
}

void BM_PlanLongestByLength(benchmark::State& state)
{
    TKorimboSettings settings = Defaults();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 1246;
    Plan(state, settings);
}

// Every minimum and the longest run at their largest, the space rule, the
// longest password: the most states the count goes through.
void BM_PlanEveryRuleAtItsLargest(benchmark::State& state)
{
    TKorimboSettings settings = Defaults();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = static_cast<int>(state.range(0));
    settings.ForceCharFromEachSelectedCharSet = true;
    settings.NoStartEndInSpace = true;
    settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers = settings.MinimumPunctuation =
        MaxRuleCount;
    settings.MaximumConsecutive = MaxRuleCount;
    Plan(state, settings);
}

} // namespace

BENCHMARK(BM_PlanDefaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanLongestByLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanEveryRuleAtItsLargest)->Arg(20)->Arg(100)->Arg(1246)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
