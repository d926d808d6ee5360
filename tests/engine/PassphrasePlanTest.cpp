/*
 * Checks how settings in passphrase mode become a generation plan: the word list, the number of
 * words, the limits and the messages for what is refused. A target in words is only brought into
 * range, while a target in bits is turned into the fewest words that reach it. Settings start from
 * the defaults and are changed case by case, then MakeGenerationPlan is called and the fields of
 * its result are compared.
 */
#include "GenerationPlan.h"
#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// The cases rely on the defaults kept here: 6 words, 128 bits and a list of 7776 words, which
// gives 12.92 bits a word.
TKorimboSettings PassphraseSettings()
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.PassphraseMode = true;
    return settings;
}

} // namespace

TEST(PassphrasePlan, TargetsCountWordsOrReachTheStrengthWithTheFewestWords)
{
    struct Case {
        const char* what;
        std::function<void(TKorimboSettings&)> change;
        bool byLength;
        // The target as set, the target after it is brought into range, the largest target
        // allowed, and the words in the recipe. The first three count words or bits, depending on
        // byLength.
        int asked, target, maxTarget, words;
        double entropy;
    };
    // By strength the largest target is the entropy of 100 words, rounded down: 1292.48 gives
    // 1292. With random case, one bit more a word, and a digit after one of the 100 words,
    // log2(1000) = 9.97 bits, it is 1402.45, so 1402. For 77 bits five words give 64.6 and six
    // 77.5, so six are taken.
    const Case cases[] = {
        {"six words", [](TKorimboSettings& s) { s.TargetPasswordByLength = true; }, true, 6, 6, 100, 6,
         77.548875021634686},
        {"77 bits", [](TKorimboSettings& s) { s.PasswordStrength = 77; }, false, 77, 77, 1292, 6, 77.548875021634686},
        {"the default 128 bits", [](TKorimboSettings&) {}, false, 128, 128, 1292, 10, 129.24812503605781},
        {"77 bits, short list", [](TKorimboSettings& s) {
             s.PasswordStrength = 77;
             s.WordList = "eff-short";
         }, false, 77, 77, 1033, 8, 82.713},
        {"random case and a digit raise the maximum",
         [](TKorimboSettings& s) {
             s.WordCase = "random";
             s.WordAddDigit = true;
             s.PasswordStrength = 9000;
         }, false, 9000, 1402, 1402, 100, 1402.45},
        {"an unknown case counts as lower case",
         [](TKorimboSettings& s) {
             s.WordCase = "Sentence";
             s.PasswordStrength = 77;
         }, false, 77, 77, 1292, 6, 77.548875021634686},
        {"words above the maximum", [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.Words = 500;
         }, true, 500, 100, 100, 100, 1292.48},
        {"no words", [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.Words = 0;
         }, true, 0, 1, 100, 1, 12.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKorimboSettings settings = PassphraseSettings();
        c.change(settings);
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        EXPECT_EQ(plan.Status, TPlanStatus::Ok);
        EXPECT_TRUE(plan.Passphrase);
        EXPECT_TRUE(plan.Usable());
        // True for a passphrase as well, although Charset stays empty: here the words stand in for
        // the characters.
        EXPECT_TRUE(plan.HasCharset());
        EXPECT_TRUE(plan.Charset.empty());
        EXPECT_EQ(plan.ByLength, c.byLength);
        EXPECT_EQ(plan.AskedTarget, c.asked);
        EXPECT_EQ(plan.Target, c.target);
        EXPECT_EQ(plan.MaxTarget, c.maxTarget);
        EXPECT_EQ(plan.MaxLength, MaxPassphraseWords);
        // By length maxTarget counts words, so it says nothing about the limit in bits.
        if (!c.byLength) {
            EXPECT_EQ(plan.MaxStrength, c.maxTarget);
        }
        EXPECT_EQ(plan.Recipe.Words, c.words);
        // The recipe points at the list the plan holds, not at a copy of its own.
        EXPECT_EQ(plan.Recipe.List, plan.WordList.get());
        EXPECT_NEAR(PlanPassphraseEntropy(plan), c.entropy, 0.01);
    }
}

TEST(PassphrasePlan, RefusesListsAndRecipesThatCannotBeUsed)
{
    // The variable's own address makes the directory name. Using it inside the initializer is
    // allowed, since only the address is taken and the value is not read.
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("korimbo-plan-" + std::to_string(reinterpret_cast<std::uintptr_t>(&dir)));
    std::filesystem::create_directories(dir);
    const std::string short500 = (dir / "500 words.txt").string();
    const std::string numbered = (dir / "numbered.txt").string();
    {
        // The inner block closes both files, and so writes them out, before a plan reads them. One
        // list gets 500 words, half the minimum, and the other exactly the 1000 that are required.
        std::ofstream out500(short500);
        std::ofstream outNumbered(numbered);
        for (int i = 0; i < 1000; ++i) {
            if (i < 500)
                out500 << "word" << i << "\n";
            outNumbered << "w" << i << "\n";
        }
    }

    TKorimboSettings settings = PassphraseSettings();
    settings.WordList = short500;
    TGenerationPlan plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::WordListRefused);
    EXPECT_EQ(PlanMessageStyle(plan.Status), TPlanMessageStyle::Error);
    // A refused list leaves the plan with no words to draw from, so the pointer is null and the
    // entropy 0.
    EXPECT_FALSE(plan.HasCharset());
    EXPECT_EQ(plan.WordList, nullptr);
    EXPECT_EQ(PlanStatusMessage(plan), "The word list \"" + short500 + "\" holds 500 different words; a passphrase "
                                       "needs a list of at least 1000, or its strength would be less than it seems.");
    EXPECT_EQ(PlanPassphraseEntropy(plan), 0);

    // "w1" begins "w10": fine with a separator, refused without one.
    settings.WordList = numbered;
    EXPECT_EQ(MakeGenerationPlan(settings).Status, TPlanStatus::Ok);
    // Without a separator "w1" followed by "0..." could not be told from "w10...", so different
    // draws could give the same text.
    settings.WordSeparator = "";
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::WordsRunTogether);
    // Unlike a refused list, this one was loaded; only its use without a separator is turned down.
    EXPECT_TRUE(plan.HasCharset());
    EXPECT_EQ(PlanStatusMessage(plan), PassphraseStatusMessage(TPassphraseStatus::NotPrefixFree));
    // The built-in lists run together safely.
    settings.WordList = "eff-long";
    EXPECT_EQ(MakeGenerationPlan(settings).Status, TPlanStatus::Ok);
    std::filesystem::remove_all(dir);

    // The two extra arguments take the place of the target in the settings: true and 101 ask for
    // words, false and 2000 for bits. The list is built in, so the removed directory is not
    // needed.
    EXPECT_EQ(TargetAdjustedNotice(MakeGenerationPlan(settings, true, 101)),
              "a passphrase of 101 words is outside 1 to 100 words; using 100");
    EXPECT_EQ(TargetAdjustedNotice(MakeGenerationPlan(settings, false, 2000)),
              "a strength of 2000 bits is outside 1 to 1292 for this word list; using 1292");

    // Without the setting nothing changes: characters as before.
    settings.PassphraseMode = false;
    // The settings still name a word list, but with the mode off it is not loaded, and the plan
    // holds the 95 characters of the default set.
    plan = MakeGenerationPlan(settings);
    EXPECT_FALSE(plan.Passphrase);
    EXPECT_EQ(plan.Charset.size(), 95u);
    EXPECT_EQ(plan.WordList, nullptr);
}
