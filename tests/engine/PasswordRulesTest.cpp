#include "Generation.h"
#include "GenerationPlan.h"
#include "PasswordRules.h"
#include "SettingsFixtures.h"
#include "Validity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// A fixed stream of well-spread bytes for the generator.
TGetRandomData SeededSource(std::mt19937_64& engine)
{
    return [&engine](int bits, TLargeNumber& number) {
        for (int i = 0; i < bits / 8; ++i)
            number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(engine());
        return true;
    };
}

std::vector<std::string> Generate(const TKorimboSettings& settings, int count, std::uint64_t seed)
{
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    EXPECT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
    std::mt19937_64 engine(seed);
    const TGetRandomData source = SeededSource(engine);
    TGenerationQuestions questions;
    questions.TryAgain = [] { return true; };
    questions.TryTenMore = [] { return true; };
    std::vector<std::string> passwords;
    for (int i = 0; i < count; ++i) {
        std::string password;
        EXPECT_EQ(GenerateValidPassword(plan.Charset, plan.Setup, source, questions, password),
                  TGenerateOutcome::Valid);
        passwords.push_back(password);
    }
    return passwords;
}

// The rules read independently of the settings they became: each required
// rule's characters by hand.
bool MeetsSiteRules(const std::string& password, std::size_t shortest, std::size_t longest,
                    const std::vector<std::string>& required, const std::string& allowed, int maxRun)
{
    if (password.size() < shortest || password.size() > longest)
        return false;
    for (const std::string& set : required) {
        if (password.find_first_of(set) == std::string::npos)
            return false;
    }
    if (password.find_first_not_of(allowed) != std::string::npos)
        return false;
    int run = 0;
    for (std::size_t i = 0; i < password.size(); ++i) {
        run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
        if (run > maxRun)
            return false;
    }
    return true;
}

const std::string Upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string Lower = "abcdefghijklmnopqrstuvwxyz";
const std::string Digits = "0123456789";

} // namespace

TEST(PasswordRules, APublishedRuleSetGeneratesPasswordsThatMeetIt)
{
    const std::string text = "minlength: 20; maxlength: 64; required: lower; required: upper; required: digit; "
                             "required: [-().&@?'#,/\"+]; allowed: ascii-printable; max-consecutive: 2";
    TKorimboSettings settings = SettingsFromMissingFile();
    ASSERT_EQ(ApplyPasswordRules(text, std::nullopt, settings), "");
    EXPECT_TRUE(settings.TargetPasswordByLength);
    EXPECT_EQ(settings.PasswordLength, 64) << "the longest the rules allow";
    // Every printable character is allowed: the punctuation set holds every
    // one but the letters, digits and the space, and the site's own class
    // is a group a password must hold one of.
    EXPECT_EQ(settings.PunctuationSet, DefaultPunctuationSet);
    EXPECT_FALSE(settings.UseSpace);
    EXPECT_EQ(settings.RequiredGroups, "lower; upper; digit; [\"#&'()+,-./?@]");
    EXPECT_FALSE(settings.ForceCharFromEachSelectedCharSetNotSpace);
    EXPECT_EQ(settings.MaximumConsecutive, 2);

    const std::string special = "-().&@?'#,/\"+";
    bool otherPunctuation = false;
    for (const std::string& password : Generate(settings, 2000, 1)) {
        ASSERT_TRUE(MeetsSiteRules(password, 20, 64, {Lower, Upper, Digits, special},
                                   Upper + Lower + Digits + std::string(DefaultPunctuationSet), 2))
            << password;
        otherPunctuation = otherPunctuation || password.find_first_of("!$%*:;<=>[\\]^_`{|}~") != std::string::npos;
    }
    EXPECT_TRUE(otherPunctuation) << "what is only allowed occurs too";

    // With a length asked for, within the rules.
    TKorimboSettings asked = SettingsFromMissingFile();
    ASSERT_EQ(ApplyPasswordRules(text, 32, asked), "");
    EXPECT_EQ(asked.PasswordLength, 32);
    EXPECT_EQ(ApplyPasswordRules(text, 12, asked), "the length of 12 is outside what the rules allow (20 to 64)");
}

