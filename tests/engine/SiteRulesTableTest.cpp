// Rules that real websites publish in the passwordrules notation, each
// followed through the settings it becomes and checked, password by password,
// by a reader of the notation of this test's own.
#include "Generation.h"
#include "GenerationPlan.h"
#include "PasswordRules.h"
#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The notation, read as a site means it: a password of minlength to maxlength
// characters, each of an allowed or required class, one at least of every
// required class, no run longer than max-consecutive.
struct TSiteRule {
    // These defaults rule nothing out, so a rule that gives no length or run limit cannot be
    // broken on that count.
    std::size_t MinLength = 0;
    std::size_t MaxLength = SIZE_MAX;
    std::size_t MaxConsecutive = SIZE_MAX;
    // One set for each required property, since each has to be met by itself; the classes joined
    // within one property share a set.
    std::vector<std::set<unsigned char>> Required;
    // Holds the characters of the required classes too, so this set alone decides whether a
    // character may appear.
    std::set<unsigned char> Allowed;
};

// Top-level pieces: a ']' closes a class only where its value ends.
std::vector<std::string> Pieces(const std::string& text, char separator)
{
    // There is one piece from the start, so back() has something to append to. Text that ends in
    // the separator gives a last empty piece, which ReadSiteRule passes over.
    std::vector<std::string> pieces(1);
    bool inClass = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside a class a further '[' is a plain character and is just appended.
        if (!inClass && c == '[') {
            inClass = true;
        } else if (inClass && c == ']') {
            // Looks past spaces for what follows the bracket. In "[#$[^_|~]];" the first ']' is
            // followed by another and so belongs to the class; the second is followed by ';' and
            // closes it.
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == ' ')
                ++next;
            inClass = !(next == text.size() || text[next] == ',' || text[next] == ';');
        } else if (!inClass && c == separator) {
            // Only the separator is dropped. The brackets stay in the piece, because Class knows a
            // listed class by its leading '['.
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    return pieces;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or blank text has no first character, and substr would throw if it were given npos as
    // its start.
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::set<unsigned char> Range(char from, char to)
{
    std::set<unsigned char> set;
    for (int c = from; c <= to; ++c)
        set.insert(static_cast<unsigned char>(c));
    return set;
}

// A class's characters as the Latin-1 bytes a password holds; only what the
// tests below use of UTF-8 (two-byte sequences) is read, longer ones skipped.
std::set<unsigned char> Characters(const std::string& listed)
{
    std::set<unsigned char> set;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto byte = static_cast<unsigned char>(listed[i]);
        if (byte < 0x80) {
            set.insert(byte);
        } else if ((byte & 0xE0) == 0xC0) {
            // The lead byte gives the upper bits and the next byte the lower six. For 'ä', C3 A4,
            // that is 3 << 6 | 0x24 = 0xE4, its Latin-1 byte.
            const unsigned code = (byte & 0x1Fu) << 6 | (static_cast<unsigned char>(listed[i + 1]) & 0x3Fu);
            // Two-byte sequences reach up to U+07FF, but a code above 0xFF has no Latin-1 byte and
            // is left out.
            if (code <= 0xFF)
                set.insert(static_cast<unsigned char>(code));
            ++i;
        } else {
            // The loop adds one more step, so a three-byte character such as ’ is passed over
            // whole and the class goes on after it. This agrees with the notice expected for
            // posteo.de, which says that ’ is left out.
            i += (byte & 0xF0) == 0xE0 ? 2 : 3;
        }
    }
    return set;
}

