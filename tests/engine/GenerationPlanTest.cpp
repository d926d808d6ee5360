/*
 * Checks what MakeGenerationPlan decides from the settings before a password is generated: the
 * character set, the target after clamping, the largest targets and a status, together with the
 * messages worded from them. The tables of settings start a row from a fresh set of settings,
 * apply the row's change and compare the resulting plan with the row. A plan can also carry a
 * count of what its rules let through, which tells Unmeetable and TooUnlikely from Ok. Equal plans
 * share that count within the program, so the last test depends on the order of its calls and on a
 * length that other tests leave alone.
 */
#include "Charset.h"
#include "Generation.h"
#include "GenerationPlan.h"
#include "SettingsFixtures.h"
#include "Validity.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Accepts 26 + 26 + 10 + 1 = 63 byte values. The 193 others serve as punctuation below, so that
// all sets together make exactly 256 characters with no repeat.
bool LetterDigitOrSpace(int byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == ' ';
}

// The counter is an int because a byte could never reach 256 and the loop would not end. The
// result starts with byte 0 when the predicate does not leave it out, which is why substr(1) in
// the 255-character row drops exactly one character.
std::string EveryByteBut(bool (*leftOut)(int))
{
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (!leftOut(byte))
            bytes += static_cast<char>(byte);
    }
    return bytes;
}

} // namespace