TEST(PasswordRules, WithoutALengthAskedForTheStrongestLengthTheRulesAllowIsChosenAndSaidWhy)
{
    struct Case {
        const char* rules;
        std::optional<int> asked;
        int length;
        const char* reason;
        TGenerationKind kind = TGenerationKind::Characters;
    };
    // 128 bits over the 95 characters need 20 of them, over the 62 letters
    // and digits 22. Syllables are measured by their count, and the length
    // shapes neither a passphrase nor a pattern: no reason is given for a
    // length that does not apply.
    const Case cases[] = {
        {"maxlength: 64", std::nullopt, 64, "the longest the rules allow (maxlength: 64)"},
        {"minlength: 8; maxlength: 12", std::nullopt, 12, "the longest the rules allow (maxlength: 12)"},
        {"minlength: 8", std::nullopt, 20, "the length 128 bits need, above the rules' minlength of 8"},
        {"minlength: 8; allowed: upper, lower, digit", std::nullopt, 22,
         "the length 128 bits need, above the rules' minlength of 8"},
        {"minlength: 30", std::nullopt, 30, "the rules' minlength, which reaches the 128 bits asked for"},
        {"minlength: 8; maxlength: 64", 16, 16, ""},
        {"required: digit", std::nullopt, 0, ""}, // no length rule: the target stays the settings'
        // 128 bits take twelve syllables, 30 to 42 characters; under a
        // maxlength of 12 three syllables, 8 to 11 characters, fit.
        {"minlength: 12", std::nullopt, 30, "the length 128 bits need, above the rules' minlength of 12",
         TGenerationKind::Syllables},
        {"minlength: 8; maxlength: 12", std::nullopt, 8, "the most syllables the rules allow (maxlength: 12)",
         TGenerationKind::Syllables},
        {"minlength: 12", std::nullopt, 12, "", TGenerationKind::Pattern},
        {"maxlength: 64", std::nullopt, 64, "", TGenerationKind::Pattern},
        {"minlength: 12", std::nullopt, 12, "", TGenerationKind::Passphrase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rules) + " for " + std::string(GenerationKindName(c.kind)));
        TKorimboSettings settings = SettingsFromMissingFile();
        SetSettingsKind(settings, c.kind);
        std::string reason = "unset";
        ASSERT_EQ(ApplyPasswordRules(c.rules, c.asked, settings, nullptr, &reason), "");
        EXPECT_EQ(settings.TargetPasswordByLength, c.length != 0);
        if (c.length != 0) {
            EXPECT_EQ(settings.PasswordLength, c.length);
        }
        EXPECT_EQ(reason == "unset" ? std::string() : reason, c.reason);
    }
}

TEST(PasswordRules, ClassesAndAllowedCharactersBecomeTheSets)
{
    // Only digits and a few letters allowed, one digit required.
    TKorimboSettings settings = SettingsFromMissingFile();
    ASSERT_EQ(ApplyPasswordRules("maxlength: 6; allowed: [abc]; required: digit", std::nullopt, settings), "");
    EXPECT_EQ(settings.PasswordLength, 6);
    EXPECT_FALSE(settings.UseUppercase);
    EXPECT_TRUE(settings.UseLowercase);
    EXPECT_FALSE(settings.UsePunctuation);
    for (const std::string& password : Generate(settings, 500, 2))
        ASSERT_TRUE(MeetsSiteRules(password, 6, 6, {Digits}, "abc" + Digits, 99)) << password;

    // required: special asks for one of the special characters, the space among them.
    TKorimboSettings special = SettingsFromMissingFile();
    ASSERT_EQ(ApplyPasswordRules("minlength: 10; required: special; required: upper", 10, special), "");
    EXPECT_NE(special.PunctuationSet.find(' '), std::string::npos);
    EXPECT_TRUE(special.NoStartEndInSpace);
}