// Reads the value of a property as a union: the characters of all its comma-separated items go
// into one set, so any one of them meets it. An unknown name adds nothing and fails the test.
// Items must not be blank, since their first character is looked at.
std::set<unsigned char> Class(const std::string& value)
{
    std::set<unsigned char> set;
    for (const std::string& piece : Pieces(value, ',')) {
        const std::string item = Trimmed(piece);
        std::set<unsigned char> part;
        // Only the outer brackets are cut off, so brackets listed in the class stay: "[#[]]" gives
        // '#', '[' and ']'.
        if (item.front() == '[')
            part = Characters(item.substr(1, item.size() - 2));
        else if (item == "upper")
            part = Range('A', 'Z');
        else if (item == "lower")
            part = Range('a', 'z');
        else if (item == "digit")
            part = Range('0', '9');
        else if (item == "special")
            part = Characters("-~!@#$%^&*_+=`|(){}[:;\"'<>,.? ]");
        else if (item == "ascii-printable" || item == "unicode")
            part = Range(' ', '~');
        else
            ADD_FAILURE() << "class " << item;
        set.insert(part.begin(), part.end());
    }
    return set;
}

// Splits the rules at semicolons outside classes and gathers them into one TSiteRule. The order of
// the properties does not matter for what is allowed, as Allowed only grows.
TSiteRule ReadSiteRule(const std::string& text)
{
    TSiteRule rule;
    bool anyClass = false;
    for (const std::string& piece : Pieces(text, ';')) {
        const std::string part = Trimmed(piece);
        // The semicolon that ends most of the rules below leaves a blank piece behind it.
        if (part.empty())
            continue;
        // The first colon ends the name; later ones, as in "[+#,.:]", belong to the value.
        const std::string name = Trimmed(part.substr(0, part.find(':')));
        const std::string value = Trimmed(part.substr(part.find(':') + 1));
        if (name == "minlength") {
            // A property given twice keeps its stricter value: the larger minimum here, the
            // smaller maximum and run limit below.
            rule.MinLength = std::max<std::size_t>(rule.MinLength, std::stoul(value));
        } else if (name == "maxlength") {
            rule.MaxLength = std::min<std::size_t>(rule.MaxLength, std::stoul(value));
        } else if (name == "max-consecutive") {
            rule.MaxConsecutive = std::min<std::size_t>(rule.MaxConsecutive, std::stoul(value));
        } else {
            // Whatever is not a length or a run limit is read as a class. Each adds to the allowed
            // characters, and a required one is also kept by itself for the check that it is
            // present.
            const std::set<unsigned char> set = Class(value);
            anyClass = true;
            rule.Allowed.insert(set.begin(), set.end());
            if (name == "required")
                rule.Required.push_back(set);
        }
    }
    // A rule without classes, such as twitter.com's bare minimum length, allows printable ASCII
    // from the space to '~'.
    if (!anyClass)
        rule.Allowed = Range(' ', '~');
    return rule;
}

// Empty when the password meets the rule, otherwise what it breaks.
std::string Breaks(const TSiteRule& rule, const std::string& password)
{
    // The first break found is the one reported: length, then characters and runs from left to
    // right, then missing classes. Since a Latin-1 character is one byte, size() counts
    // characters.
    if (password.size() < rule.MinLength || password.size() > rule.MaxLength)
        return "length " + std::to_string(password.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < password.size(); ++i) {
        const auto c = static_cast<unsigned char>(password[i]);
        if (rule.Allowed.count(c) == 0)
            return "character " + std::to_string(c) + " not allowed";
        // For "aab" the run goes 1, 2, 1. The first character has none before it to compare with
        // and starts at 1.
        run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
        if (run > rule.MaxConsecutive)
            return "a run of " + std::to_string(run);
    }
    // Each class is looked for separately, so one character can meet several. In "AB#-" the first
    // class is met by 'A' and the second by '-'. The message counts classes from 1.
    for (std::size_t r = 0; r < rule.Required.size(); ++r) {
        bool found = false;
        for (const char c : password)
            found = found || rule.Required[r].count(static_cast<unsigned char>(c)) != 0;
        if (!found)
            return "required class " + std::to_string(r + 1) + " missing";
    }
    return {};
}

} // namespace

