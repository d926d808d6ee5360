/*
 * Checks the reports made for a generated password or passphrase: spoken lines, entropy figures
 * and notices. Each test takes its plan from MakeGenerationPlan, starting from the settings of a
 * missing file, and hands it to the report function with a fixed password or a passphrase made
 * without real randomness. The second entropy figure is optional, and the tests pin down when it
 * is absent.
 */
#include "CharToSpoken.h"
#include "GenerationPlan.h"
#include "Passphrase.h"
#include "ResultReport.h"
#include "SettingsFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(std::initializer_list<const char*> lines)
{
    return {lines.begin(), lines.end()};
}

} // namespace

TEST(ReportPassword, HoldsTheSpokenLinesBothFiguresAndTheNoticesOfThePlanAndPassword)
{
    const TCharToSpoken spoken;
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 8;
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    // The figure after the rules is expected below, and it exists only when some password can meet
    // the rules.
    ASSERT_TRUE(plan.Count.Meetable);

    struct Case {
        const char* password;
        std::vector<std::string_view> notices;
        std::vector<std::string> lines;
    };
    // The passwords are given, not generated, so they need not have the plan's length. A single
    // space is both first and last character and gets both notices, in that order.
    const Case cases[] = {
        {"aB3", {}, Lines({"Lower case 'a' (Alpha)", "Upper case 'B' (Bravo)", "Three"})},
        {" a!", {MsgStartsWithWhitespace}, Lines({"Space", "Lower case 'a' (Alpha)", "Exclamation mark"})},
        {"a! ", {MsgEndsWithWhitespace}, Lines({"Lower case 'a' (Alpha)", "Exclamation mark", "Space"})},
        {" ", {MsgStartsWithWhitespace, MsgEndsWithWhitespace}, Lines({"Space"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const TResultReport report = ReportPassword(plan, c.password, spoken);
        EXPECT_EQ(report.SpokenLines, c.lines);
        EXPECT_EQ(report.Notices, c.notices);
        EXPECT_DOUBLE_EQ(report.EntropyBits, PasswordEntropy(plan.Charset, c.password));
        ASSERT_TRUE(report.EntropyAfterRulesBits.has_value());
        // This figure belongs to the plan and is the same for each password, while the one above
        // depends on the password's own characters.
        EXPECT_DOUBLE_EQ(*report.EntropyAfterRulesBits, plan.Count.EntropyBits);

        // Leaving out the spoken lines must not change the notices.
        const TResultReport quiet = ReportPassword(plan, c.password, spoken, TReportSpoken::Without);
        EXPECT_TRUE(quiet.SpokenLines.empty());
        EXPECT_EQ(quiet.Notices, c.notices);
    }

    // An empty password has no figure after the rules, although the same plan gave one for the
    // passwords above.
    const TResultReport empty = ReportPassword(plan, "", spoken);
    EXPECT_TRUE(empty.SpokenLines.empty());
    EXPECT_EQ(empty.EntropyBits, 0);
    EXPECT_FALSE(empty.EntropyAfterRulesBits.has_value());
}

TEST(ReportPassword, NoFigureAfterTheRulesWhenNoPasswordCanMeetThem)
{
    // The every-set rule alone with no punctuation left: the window keeps
    // the invalid password the user stopped at, and no true figure exists.
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.PunctuationSet.clear();
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    // The plan is still Ok: rules that cannot be met show in Count.Meetable, not in the status.
    ASSERT_EQ(plan.Status, TPlanStatus::Ok);
    ASSERT_FALSE(plan.Count.Meetable);
    const TResultReport report = ReportPassword(plan, "abc", TCharToSpoken());
    EXPECT_FALSE(report.EntropyAfterRulesBits.has_value());
    EXPECT_GT(report.EntropyBits, 0);
}

TEST(ReportPassphrase, NamesTheWordsAndGivesThePlansEntropyWithoutAFigureAfterRules)
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.PassphraseMode = true;
    settings.TargetPasswordByLength = true;
    settings.Words = 2;
    settings.WordSeparator = "-";
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable());
    TPassphrase passphrase;
    // The source fills the requested bytes with zeros and reports success, so the same words are
    // chosen on each run.
    ASSERT_TRUE(GeneratePassphrase(plan.Recipe, passphrase, [](int bits, TLargeNumber& buffer) {
        std::fill_n(buffer.begin(), bits / 8, std::uint8_t{0});
        return true;
    }));
    const TResultReport report = ReportPassphrase(plan, passphrase, TCharToSpoken());
    EXPECT_EQ(report.SpokenLines.size(), 3u); // word, separator, word
    EXPECT_EQ(report.SpokenLines[1], "Minus");
    // The entropy comes from the plan, not from the words that happened to be chosen.
    EXPECT_DOUBLE_EQ(report.EntropyBits, PlanPassphraseEntropy(plan));
    EXPECT_FALSE(report.EntropyAfterRulesBits.has_value());
    EXPECT_TRUE(report.Notices.empty());
    WipePassphrase(passphrase);
}