TEST(PasswordRules, RequiredClassesBecomeTheUsageRuleWhereItSaysTheSameAndGroupsOtherwise)
{
    struct Case {
        const char* rules;
        bool usageRule;
        const char* groups;
        const char* punctuation;
    };
    const Case cases[] = {
        // Every set that occurs is required: the usage rule, as ever.
        {"required: lower; required: upper; required: digit; required: [-!]", true, "", "!-"},
        {"required: lower; required: digit", true, "", ""},
        // A union asks for one of its characters, not one of each set in it.
        {"required: lower, upper; required: digit", false, "lower, upper; digit", ""},
        {"required: upper,lower; required: digit,special", false, "lower, upper; digit, special",
         "@[]^_!\"#$%&'()*+,-.:;<=>?`{|}~"},
        // Two classes of their own characters: a group each, joined in the
        // punctuation set.
        {"required: lower; required: [-]; required: [!@#$%^&*()+]", false, "lower; [-]; [!#$%&()*+@^]",
         "@^!#$%&()*+-"},
        // Only allowed, a set is no longer asked for.
        {"required: digit; allowed: lower", false, "digit", ""},
        // A group that every character meets, or that another one implies,
        // is left out.
        {"required: lower, upper, digit; allowed: lower, upper, digit", false, "", ""},
        {"required: digit; required: digit, special; allowed: lower", false, "digit",
         "@[]^_!\"#$%&'()*+,-.:;<=>?`{|}~"},
        {"required: [ab]; required: [cd]", false, "[ab]; [cd]", ""},
        // Characters that end or split a class stay in their group.
        {"required: digit, [,;]]; allowed: lower", false, "digit, [,;]]", "],;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules);
        TKorimboSettings settings = SettingsFromMissingFile();
        settings.RequiredGroups = "upper"; // rules applied before are replaced
        ASSERT_EQ(ApplyPasswordRules(c.rules, std::nullopt, settings), "");
        EXPECT_EQ(settings.ForceCharFromEachSelectedCharSetNotSpace, c.usageRule);
        EXPECT_FALSE(settings.ForceCharFromEachSelectedCharSet);
        EXPECT_EQ(settings.RequiredGroups, c.groups);
        EXPECT_EQ(settings.PunctuationSet, c.punctuation);
        EXPECT_EQ(settings.UsePunctuation, *c.punctuation != '\0');
        const TRequiredGroupsParse parsed = ParseRequiredGroups(settings.RequiredGroups);
        ASSERT_TRUE(parsed.Ok) << parsed.Error;
        EXPECT_EQ(RequiredGroupsText(parsed.Groups), settings.RequiredGroups) << "read back as written";
    }
}

TEST(RequiredGroups, ReadBackAsWrittenWhateverTheyHold)
{
    // Groups holding what the notation itself uses, Latin-1 bytes and the
    // space, written and read back; hand-written text read as the rules are.
    const auto group = [](std::string_view characters) {
        TCharacterClass set{};
        for (const char c : characters)
            set[static_cast<unsigned char>(c)] = true;
        return set;
    };
    std::string letters = Lower + Upper;
    const std::vector<TCharacterClass> groups = {
        group("]"), group("[],;"), group(" \xE9\xFF"), group(letters + "]"), group(Digits + "-~!@#$%^&*_+=`|(){}[:;\"'<>,.? ]/"),
    };
    const std::string text = RequiredGroupsText(groups);
    EXPECT_EQ(text, "[]]; [,;[]]; [ \xE9\xFF]; lower, upper, []]; digit, special, [/]");
    const TRequiredGroupsParse parsed = ParseRequiredGroups(text);
    ASSERT_TRUE(parsed.Ok) << parsed.Error;
    EXPECT_EQ(parsed.Groups, groups);

    const TRequiredGroupsParse typed = ParseRequiredGroups(" Lower , UPPER ;; digit;");
    ASSERT_TRUE(typed.Ok) << typed.Error;
    EXPECT_EQ(typed.Groups, (std::vector<TCharacterClass>{group(letters), group(Digits)}));
    EXPECT_TRUE(ParseRequiredGroups("").Groups.empty());
    EXPECT_EQ(ParseRequiredGroups("digit; []").Error, "the group '[]' has an empty class []");
}

TEST(PasswordRules, AUnionIsMetByEitherOfItsSetsAndCountedSo)
{
    // Four characters, a letter of either case: about one valid password in
    // nine has lower-case letters only and as many upper-case ones only, so
    // 600 passwords show both kinds unless the rule asks for too much.
    TKorimboSettings settings = SettingsFromMissingFile();
    ASSERT_EQ(ApplyPasswordRules("minlength: 4; maxlength: 4; required: lower, upper; allowed: digit", std::nullopt,
                                 settings),
              "");
    int lowerOnly = 0, upperOnly = 0;
    for (const std::string& password : Generate(settings, 600, 5)) {
        ASSERT_TRUE(MeetsSiteRules(password, 4, 4, {Lower + Upper}, Lower + Upper + Digits, 99)) << password;
        const bool lower = password.find_first_of(Lower) != std::string::npos;
        const bool upper = password.find_first_of(Upper) != std::string::npos;
        lowerOnly += lower && !upper ? 1 : 0;
        upperOnly += upper && !lower ? 1 : 0;
    }
    EXPECT_GT(lowerOnly, 20);
    EXPECT_GT(upperOnly, 20);

    // The share of attempts that pass: all of the 62^4 passwords but the
    // 10^4 of digits alone (not 0.77, as for a letter of each case), within
    // what the uneven first character of a drawn numeral moves it.
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable());
    EXPECT_NEAR(PlanRuleCount(plan).ValidFraction, 1 - 1e4 / std::pow(62.0, 4), 1e-3);
}