// Each rule text is read twice: by ApplyPasswordRules, whose settings become the plan that
// generates, and by ReadSiteRule, whose result judges the passwords. A misreading by the program
// therefore shows up as a password that breaks the rule.
TEST(SiteRulesOfRealSites, EveryPasswordMeetsTheRuleAsTheSiteWroteIt)
{
    // As the sites publish them (their passwordrules attribute), including
    // classes that are unions of classes and characters beyond ASCII.
    const struct {
        const char* site;
        const char* rules;
        const char* notice; // what korimbo says of the characters it leaves out
    } sites[] = {
        {"chase.com", "minlength: 8; maxlength: 32; max-consecutive: 2; required: lower, upper; required: digit; "
                      "required: [!#$%+/=@~];", ""},
        {"paypal.com", "minlength: 8; maxlength: 20; max-consecutive: 3; required: lower, upper; required: digit, "
                       "[!@#$%^&*()];", ""},
        {"target.com", "minlength: 8; maxlength: 20; required: lower, upper; required: digit, "
                       "[-!\"#$%&'()*+,./:;=?@[\\^_`{|}~];", ""},
        {"cvs.com", "minlength: 8; maxlength: 25; required: lower, upper; required: digit; required: [!@#$%^&*()];", ""},
        {"xiaomi.com", "minlength: 8; maxlength: 16; required: upper,lower; required: digit,special;", ""},
        {"account.samsung.com", "minlength: 8; maxlength: 15; required: digit; required: special; required: "
                                "upper,lower;", ""},
        {"aeon.co.jp", "minlength: 8; maxlength: 8; max-consecutive: 3; required: digit; required: "
                       "upper,lower,[#$+./:=?@[^_|~]];", ""},
        {"consorsbank.de", "minlength: 5; maxlength: 5; required: lower, upper, digit;", ""},
        {"axa.de", "minlength: 8; maxlength: 65; required: lower; required: upper; required: digit; allowed: "
                   "[-!\"§$%&/()=?;:_+*'#];", ""},
        {"dkb.de", "minlength: 8; maxlength: 38; required: lower, upper; required: digit; allowed: "
                   "[-äüöÄÜÖß!$%&/()=?+#,.:];", ""},
        {"posteo.de", "minlength: 8; required: lower; required: upper; required: digit, "
                      "[-~!#$%&_+=|(){}[:;\"’<>,.? ]];",
         "the site rules name characters a password here cannot hold, left out: ’"},
        {"unito.it", "minlength: 8; required: upper; required: lower; required: digit; required: "
                     "[-!?+*/:;'\"{}()@£$%&=^#[]];", ""},
        {"battle.net", "minlength: 8; maxlength: 16; required: lower, upper; allowed: digit, special;", ""},
        {"admiral.com", "minlength: 8; required: digit; required: [- !\"#$&'()*+,.:;<=>?@[^_`{|}~]]; allowed: "
                        "lower, upper;", ""},
        {"bankofamerica.com", "minlength: 8; maxlength: 20; max-consecutive: 3; required: lower; required: upper; "
                              "required: digit; allowed: [-@#*()+={}/?~;,._];", ""},
        {"google.com", "minlength: 8; allowed: lower, upper, digit, [-!\"#$%&'()*+,./:;<=>?@[^_{|}~]];", ""},
        {"zdf.de", "minlength: 8; required: upper; required: digit; allowed: lower, special;", ""},
        {"twitter.com", "minlength: 8;", ""},
        // Two classes of its own characters, each asked for.
        {"ubisoft.com", "minlength: 8; maxlength: 16; required: lower; required: upper; required: digit; "
                        "required: [-]; required: [!@#$%^&*()+];", ""},
    };
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. One stream
    // serves all the sites in turn, so a new row in the table shifts the bytes for the rows after
    // it.
    std::mt19937_64 random(28);
    // Fills the first bits / 8 bytes of the buffer, each from the low eight bits of its own draw:
    // 32 bits take four draws. The generator is captured by reference and moves on with each call.
    const TGetRandomData source = [&random](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(random());
        return true;
    };
    const TGenerationQuestions questions{nullptr, [] { return true; }};
    for (const auto& site : sites) {
        SCOPED_TRACE(site.site);
        // The settings start afresh for each site; otherwise the limits and sets of one site would
        // carry over into the next.
        TKorimboSettings settings = SettingsFromMissingFile();
        settings.UseRNG = rngCryptoAPI;
        std::string notice;
        // An empty result means that the rules were taken. Characters left out are no refusal and
        // are told in the notice instead. A failed ASSERT ends the whole test, so the sites after
        // it are not tried.
        ASSERT_EQ(ApplyPasswordRules(site.rules, std::nullopt, settings, &notice), "");
        EXPECT_EQ(notice, site.notice);
        const TGenerationPlan plan = MakeGenerationPlan(settings);
        ASSERT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
        const TSiteRule rule = ReadSiteRule(site.rules);
        std::string password;
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(GenerateValidPassword(plan.Charset, plan.Setup, source, questions, password),
                      TGenerateOutcome::Valid);
            // Checked inside the loop, so the first password that breaks the rule is printed with
            // the reason.
            ASSERT_EQ(Breaks(rule, password), "") << password;
        }
    }
}