TEST(MakeGenerationPlan, StatusStyleAndTargetFollowTheSettings)
{
    struct Case {
        const char* what;
        std::function<void(TKorimboSettings&)> change;
        TPlanStatus status;
        TPlanMessageStyle style;
        std::size_t charsetSize;
        bool byLength;
        // asked is the setting as stored and target the value after clamping to 1 to maxTarget.
        // maxTarget is 8192 when the target is a strength and equals maxLength when it is a
        // length. The lengths fit 8192 bits divided by the bits per character, rounded down: 8192
        // / 6.57 gives 1246 for 95 characters, and 8192 / 7.99 gives 1024 for 255.
        int asked, target, maxTarget, maxLength;
    };
    const Case cases[] = {
        {"defaults", [](TKorimboSettings&) {}, TPlanStatus::Ok, TPlanMessageStyle::None, 95, false, 128, 128, 8192,
         1246},
        {"by length", [](TKorimboSettings& s) { s.TargetPasswordByLength = true; }, TPlanStatus::Ok,
         TPlanMessageStyle::None, 95, true, 8, 8, 1246, 1246},
        {"length above the maximum",
         [](TKorimboSettings& s) {
             s.TargetPasswordByLength = true;
             s.PasswordLength = 5000;
         },
         TPlanStatus::Ok, TPlanMessageStyle::None, 95, true, 5000, 1246, 1246, 1246},
        {"strength 0", [](TKorimboSettings& s) { s.PasswordStrength = 0; }, TPlanStatus::Ok,
         TPlanMessageStyle::None, 95, false, 0, 1, 8192, 1246},
        {"strength above 8192", [](TKorimboSettings& s) { s.PasswordStrength = 9000; }, TPlanStatus::Ok,
         TPlanMessageStyle::None, 95, false, 9000, 8192, 8192, 1246},
        {"nothing selected",
         [](TKorimboSettings& s) {
             s.UseUppercase = s.UseLowercase = s.UseNumbers = s.UsePunctuation = s.UseSpace = false;
         },
         TPlanStatus::NoSetSelected, TPlanMessageStyle::Plain, 0, false, 128, 128, 8192, 0},
        {"space alone",
         [](TKorimboSettings& s) { s.UseUppercase = s.UseLowercase = s.UseNumbers = s.UsePunctuation = false; },
         TPlanStatus::SingleCharacter, TPlanMessageStyle::Plain, 1, false, 128, 128, 8192, 0},
        {"256 characters", [](TKorimboSettings& s) { s.PunctuationSet = EveryByteBut(LetterDigitOrSpace); },
         TPlanStatus::TooLarge, TPlanMessageStyle::Error, 256, false, 128, 128, 8192, 1024},
        {"255 characters", [](TKorimboSettings& s) { s.PunctuationSet = EveryByteBut(LetterDigitOrSpace).substr(1); },
         TPlanStatus::Ok, TPlanMessageStyle::None, 255, false, 128, 128, 8192, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKorimboSettings settings = SettingsFromMissingFile();
        c.change(settings);
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        EXPECT_EQ(plan.Status, c.status);
        EXPECT_EQ(PlanMessageStyle(plan.Status), c.style);
        EXPECT_EQ(plan.Usable(), c.status == TPlanStatus::Ok);
        // HasCharset asks only for two or more characters, while Usable follows the status. The
        // 256-character row keeps the two apart: it has a set, yet its plan is refused.
        EXPECT_EQ(plan.HasCharset(), c.charsetSize >= 2);
        EXPECT_EQ(plan.Charset.size(), c.charsetSize);
        EXPECT_EQ(plan.ByLength, c.byLength);
        EXPECT_EQ(plan.AskedTarget, c.asked);
        EXPECT_EQ(plan.Target, c.target);
        EXPECT_EQ(plan.MaxTarget, c.maxTarget);
        EXPECT_EQ(plan.MaxLength, c.maxLength);
        EXPECT_EQ(plan.TargetAdjusted(), c.asked != c.target);
        EXPECT_EQ(PlanStatusMessage(plan).empty(), c.status == TPlanStatus::Ok);
    }
}

TEST(MakeGenerationPlan, SameCharsetAndTargetAsTheSteps)
{
    const TKorimboSettings settings = SettingsFromMissingFile();
    std::string charset;
    ASSERT_EQ(BuildCharset(settings, charset), TCharsetStatus::Ok);
    // The two arguments replace the target in the settings, which ask for a strength by default.
    // 3000 lies above the 1246 a set of 95 allows, so the comparison with ClampTarget below covers
    // a value that really gets clamped.
    const TGenerationPlan plan = MakeGenerationPlan(settings, true, 3000);
    EXPECT_EQ(plan.Charset, charset);
    EXPECT_EQ(plan.Target, ClampTarget(charset, true, 3000));
}

TEST(PlanMessages, RefusalsAndNoticesAreWorded)
{
    TKorimboSettings settings = SettingsFromMissingFile();
    EXPECT_EQ(TargetAdjustedNotice(MakeGenerationPlan(settings, true, 5000)),
              "a length of 5000 is outside 1 to 1246 for this character set; using 1246");
    EXPECT_EQ(TargetAdjustedNotice(MakeGenerationPlan(settings, false, 9000)),
              "a strength of 9000 bits is outside 1 to 8192; using 8192");
    // The upper bound belongs to the range: 8192 is used as asked, so there is nothing to
    // announce.
    EXPECT_EQ(TargetAdjustedNotice(MakeGenerationPlan(settings, false, 8192)), "");
}

TEST(PasswordNotices, OnlyOuterSpacesInOrder)
{
    using V = std::vector<std::string_view>;
    const V none, starts{MsgStartsWithWhitespace}, ends{MsgEndsWithWhitespace},
        both{MsgStartsWithWhitespace, MsgEndsWithWhitespace};
    // A single space is both the first and the last character, so it earns both notices, the one
    // about the start first. An inner space earns none, and the empty password has no outer
    // character to look at.
    const std::pair<std::string_view, V> cases[] = {
        {"", none}, {"a b", none}, {" ab", starts}, {"ab ", ends}, {" ", both}, {"  x  ", both},
    };
    for (const auto& [password, expected] : cases)
        EXPECT_EQ(PasswordNotices(password), expected) << "'" << password << "'";
}

TEST(MessageForTerminal, LfCrBecomesLfAndNothingElseChanges)
{
    // Only the pair of line feed and carriage return, in that order, is replaced, and two pairs in
    // a row stay two line breaks. The next check keeps a carriage return or line feed that stands
    // alone.
    EXPECT_EQ(MessageForTerminal("a\n\rb\n\r\n\rc"), "a\nb\n\nc");
    EXPECT_EQ(MessageForTerminal("lone\r and \n stay\n"), "lone\r and \n stay\n");
    EXPECT_EQ(MessageForTerminal(MsgCharsetTooLarge).find('\r'), std::string::npos);
}

TEST(MakeGenerationPlan, ExcludedCharactersAndRepeatsLeaveTheSet)
{
    struct Case {
        const char* what;
        std::function<void(TKorimboSettings&)> change;
        std::string charset;
        // Both figures count occurrences taken out of the selected sets only. The first row loses
        // I, O, 0 and 1, so 4 of 36 characters go; a lowercase look-alike would not count there,
        // since that set is switched off.
        std::size_t repeats, excluded;
        TPlanStatus status;
    };
    const std::string digits = "0123456789";
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const Case cases[] = {
        {"look-alikes",
         [](TKorimboSettings& s) {
             s.UseLowercase = s.UsePunctuation = s.UseSpace = false;
             s.ExcludeLookAlike = true;
         },
         "ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 0, 4, TPlanStatus::Ok},
        {"listed and look-alike",
         [](TKorimboSettings& s) {
             // The candidates are the ten digits and the three characters of the punctuation set.
             // 0, 1 and 9 go, then both bars and the exclamation mark, which makes 6 left out and
             // 7 kept. The second bar counts as excluded and not as a repeat, so exclusion has to
             // be applied before repeats are counted.
             s.UseUppercase = s.UseLowercase = s.UseSpace = false;
             s.PunctuationSet = "|!|";
             s.ExcludeLookAlike = true;
             s.ExcludeCharacters = "9!";
         },
         "2345678", 0, 6, TPlanStatus::Unmeetable}, // the punctuation the rule asks for is all gone
        {"repeats count once, the first place kept",
         [](TKorimboSettings& s) {
             // The 5 is already there from the digits and the second exclamation mark from the set
             // itself, hence two repeats. Repeats are looked for across the sets, not just within
             // one.
             s.UseUppercase = s.UseLowercase = s.UseSpace = false;
             s.PunctuationSet = "!5!a@";
         },
         digits + "!a@", 2, 0, TPlanStatus::Ok},
        {"a set of one repeated character",
         [](TKorimboSettings& s) {
             s.UseUppercase = s.UseLowercase = s.UseNumbers = s.UseSpace = false;
             s.PunctuationSet = std::string(20, 'a');
         },
         "a", 19, 0, TPlanStatus::SingleCharacter},
        {"everything excluded",
         [](TKorimboSettings& s) {
             // A set was selected but exclusion emptied it, which is reported as NothingLeft,
             // unlike the NoSetSelected of settings with every set switched off.
             s.UseLowercase = s.UseNumbers = s.UsePunctuation = s.UseSpace = false;
             s.ExcludeCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
         },
         "", 0, 26, TPlanStatus::NothingLeft},
        {"a required set all excluded",
         [](TKorimboSettings& s) {
             s.UseLowercase = s.UsePunctuation = s.UseSpace = false;
             s.ExcludeCharacters = "0123456789";
         },
         upper, 0, 10, TPlanStatus::Unmeetable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKorimboSettings settings = SettingsFromMissingFile();
        c.change(settings);
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        EXPECT_EQ(plan.Charset, c.charset);
        EXPECT_EQ(plan.RepeatsCountedOnce, c.repeats);
        EXPECT_EQ(plan.ExcludedLeftOut, c.excluded);
        EXPECT_EQ(plan.Status, c.status);
        EXPECT_EQ(RepeatsNotice(plan).empty(), c.repeats == 0);
    }
}

TEST(MakeGenerationPlan, RulesThatLetTooFewAttemptsThroughAreRefusedNamingTheCostliest)
{
    const struct {
        const char* what;
        std::function<void(TKorimboSettings&)> change;
        const char* message; // empty: generated
    } cases[] = {
        {"no letter twice in a row over the longest length",
         [](TKorimboSettings& s) {
             // Each of the 1,245 characters after the first has to differ from the one before it,
             // a chance of 94 in 95. (95/94)^1245 is about 526,880, the figure in the message.
             s.PasswordLength = 1246;
             s.MaximumConsecutive = 1;
         },
         "The rules let through only about one in 526,880 attempts, and at most 1 of one character in a row costs "
         "most: on its own it lets through one in 526,880; a shorter password, a larger character set or a longer "
         "run allowed would help."},
        {"two characters at the longest length: far beyond a 64-bit count",
         [](TKorimboSettings& s) {
             // Only 0 and 1 remain, so just the two alternating passwords out of 2^8192 keep the
             // rule, one in 2^8191. The message has to fall back to a power of two for such a
             // figure.
             s.UseUppercase = s.UseLowercase = s.UsePunctuation = s.UseSpace = false;
             s.ExcludeCharacters = "23456789";
             s.PasswordLength = 8192;
             s.MaximumConsecutive = 1;
         },
         "The rules let through only about one in 2^8191 attempts, and at most 1 of one character in a row costs "
         "most: on its own it lets through one in 2^8191; a shorter password, a larger character set or a longer "
         "run allowed would help."},
        {"minimums that fill most of the password",
         [](TKorimboSettings& s) {
             // The default rule adds one lowercase and one punctuation character, so 5 + 5 + 1 + 1
             // takes all twelve places. Digits are named as the costliest although uppercase has
             // the same minimum, because they are 10 of the 95 characters against 26.
             s.PasswordLength = 12;
             s.MinimumNumbers = s.MinimumUppercase = 5;
         },
         "The rules let through only about one in 15,580 attempts, and the rule that asks for 5 digits costs most: "
         "on its own it lets through one in 192; a longer password, a lower minimum or fewer other characters would "
         "help."},
        {"every rule at its largest, still often enough",
         [](TKorimboSettings& s) {
             s.PasswordLength = 200;
             s.MinimumUppercase = s.MinimumLowercase = s.MinimumNumbers = s.MinimumPunctuation = 5;
             s.MaximumConsecutive = 1;
             s.UseSpace = true;
             s.NoStartEndInSpace = true;
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TKorimboSettings settings = SettingsFromMissingFile();
        settings.TargetPasswordByLength = true;
        c.change(settings);
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        ASSERT_TRUE(plan.Count.Meetable);
        // An empty message marks a row that is generated, so its first character, the terminating
        // zero, decides which status is expected.
        EXPECT_EQ(plan.Status, *c.message ? TPlanStatus::TooUnlikely : TPlanStatus::Ok);
        EXPECT_EQ(PlanStatusMessage(plan), c.message);
        EXPECT_EQ(UnlikelyRulesMessage(plan), c.message);
    }
}

TEST(MakeGenerationPlan, UnmeetableNewRulesAreRefusedAndTheUsualRuleIsLeftToTheQuestions)
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 6;
    // The sum of 8 in the message is 3 + 3 plus one lowercase and one punctuation character from
    // the default rule.
    settings.MinimumUppercase = settings.MinimumNumbers = 3;
    const TGenerationPlan tooMany = MakeGenerationPlan(settings);
    EXPECT_EQ(tooMany.Status, TPlanStatus::Unmeetable);
    EXPECT_EQ(PlanMessageStyle(tooMany.Status), TPlanMessageStyle::Warning);
    EXPECT_EQ(PlanStatusMessage(tooMany), "The minimum numbers of characters from each set add up to 8, more than the "
                                          "6 characters a password of this length has.");

    // The rule as it has always been: the plan lets the window ask its
    // questions, and says what korimbo-cli refuses with.
    settings = SettingsFromMissingFile();
    // An empty punctuation set leaves the status at Ok, whereas a set emptied by exclusion makes
    // the plan Unmeetable, as the table of excluded characters shows. Only Count.Meetable tells
    // here that no password can pass.
    settings.PunctuationSet.clear();
    const TGenerationPlan usual = MakeGenerationPlan(settings);
    EXPECT_EQ(usual.Status, TPlanStatus::Ok);
    EXPECT_FALSE(usual.Count.Meetable);
    EXPECT_EQ(UnmeetableRulesMessage(usual),
              "The rule that every selected character set occurs asks for a punctuation character, and the "
              "character set holds none (the set is empty or all of it is excluded).");
    EXPECT_EQ(UnattendedRefusal(usual), UnmeetableRulesMessage(usual));
    EXPECT_EQ(UnattendedRefusal(tooMany), PlanStatusMessage(tooMany));

    // The default settings: meetable, and the true figure below the usual one.
    const TGenerationPlan defaults = MakeGenerationPlan(SettingsFromMissingFile());
    ASSERT_TRUE(defaults.Count.Meetable);
    // The rules rule something out, but cost less than one of the 128 bits asked for.
    EXPECT_LT(defaults.Count.EntropyBits, 128.0);
    EXPECT_GT(defaults.Count.EntropyBits, 127.0);
    EXPECT_EQ(UnmeetableRulesMessage(defaults), "");
    EXPECT_EQ(UnattendedRefusal(defaults), "");
    EXPECT_GE(UnattendedAttemptBound(defaults), 100u);
}

TEST(MakeGenerationPlan, RequiredGroupsAreRefusedUpFrontWhenNoPasswordCanMeetThemOrTheyCannotBeRead)
{
    struct Case {
        const char* groups;
        int length;
        TPlanStatus status;
        const char* message;
    };
    // In the three overlapping groups no character occurs in all of them, but a and X together do:
    // a covers the first two and X the third. The row with three groups at length 3 fills every
    // place and still passes, at 6 * 26 of 95^3 or roughly one in 5,500 uniform passwords.
    const Case cases[] = {
        {"[\xA7]", 8, TPlanStatus::Unmeetable,
         "The required group [\xA7] asks for one of its characters, and the character set holds none of them "
         "(they are left out or excluded)."},
        // Two characters meet the three groups, which one more than a
        // password of one has; the minimums alone would say three.
        {"[aX]; [a0]; [X0]", 1, TPlanStatus::Unmeetable,
         "The minimums and the required groups take at least 2 characters, more than the 1 characters a password "
         "of this length has."},
        {"[aX]; [a0]; [X0]", 2, TPlanStatus::Ok, ""},
        {"lower; [#]; [$]", 3, TPlanStatus::Ok, ""},
        // Three characters of 95 in a password of four: one in 36,297 of
        // uniform passwords (95^4 over 95^4 - 3 94^4 + 3 93^4 - 92^4), a
        // little fewer of the drawn values, whose first character is uneven.
        {"[-]; [#]; [!]", 4, TPlanStatus::TooUnlikely,
         "The rules let through only about one in 36,503 attempts, and the rule that asks for a character of [-] "
         "costs most: on its own it lets through one in 24; a longer password or fewer other characters would "
         "help."},
        {"lower, [", 8, TPlanStatus::GroupsRefused,
         "The required groups cannot be read: the group 'lower, [' names the unknown class '[' (known: upper, lower, "
         "digit, special, ascii-printable, unicode, [characters])."},
        {"[a];[b];[c];[d];[e];[f];[g];[h];[i]", 12, TPlanStatus::GroupsRefused,
         "The required groups are 9, more than the 8 a password's rules can hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        TKorimboSettings settings = SettingsFromMissingFile();
        // With this rule left on, the four selected sets would ask for four characters by
        // themselves, and the rows of length 1 to 3 would fail for that reason instead of for
        // their groups.
        settings.ForceCharFromEachSelectedCharSetNotSpace = false;
        settings.TargetPasswordByLength = true;
        settings.PasswordLength = c.length;
        settings.RequiredGroups = c.groups;
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        EXPECT_EQ(plan.Status, c.status);
        EXPECT_EQ(PlanStatusMessage(plan), c.message);
        EXPECT_EQ(UnattendedRefusal(plan), c.message);
    }

    // Refused, the plan still knows its set and target: nothing else is said.
    TKorimboSettings unreadable = SettingsFromMissingFile();
    unreadable.RequiredGroups = "lower, [x";
    const TGenerationPlan refused = MakeGenerationPlan(unreadable);
    EXPECT_EQ(refused.Status, TPlanStatus::GroupsRefused);
    EXPECT_EQ(PlanMessageStyle(refused.Status), TPlanMessageStyle::Error);
    EXPECT_EQ(TargetAdjustedNotice(refused), "");
    // Changing the kind does not hide the unreadable groups; they are refused all the same.
    unreadable.Kind = "pattern";
    EXPECT_EQ(MakeGenerationPlan(unreadable).Status, TPlanStatus::GroupsRefused);

    // The group a password lacks is named in the notice of a broken rule.
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.ForceCharFromEachSelectedCharSetNotSpace = false;
    // A semicolon separates groups that must all be met, and a comma separates alternatives within
    // one. In abc!def$ the letters meet the first group but nothing meets the second, so the
    // notice names only that one.
    settings.RequiredGroups = "lower, upper; digit, [#]";
    const TValidityTable rules = BuildValidityTable(settings);
    EXPECT_EQ(BrokenRuleNotice(rules, "abc!def0"), "");
    EXPECT_EQ(BrokenRuleNotice(rules, "ABC!DEF#"), "");
    EXPECT_EQ(BrokenRuleNotice(rules, "abc!def$"),
              "The last password broke a rule: it must hold a character of digit, [#].");
    EXPECT_TRUE(IsPasswordValid(settings, "a#"));
    EXPECT_FALSE(IsPasswordValid(settings, "12"));
}

TEST(UnattendedRefusal, RulesThatLetAlmostNothingThroughAreRefusedWithTheShareTheyLetThrough)
{
    // Five of the one punctuation character among 63 in twelve characters,
    // and five digits beside them: about one password in two thousand million.
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 12;
    settings.PunctuationSet = "!";
    // With one uppercase and one lowercase letter from the default rule the twelve places are
    // full. That leaves 12! / (5! * 5!) = 33,264 arrangements times 10^5 digits times 26^2
    // letters, out of 64^12 passwords: one in 2,100,092,964.
    settings.MinimumPunctuation = settings.MinimumNumbers = 5;
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::TooUnlikely);
    ASSERT_TRUE(plan.Count.Meetable);
    ASSERT_LT(plan.Count.ValidFraction, LeastValidFraction) << plan.Count.ValidFraction;
    EXPECT_EQ(UnattendedRefusal(plan),
              "The rules let through only about one in 2,100,092,964 attempts, and the rule that asks for 5 "
              "punctuation characters costs most: on its own it lets through one in 1,485,844; a longer password, a "
              "lower minimum or fewer other characters would help.");
    // The bound does not follow the rarity of a valid password: it stays at 100 although about two
    // thousand million attempts would be needed on average.
    EXPECT_EQ(UnattendedAttemptBound(plan), 100u);
}

TEST(GenerationPlan, TheCountIsMadeOnlyWhenItDecidesAndSharedByEqualPlans)
{
    // Heavy rules over a long password: an example password shows they can
    // be met, so the plan made for Generate leaves the count to later, and
    // the one for the controls' maxima never counts.
    TKorimboSettings heavy = SettingsFromMissingFile();
    heavy.UseSpace = true;
    heavy.ForceCharFromEachSelectedCharSet = true;
    heavy.NoStartEndInSpace = true;
    heavy.MinimumUppercase = heavy.MinimumLowercase = heavy.MinimumNumbers = heavy.MinimumPunctuation = 5;
    heavy.MaximumConsecutive = 5;
    // The check below that no count is known yet would fail if another test had already counted
    // the same rules at this length.
    const int length = 333; // counted by no other test of this program
    const TGenerationPlan never = MakeGenerationPlan(heavy, true, length, TPlanCounting::Never);
    EXPECT_EQ(never.Status, TPlanStatus::Ok);
    EXPECT_FALSE(never.Counted);
    const TGenerationPlan deferred = MakeGenerationPlan(heavy, true, length, TPlanCounting::WhenItDecides);
    EXPECT_EQ(deferred.Status, TPlanStatus::Ok);
    EXPECT_FALSE(deferred.Counted);
    // Has to come before PlanRuleCount, which makes the count and leaves it where equal plans find
    // it.
    EXPECT_FALSE(PlanRuleCountIfKnown(deferred));

    const TRuleCount count = PlanRuleCount(deferred);
    const TRuleCount direct =
        CountValidPasswords(deferred.Charset, deferred.Setup.Figures, deferred.Setup.Validity);
    EXPECT_EQ(count.EntropyBits, direct.EntropyBits);
    EXPECT_EQ(count.ValidFraction, direct.ValidFraction);
    // Counted once: an equal plan finds it, also one made to count now.
    ASSERT_TRUE(PlanRuleCountIfKnown(never));
    // The plan made with Never is still marked as not counted; the lookup goes by what the plan
    // holds. The assertion above guards the dereference.
    EXPECT_EQ(PlanRuleCountIfKnown(never)->EntropyBits, direct.EntropyBits);
    const TGenerationPlan now = MakeGenerationPlan(heavy, true, length);
    EXPECT_TRUE(now.Counted);
    EXPECT_EQ(now.Count.EntropyBits, direct.EntropyBits);

    // Where the count decides (no example can be made), or is quick, the
    // plan for Generate counts at once; the plan for the maxima still not.
    struct Case {
        const char* what;
        int length;
        int minimum;
        TPlanStatus status;
    };
    // The minimums need 4 * 5 characters and one space, which the rule for every selected set
    // adds, so 21 is the shortest length that can hold them and 12 cannot. The third row lowers
    // the minimums to 1 and is counted for being short.
    const Case cases[] = {
        {"minimums above the length", 12, 5, TPlanStatus::Unmeetable},
        {"just room for every minimum", 21, 5, TPlanStatus::Ok},
        {"a short password", 16, 1, TPlanStatus::Ok},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TKorimboSettings settings = heavy;
        settings.MinimumUppercase = settings.MinimumLowercase = settings.MinimumNumbers =
            settings.MinimumPunctuation = test.minimum;
        const TGenerationPlan plan = MakeGenerationPlan(settings, true, test.length, TPlanCounting::WhenItDecides);
        EXPECT_TRUE(plan.Counted);
        EXPECT_EQ(plan.Status, test.status);
        EXPECT_EQ(plan.Count.Meetable, test.status == TPlanStatus::Ok);
    }
    // Runs of one over 1,246 characters: no cheap bound shows that enough
    // attempts pass, and the count refuses it.
    TKorimboSettings runsOfOne = heavy;
    runsOfOne.MaximumConsecutive = 1;
    // This call makes the count that the last check of the test finds, so the two cannot change
    // places.
    const TGenerationPlan unlikely = MakeGenerationPlan(runsOfOne, true, 1246, TPlanCounting::WhenItDecides);
    EXPECT_TRUE(unlikely.Counted);
    EXPECT_EQ(unlikely.Status, TPlanStatus::TooUnlikely);
    // Once counted, even the plan that never counts knows it.
    EXPECT_EQ(MakeGenerationPlan(runsOfOne, true, 1246, TPlanCounting::Never).Status, TPlanStatus::TooUnlikely);
}