TEST(PasswordRules, RulesNotUnderstoodAreNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "the rules are empty"},
        {" ; ;", "the rules are empty"},
        {"minlength 8", "the rule 'minlength 8' has no ':' between its name and its value"},
        {"minlength: eight", "the rule 'minlength: eight' needs a whole number"},
        {"maxlength: 0", "the rule 'maxlength: 0' allows no password at all"},
        {"max-consecutive: 0", "the rule 'max-consecutive: 0' allows no character at all"},
        {"required: uper", "the rule 'required: uper' names the unknown class 'uper' (known: upper, lower, digit, "
                           "special, ascii-printable, unicode, [characters])"},
        {"required: []", "the rule 'required: []' has an empty class []"},
        {"required: [\xe2\x80\x99\x01]",
         "the rule 'required: [\xe2\x80\x99\\x01]' asks for characters of which a password here can hold none "
         "(\xe2\x80\x99 \\x01)"},
        {"minchars: 3", "the rule 'minchars: 3' is unknown (known: minlength, maxlength, max-consecutive, required, "
                        "allowed)"},
        {"minlength: 30; maxlength: 20", "the rules 'minlength: 30' and 'maxlength: 20' contradict each other"},
    };
    for (const auto& [text, error] : cases) {
        const TPasswordRulesParse parsed = ParsePasswordRules(text);
        EXPECT_FALSE(parsed.Ok) << text;
        EXPECT_EQ(parsed.Error, error);
    }
    // Required classes beyond what a password's rules hold, once those that
    // others imply are set aside.
    TKorimboSettings settings = SettingsFromMissingFile();
    const TKorimboSettings before = settings;
    EXPECT_EQ(ApplyPasswordRules("required: [a]; required: [b]; required: [c]; required: [d]; required: [e]; "
                                 "required: [f]; required: [g]; required: [h]; required: [hi]; required: [i]",
                                 std::nullopt, settings),
              "the rule 'required: [i]' is one required class too many: at most 8 can be followed, not counting "
              "those another one implies");
    EXPECT_EQ(settings, before) << "nothing changed";

    // Names and classes in any case, ] inside a class, spaces around.
    const TPasswordRulesParse loose = ParsePasswordRules(" MinLength : 9 ;REQUIRED: Upper, []x] ; ");
    ASSERT_TRUE(loose.Ok) << loose.Error;
    EXPECT_EQ(*loose.Rules.MinLength, 9);
    ASSERT_EQ(loose.Rules.Required.size(), 1u);
    EXPECT_TRUE(loose.Rules.Required[0].first[']']);
    EXPECT_TRUE(loose.Rules.Required[0].first['x']);
}

TEST(NewRules, LookAlikesAndExcludedNeverAppearAndEachSetStaysUniform)
{
    TKorimboSettings settings = SettingsFromMissingFile();
    settings.UseSpace = false;
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 12;
    settings.ExcludeLookAlike = true;
    settings.ExcludeCharacters = "\"'`\\";
    settings.MinimumNumbers = 2;
    settings.MinimumUppercase = 2;
    const std::vector<std::string> passwords = Generate(settings, 10000, 3);

    const TGenerationPlan plan = MakeGenerationPlan(settings);
    std::array<long, 256> counts{};
    for (const std::string& password : passwords) {
        ASSERT_EQ(password.find_first_of("0O1lI|\"'`\\"), std::string::npos) << password;
        ASSERT_TRUE(IsPasswordValid(settings, password)) << password;
        // The first character carries the conversion's own unevenness (the
        // largest numerals are cut short by the drawn range); the others
        // are uniform within each set whatever the rules reject.
        for (std::size_t i = 1; i < password.size(); ++i)
            ++counts[static_cast<unsigned char>(password[i])];
    }
    for (const std::string_view set : {std::string_view(Upper), std::string_view(Lower), std::string_view(Digits),
                                       std::string_view(DefaultPunctuationSet)}) {
        std::vector<long> observed;
        for (const char c : set) {
            if (plan.Charset.find(c) != std::string::npos)
                observed.push_back(counts[static_cast<unsigned char>(c)]);
        }
        long total = 0;
        for (const long n : observed)
            total += n;
        const double expected = static_cast<double>(total) / static_cast<double>(observed.size());
        double chiSquare = 0;
        for (const long n : observed)
            chiSquare += (n - expected) * (n - expected) / expected;
        // Far out in the tail: about one in a million for a uniform set.
        const double degrees = static_cast<double>(observed.size() - 1);
        EXPECT_LT(chiSquare, degrees + 7 * std::sqrt(2 * degrees)) << set;
    }
}