// Each refusal has to say what in the rules cannot be met, with unprintable characters written as
// escapes. The literal "\x01" "a\x02" is in two parts because a hex escape takes in all the hex
// digits after it, and 'a' is one.
TEST(SiteRulesOfRealSites, RulesKorimboCannotFollowAreRefusedByName)
{
    // A class of nothing a password can hold.
    const std::pair<const char*, const char*> refused[] = {
        {"minlength: 8; required: [’“”]",
         "the rule 'required: [’“”]' asks for characters of which a password here can hold none (’ “ ”)"},
        // Rules that leave nothing to make a password of, said in their terms.
        {"allowed: [ ]; minlength: 5", "they allow no character but the space, which a password uses only beside "
                                       "others"},
        {"allowed: [\x01" "a\x02]; minlength: 5",
         "they allow only the character 'a', and a password of one character repeated is no password"},
        {"allowed: [\x01]; minlength: 5", "they allow no character a password can hold"},
        {"minlength: 5; required: [\x7F]",
         "the rule 'required: [\\x7F]' asks for characters of which a password here can hold none (\\x7F)"},
    };
    for (const auto& [rules, message] : refused) {
        SCOPED_TRACE(rules);
        TKorimboSettings settings = SettingsFromMissingFile();
        // The message is the return value, which the sites above expect to be empty.
        EXPECT_EQ(ApplyPasswordRules(rules, std::nullopt, settings), message);
    }
}

TEST(SiteRulesOfRealSites, TheTestsReaderTakesAUnionAsOneCharacterOfAnyOfItsClasses)
{
    // The reader the table above is checked by: a union is met by any one
    // of its classes, not by one of each.
    const struct {
        const char* rules;
        const char* password;
        const char* breaks;
    } cases[] = {
        {"required: lower, upper", "abcdefgh", ""},
        {"required: lower, upper", "ABCDEFGH", ""},
        {"required: lower, upper; allowed: digit", "12345678", "required class 1 missing"},
        {"required: digit, special; allowed: lower", "abc!defg", ""},
        {"required: digit, special; allowed: lower", "abc4defg", ""},
        {"required: digit, special; allowed: lower", "abcdefgh", "required class 1 missing"},
        {"required: upper, [#$]; required: [-]", "AB#-", ""},
        {"required: upper, [#$]; required: [-]", "ab#$", "character 97 not allowed"},
        {"required: upper, [#$]; required: [-]", "#$#$", "required class 2 missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rules) + " / " + c.password);
        // ApplyPasswordRules has no part here. "#$#$" has only allowed characters and meets class
        // 1 through '#', but it lacks the '-' of class 2.
        EXPECT_EQ(Breaks(ReadSiteRule(c.rules), c.password), c.breaks);
    }
}
