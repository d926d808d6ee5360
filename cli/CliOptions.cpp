/*
 * Turns the command line into a set of options or an error message, and builds the help text from
 * the same table that drives the parsing. The parser walks the words in order, finds the table row
 * for each option, settles where its value comes from, and lets the row's own function check and
 * store it. The names of the settings that the row overrides are then added to a list. Clashes
 * between options are checked after the walk, so their order on the command line does not matter.
 * An option such as --help ends the walk early and skips those checks.
 */
#include "CliOptions.h"

#include "Dice.h"
#include "GenerationPlan.h"
#include "Passphrase.h"
#include "SettingsTable.h"
#include "Utf8.h"
#include "Validity.h"

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>
#include <string_view>

namespace {

using TValue = std::optional<std::string_view>;

// A positive whole number in plain decimal. Values too large for the type
// saturate: the caller decides whether that means clamping or refusal.
bool ParsePositive(std::string_view text, std::uint64_t limit, std::uint64_t& value, bool& saturated)
{
    // The whole text is checked before any arithmetic, so the loop below may stop at saturation
    // without leaving a bad character unnoticed. Signs, spaces and decimal points are refused,
    // while leading zeros pass. On this refusal neither output is written.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = 0;
    saturated = false;
    for (char c : text) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Asks whether value * 10 + digit would exceed the limit without computing it, since that
        // could overflow. With limit 2147483647 and value 214748364, a digit 7 gives 214748364 on
        // the right and passes, while an 8 gives 214748363 and saturates. The limit must be at
        // least 9, or limit - digit could wrap around.
        if (value > (limit - digit) / 10) {
            value = limit;
            saturated = true;
            break;
        }
        value = value * 10 + digit;
    }
    // Zero, also when written as 000, is the one number in digits that is refused.
    return value != 0;
}

// A whole number of 1 or more, saturated at INT_MAX (the digits then kept
// for the warning that names them).
bool WholeNumber(TCliOptionUse& use, std::string_view what, std::string_view text, std::optional<int>& out)
{
    std::uint64_t value = 0;
    bool saturated = false;
    if (!ParsePositive(text, INT_MAX, value, saturated)) {
        use.Error = "invalid " + std::string(what) + " '" + EchoedText(text) + "' for '" + std::string(use.Shown) +
                    "': a whole number of 1 or more is needed";
        return false;
    }
    // The limit passed above is INT_MAX, so the cast keeps the value. On a refusal `out` is not
    // touched.
    out = static_cast<int>(value);
    // One field serves length, strength and number of words, as Run lets only one of these three
    // through. It is emptied when the number fits, so that --length=99999999999 followed by
    // --length=12 does not keep the digits of the first.
    use.Options.TargetAsTyped = saturated ? std::string(text) : std::string();
    return true;
}

// A count of 0 (only when `zero` is allowed) to MaxRuleCount.
bool RuleCount(TCliOptionUse& use, std::string_view text, bool zero, std::optional<int>& out)
{
    // The limit of three digits keeps stoi from overflowing, and the digit test keeps it from
    // throwing. Anything else becomes -1, which fails the range test whether or not zero is
    // allowed. Leading zeros count towards the three: 003 is read as 3, but 0003 is refused.
    const bool digits = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int value = digits ? std::stoi(std::string(text)) : -1;
    if (value < (zero ? 0 : 1) || value > MaxRuleCount) {
        use.Error = "invalid count '" + EchoedText(text) + "' for '" + std::string(use.Shown) +
                    "': a whole number of " + (zero ? "0" : "1") + " to " + std::to_string(MaxRuleCount) +
                    " is needed";
        return false;
    }
    out = value;
    return true;
}

// One command on the profiles a run; a second is refused.
bool ProfileCommand(TCliOptionUse& use, TCliProfileCommand command, TValue value)
{
    // Repeating the same command is allowed, and the last argument then counts; only a different
    // command clashes. The test comes before anything is stored, so a refusal leaves the first
    // command in place.
    if (use.Options.ProfileCommand && *use.Options.ProfileCommand != command) {
        use.Error = "option '" + std::string(use.Shown) + "' is a second command on the profiles: give one a run";
        return false;
    }
    // An absent value differs from an empty one: --list-profiles comes with none and passes, while
    // --save-profile= comes with an empty one and is refused.
    if (value && value->empty()) {
        use.Error = "option '" + std::string(use.Shown) + "' needs a " +
                    (command == TCliProfileCommand::Import ? "file name" : "profile name");
        return false;
    }
    use.Options.ProfileCommand = command;
    use.Options.ProfileArgument = value ? std::string(*value) : std::string();
    return true;
}

// Short forms for the argument column of the table below. The value 'none' of --rule belongs to
// another type, which is why it is written out there as TCliRule::None.
constexpr TCliArgument None = TCliArgument::None;
constexpr TCliArgument Required = TCliArgument::Required;
constexpr TCliArgument Optional = TCliArgument::Optional;

// Either option sets the whole target: the kind and its figure.
constexpr std::string_view TargetKeys = "PasswordLength PasswordStrength TargetPasswordByLength Words";

// Every option, in the order --help lists them. A row without a help line is
// listed beside the one after it, which describes both.
const TCliOption Options[] = {
    {"length", 'l', Required, "N", "passwords of exactly N characters", TargetKeys,
     [](TCliOptionUse& use, TValue value) { return WholeNumber(use, "length", *value, use.Options.Length); }},
    {"strength", 's', Required, "BITS",
     "passwords of at least BITS bits of entropy\n(--length and --strength are alternatives)", TargetKeys,
     [](TCliOptionUse& use, TValue value) { return WholeNumber(use, "strength", *value, use.Options.Strength); }},
    {"upper", 0, None, "", "", KeyUseUppercase,
     [](TCliOptionUse& use, TValue) { use.Options.UseUppercase = true; return true; }},
    {"no-upper", 0, None, "", "use or leave out the letters A to Z", KeyUseUppercase,
     [](TCliOptionUse& use, TValue) { use.Options.UseUppercase = false; return true; }},
    {"lower", 0, None, "", "", KeyUseLowercase,
     [](TCliOptionUse& use, TValue) { use.Options.UseLowercase = true; return true; }},
    {"no-lower", 0, None, "", "use or leave out the letters a to z", KeyUseLowercase,
     [](TCliOptionUse& use, TValue) { use.Options.UseLowercase = false; return true; }},
    {"digits", 0, None, "", "", KeyUseNumbers,
     [](TCliOptionUse& use, TValue) { use.Options.UseNumbers = true; return true; }},
    {"no-digits", 0, None, "", "use or leave out the digits 0 to 9", KeyUseNumbers,
     [](TCliOptionUse& use, TValue) { use.Options.UseNumbers = false; return true; }},
    {"punctuation", 0, Optional, "SET",
     "use the punctuation characters, or with SET\nthe characters of SET as punctuation", KeyUsePunctuation,
     [](TCliOptionUse& use, TValue value) {
         // A bare --punctuation does not touch the set, so one given by an earlier
         // --punctuation=SET stays. --punctuation= is a different case: the value is present but
         // empty, and an empty set is stored.
         use.Options.UsePunctuation = true;
         if (value)
             use.Options.PunctuationSet = std::string(*value);
         return true;
     }},
    {"no-punctuation", 0, None, "", "leave them out", KeyUsePunctuation,
     [](TCliOptionUse& use, TValue) { use.Options.UsePunctuation = false; return true; }},
    {"space", 0, None, "", "", KeyUseSpace,
     [](TCliOptionUse& use, TValue) { use.Options.UseSpace = true; return true; }},
    {"no-space", 0, None, "", "use or leave out the space", KeyUseSpace,
     [](TCliOptionUse& use, TValue) { use.Options.UseSpace = false; return true; }},
    {"rule", 0, Required, "RULE",
     "'all': every selected set must occur in a\npassword, the space included; 'no-space': every\n"
     "selected set but the space; 'none': no such rule",
     "ForceCharFromEachSelectedCharSet ForceCharFromEachSelectedCharSetNotSpace",
     [](TCliOptionUse& use, TValue value) {
         // Values are compared whole and with their exact case. Unlike the names of long options,
         // they cannot be shortened.
         if (*value == "all") {
             use.Options.Rule = TCliRule::All;
         } else if (*value == "no-space") {
             use.Options.Rule = TCliRule::NoSpace;
         } else if (*value == "none") {
             use.Options.Rule = TCliRule::None;
         } else {
             use.Error = "invalid rule '" + EchoedText(*value) +
                         "' for '--rule': it is one of 'all', 'no-space' and 'none'";
             return false;
         }
         return true;
     }},
    {"no-edge-space", 0, None, "", "a password must not begin or end with a space", KeyNoStartEndInSpace,
     [](TCliOptionUse& use, TValue) { use.Options.NoStartEndInSpace = true; return true; }},
    {"edge-space", 0, None, "", "it may", KeyNoStartEndInSpace,
     [](TCliOptionUse& use, TValue) { use.Options.NoStartEndInSpace = false; return true; }},
    {"exclude-similar", 0, None, "", "leave out the look-alike characters 0 O 1 l I |", KeyExcludeLookAlike,
     [](TCliOptionUse& use, TValue) { use.Options.ExcludeLookAlike = true; return true; }},
    {"exclude", 0, Required, "SET", "leave out the characters of SET", KeyExcludeCharacters,
     [](TCliOptionUse& use, TValue value) { use.Options.ExcludeCharacters = std::string(*value); return true; }},
    {"layouts", 0, Required, "LIST",
     "only characters that type alike on these XKB\nkeyboard layouts: 'us,de,fr(azerty)'",
     KeySafeLayouts, [](TCliOptionUse& use, TValue value) { use.Options.SafeLayouts = std::string(*value); return true; }},
    {"list-layouts", 0, None, "", "list the installed keyboard layouts and exit", "",
     [](TCliOptionUse& use, TValue) { use.Options.ListLayouts = use.Stopped = true; return true; }},
    {"min-upper", 0, Required, "K", "", KeyMinimumUppercase,
     [](TCliOptionUse& use, TValue value) { return RuleCount(use, *value, false, use.Options.MinimumUppercase); }},
    {"min-lower", 0, Required, "K", "", KeyMinimumLowercase,
     [](TCliOptionUse& use, TValue value) { return RuleCount(use, *value, false, use.Options.MinimumLowercase); }},
    {"min-digits", 0, Required, "K", "", KeyMinimumNumbers,
     [](TCliOptionUse& use, TValue value) { return RuleCount(use, *value, false, use.Options.MinimumNumbers); }},
    {"min-punctuation", 0, Required, "K",
     "at least K (1 to 5) characters of that set while\nthe rule asks for every selected set (turned on\n"
     "as 'no-space' when it is off, unless --rule=none)",
     KeyMinimumPunctuation,
     [](TCliOptionUse& use, TValue value) {
         // The false refuses 0, as for the other minimums. Only --max-consecutive passes true,
         // because there 0 means no limit.
         return RuleCount(use, *value, false, use.Options.MinimumPunctuation);
     }},
    {"max-consecutive", 0, Required, "K", "at most K (1 to 5) of one character in a row;\n0 for no limit",
     KeyMaximumConsecutive,
     [](TCliOptionUse& use, TValue value) { return RuleCount(use, *value, true, use.Options.MaximumConsecutive); }},
    // The site's rules may change many settings; the file's values for them
    // still matter where the rules leave them.
    {"rules", 0, Required, "TEXT",
     "follow a site's password rules, written as in a\npasswordrules attribute: 'minlength: 12;\n"
     "required: upper; required: digit; allowed: lower;\nmax-consecutive: 2'",
     "", [](TCliOptionUse& use, TValue value) { use.Options.Rules = std::string(*value); return true; }},
    {"passphrase", 0, None, "", "passphrases of words from a word list instead", "PassphraseMode Kind",
     [](TCliOptionUse& use, TValue) { use.Options.Passphrase = true; return true; }},
    {"no-passphrase", 0, None, "", "passwords of characters", "PassphraseMode Kind",
     [](TCliOptionUse& use, TValue) { use.Options.Passphrase = false; return true; }},
    {"words", 0, Required, "K",
     "passphrases of K words (implies --passphrase;\n--passphrase with --strength gives the fewest\n"
     "words that reach BITS)",
     "PasswordLength PasswordStrength TargetPasswordByLength Words PassphraseMode Kind",
     [](TCliOptionUse& use, TValue value) {
         return WholeNumber(use, "number of words", *value, use.Options.Words);
     }},
    {"wordlist", 0, Required, "LIST",
     "'eff-long' (7776 words, the default), 'eff-short'\n(1296 words) or a file of one word a line", KeyWordList,
     [](TCliOptionUse& use, TValue value) {
         // Only an empty value is refused at this point. Any other text is stored without a look
         // at the file system, so a misspelt list name is not noticed by the parser.
         if (value->empty()) {
             use.Error = "option '--wordlist' needs 'eff-long', 'eff-short' or a file name";
             return false;
         }
         use.Options.WordList = std::string(*value);
         return true;
     }},
    {"separator", 0, Required, "S", "put S between the words (default one space;\n--separator= for none)",
     KeyWordSeparator,
     [](TCliOptionUse& use, TValue value) { use.Options.Separator = std::string(*value); return true; }},
    {"case", 0, Required, "CASE",
     "'lower', 'title', 'upper', or 'random': each word\nin lower or upper case, one bit more a word", KeyWordCase,
     [](TCliOptionUse& use, TValue value) {
         // The parsed case serves only as a test, so that a wrong word is refused together with
         // the option's name. What is stored is the text as typed.
         if (!ParseWordCase(*value)) {
             use.Error = "invalid case '" + EchoedText(*value) +
                         "' for '--case': it is one of 'lower', 'title', 'upper' and 'random'";
             return false;
         }
         use.Options.WordCase = std::string(*value);
         return true;
     }},
    {"add-digit", 0, None, "", "", KeyWordAddDigit,
     [](TCliOptionUse& use, TValue) { use.Options.AddDigit = true; return true; }},
    {"no-add-digit", 0, None, "", "put one random digit after one random word, or not", KeyWordAddDigit,
     [](TCliOptionUse& use, TValue) { use.Options.AddDigit = false; return true; }},
    {"kind", 0, Required, "KIND",
     "'characters' (the default), 'passphrase',\n'syllables' (pronounceable) or 'pattern'", "Kind PassphraseMode",
     [](TCliOptionUse& use, TValue value) {
         // As with --case, the parsed result is only a test and the text is stored. The last of
         // several --kind and --syllables options wins, because each simply overwrites the kind.
         if (!ParseGenerationKind(*value)) {
             use.Error = "invalid kind '" + EchoedText(*value) +
                         "' for '--kind': it is one of 'characters', 'passphrase', 'syllables' and 'pattern'";
             return false;
         }
         use.Options.Kind = std::string(*value);
         return true;
     }},
    {"syllables", 0, None, "", "pronounceable passwords of syllables (--kind=syllables)", "Kind PassphraseMode",
     [](TCliOptionUse& use, TValue) { use.Options.Kind = "syllables"; return true; }},
    {"no-capital", 0, None, "", "", KeySyllableCapital,
     [](TCliOptionUse& use, TValue) { use.Options.SyllableCapital = false; return true; }},
    {"no-digit", 0, None, "", "syllables without the one capital letter, without\nthe one digit", KeySyllableDigit,
     [](TCliOptionUse& use, TValue) { use.Options.SyllableDigit = false; return true; }},
    {"pattern", 0, Required, "TEXT",
     "passwords of a pattern (implies --kind=pattern):\nd digit, l u L letter, a A letter or digit,\n"
     "s punctuation, h H hexadecimal, x the selected\nsets, [a-f0-9] a set, {n} n times, \\ literally",
     "Kind PassphraseMode Pattern",
     [](TCliOptionUse& use, TValue value) {
         use.Options.Pattern = std::string(*value);
         // The kind is implied only when none was given, so an explicit one wins in either order:
         // --kind=syllables before --pattern is kept here, and after --pattern it overwrites the
         // implied kind. The pattern itself is stored without being checked.
         if (!use.Options.Kind)
             use.Options.Kind = "pattern";
         return true;
     }},
    {"shuffle", 0, None, "", "put the drawn characters of the pattern in a random\norder", KeyPatternShuffle,
     [](TCliOptionUse& use, TValue) { use.Options.Shuffle = true; return true; }},
    {"count", 'n', Required, "K", "print K passwords, one per line (default 1)", "",
     [](TCliOptionUse& use, TValue value) {
         std::uint64_t count = 0;
         bool saturated = false;
         // Beyond the largest count it is brought down to it, as the other
         // numbers are brought into range.
         if (!ParsePositive(*value, UINT64_MAX, count, saturated)) {
             // Reached for text that is not all digits and for zero, but not for a number that is
             // too large: 18446744073709551616 is taken as 18446744073709551615, and its digits
             // are kept below in CountAsTyped.
             use.Error = "invalid count '" + EchoedText(*value) + "' for '" + std::string(use.Shown) +
                         "': a whole number of 1 or more is needed";
             return false;
         }
         use.Options.Count = count;
         use.Options.CountAsTyped = saturated ? std::string(*value) : std::string();
         return true;
     }},
    {"spoken", 0, None, "", "follow each password by its spoken form, one\nindented line per character", "",
     [](TCliOptionUse& use, TValue) { use.Options.Spoken = true; return true; }},
    {"entropy", 0, None, "",
     "follow each password by its entropy in bits,\nwith '.' as the decimal separator, and by the\n"
     "true entropy of what the rules let through",
     "", [](TCliOptionUse& use, TValue) { use.Options.Entropy = true; return true; }},
    {"json", 0, None, "",
     "one JSON object a line for each password, with\npassword, kind, length, charset_size,\n"
     "entropy_bits, entropy_after_rules_bits, source,\nprofile, and spoken with --spoken; for\n"
     "passphrases words, wordlist, wordlist_size and\ncase instead of length and charset_size;\n"
     "syllables and patterns have no charset_size,\nsyllables the number of them as syllables",
     "", [](TCliOptionUse& use, TValue) { use.Options.Json = true; return true; }},
    {"dice", 0, Optional, "SIDES",
     "take the random data from rolls of real dice,\nread from standard input (spaces, commas or line\n"
     "breaks between rolls); SIDES 2 (a coin: heads 1,\ntails 2), 4, 6, 8, 10, 12 or 20, by default the\n"
     "DiceSides setting; six-sided dice find the words\nof the built-in lists by their dice numbers",
     "", [](TCliOptionUse& use, TValue value) {
         // Without SIDES only the switch is set. DiceSides stays as it was, so the sides of an
         // earlier --dice=SIDES on the same command line remain.
         use.Options.Dice = true;
         if (!value)
             return true;
         // Three characters are enough to tell the sizes apart, as the longest has two digits, and
         // they keep the sum small whatever the length of the text. A character that is not a
         // digit sets 100: "6x" goes from 6 to 100, and "x6" from 100 to 1006, neither of which is
         // a die. "200" stays 200 and is refused as well.
         int sides = 0;
         for (const char c : value->substr(0, 3))
             sides = c >= '0' && c <= '9' ? sides * 10 + (c - '0') : 100;
         // The test for a leading zero refuses forms such as 06, which the loop has read as 6. It
         // comes second because front() needs a text that is not empty; an empty one leaves sides
         // at 0, which is no die.
         if (!IsDiceSides(sides) || value->front() == '0') {
             use.Error = "invalid sides '" + EchoedText(*value) + "' for '" + std::string(use.Shown) +
                         "': 2, 4, 6, 8, 10, 12 or 20";
             return false;
         }
         use.Options.DiceSides = sides;
         // Added here and not in the table's column of replaced settings, because Apply adds that
         // column on every use, and a bare --dice still relies on the DiceSides setting.
         use.Options.ReplacedSettings.push_back(KeyDiceSides);
         return true;
     }},
    {"profile", 0, Required, "NAME",
     "use the generation settings of profile NAME;\nthe options above replace single values of it", "",
     [](TCliOptionUse& use, TValue value) { use.Options.Profile = std::string(*value); return true; }},
    {"list-profiles", 0, None, "", "list the profiles, one a line, '*' before the\none in use", "",
     [](TCliOptionUse& use, TValue value) { return ProfileCommand(use, TCliProfileCommand::List, value); }},
    {"save-profile", 0, Required, "NAME",
     "store the settings this run would use as profile\nNAME in the settings file, and generate nothing",
     "", [](TCliOptionUse& use, TValue value) { return ProfileCommand(use, TCliProfileCommand::Save, value); }},
    {"delete-profile", 0, Required, "NAME", "remove profile NAME from the settings file", "",
     [](TCliOptionUse& use, TValue value) { return ProfileCommand(use, TCliProfileCommand::Delete, value); }},
    {"export-profile", 0, Required, "NAME", "write profile NAME's section to standard output", "",
     [](TCliOptionUse& use, TValue value) { return ProfileCommand(use, TCliProfileCommand::Export, value); }},
    {"import-profile", 0, Required, "FILE",
     "add the profiles of FILE, a file of [Profile NAME]\nsections, to the settings file", "",
     [](TCliOptionUse& use, TValue value) { return ProfileCommand(use, TCliProfileCommand::Import, value); }},
    {"force", 0, None, "", "let --save-profile and --import-profile replace\na profile of the same name", "",
     [](TCliOptionUse& use, TValue) { use.Options.Force = true; return true; }},
    {"settings", 0, Required, "FILE", "read the settings from FILE instead", "",
     [](TCliOptionUse& use, TValue value) {
         // Only an empty name is refused; whether the file exists or can be read is not looked at
         // during parsing.
         if (value->empty()) {
             use.Error = "option '--settings' needs a file name";
             return false;
         }
         use.Options.SettingsFile = std::string(*value);
         return true;
     }},
    {"config-home", 0, None, "",
     "use Korimbo.ini in $XDG_CONFIG_HOME/korimbo/\n(~/.config/korimbo/) instead of the current\ndirectory, as the window program started from the\ndesktop's menu does",
     "", [](TCliOptionUse& use, TValue) { use.Options.ConfigHome = true; return true; }},
    {"quiet", 'q', None, "", "no warnings on standard error", "",
     [](TCliOptionUse& use, TValue) { use.Options.Quiet = true; return true; }},
    {"help", 'h', None, "", "show this help and exit", "",
     [](TCliOptionUse& use, TValue) { use.Options.Help = use.Stopped = true; return true; }},
    {"version", 0, None, "", "show the version and exit", "",
     [](TCliOptionUse& use, TValue) { use.Options.Version = use.Stopped = true; return true; }},
};

// How an option is written in the list of --help.
std::string Synopsis(const TCliOption& option)
{
    // The brackets show that a value may be left out: --length=N needs one, --dice[=SIDES] does
    // not, and --quiet takes none.
    std::string text = "--" + std::string(option.Long);
    if (option.Argument == TCliArgument::Required)
        text += "=" + std::string(option.Value);
    else if (option.Argument == TCliArgument::Optional)
        text += "[=" + std::string(option.Value) + "]";
    return text;
}

// Parses one command line. LongOption and ShortOptions each find a table row and its value, and
// both hand them to Apply, the one place where a row's function is called. They report failure by
// returning false with the message in FError, which Run turns into the result. An object is good
// for one Run, because that moves the collected options out. The argument vector is held by
// reference and must outlive the parser.
class TParser {
public:
    explicit TParser(const std::vector<std::string>& arguments) : FArguments(arguments) {}

    TCliParseResult Run()
    {
        TCliParseResult result;
        bool optionsEnded = false;
        // LongOption and ShortOptions advance FIndex themselves when they take the next word as a
        // value, so the increment here always moves on to an unread word. Once FStopped is set the
        // remaining words are not looked at: --help --bogus succeeds, while --bogus --help fails.
        for (FIndex = 0; FIndex < FArguments.size() && !FStopped; ++FIndex) {
            const std::string_view word = FArguments[FIndex];
            // No plain arguments are accepted, so an empty word, a lone "-" and whatever follows
            // "--" all end in this error.
            if (optionsEnded || word.size() < 2 || word[0] != '-') {
                return Fail("unexpected argument '" + std::string(word) + "'");
            }
            if (word == "--") {
                optionsEnded = true;
            } else if (word.starts_with("--")) {
                if (!LongOption(word.substr(2)))
                    return FailWithCurrent();
            } else if (!ShortOptions(word.substr(1))) {
                return FailWithCurrent();
            }
        }
        // The clashes are looked for only now, so that it makes no difference which option came
        // first. After --help and the other stopping options they are skipped, as nothing is
        // generated then.
        if (FOptions.Length && FOptions.Strength && !FStopped)
            return Fail("options '--length' and '--strength' are alternatives: give only one of them");
        if (FOptions.Words && FOptions.Strength && !FStopped)
            return Fail("options '--words' and '--strength' are alternatives: give only one of them");
        if (FOptions.Words && FOptions.Length && !FStopped)
            return Fail("options '--words' and '--length' are alternatives: a passphrase counts words, "
                        "a password characters");
        // Compared with false instead of negated, so that --words alone passes and only a stated
        // --no-passphrase clashes. With both --no-passphrase and --passphrase given, the later one
        // has already overwritten the earlier.
        if (FOptions.Words && FOptions.Passphrase == false && !FStopped)
            return Fail("option '--words' asks for a passphrase, and '--no-passphrase' for none");
        // Has to come after the test above, which could otherwise no longer see a --no-passphrase.
        if (FOptions.Words)
            FOptions.Passphrase = true;
        result.Ok = true;
        result.Options = std::move(FOptions);
        return result;
    }

private:
    const std::vector<std::string>& FArguments;
    // The word being read. It is shared with the option methods, which move it forward over a
    // value that stands in a word of its own.
    std::size_t FIndex = 0;
    TCliOptions FOptions;
    // Holds the message between a method that returns false and FailWithCurrent, which moves it
    // out.
    std::string FError;
    // Set by Apply when an option such as --help or --version asks for the rest to be ignored. It
    // ends both the loop over words and the loop over joined letters.
    bool FStopped = false;

    // Starts from a fresh result, so the options collected before the error are not passed on.
    TCliParseResult Fail(std::string error)
    {
        TCliParseResult result;
        result.Error = std::move(error);
        return result;
    }

    TCliParseResult FailWithCurrent() { return Fail(std::move(FError)); }

    // Takes the word without its two dashes. The name may be shortened as long as only one option
    // begins with it: --sep finds --separator, while --word fits both --words and --wordlist and
    // is refused.
    bool LongOption(std::string_view body)
    {
        // Split at the first equals sign only, so that a value may contain more of them:
        // --exclude=a=b leaves out the characters of "a=b". Without an equals sign `equals` is
        // npos and the name is the whole body.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> inlineValue;
        if (equals != std::string_view::npos)
            inlineValue = body.substr(equals + 1);

        const TCliOption* found = nullptr;
        int prefixMatches = 0;
        for (const TCliOption& option : Options) {
            // An exact name wins at once, whatever matched before it. --no-digit shows why the
            // count is set back to 1: it is also the beginning of --no-digits, which stands
            // earlier in the table and has already been counted.
            if (option.Long == name) {
                found = &option;
                prefixMatches = 1;
                break;
            }
            // Every text begins with the empty one, so without the first test --=x would match
            // every option and be called ambiguous instead of unrecognized.
            if (!name.empty() && option.Long.starts_with(name)) {
                found = &option;
                ++prefixMatches;
            }
        }
        const std::string shown = "--" + std::string(name);
        if (prefixMatches == 0) {
            FError = "unrecognized option '" + EchoedText(shown) + "'";
            return false;
        }
        if (prefixMatches > 1) {
            FError = "option '" + EchoedText(shown) + "' is ambiguous";
            return false;
        }
        // Messages from here on use the full name, even when a shortened one was typed: --len=x is
        // reported as a fault in '--length'.
        const std::string canonical = "--" + std::string(found->Long);
        std::optional<std::string_view> value;
        switch (found->Argument) {
        case TCliArgument::None:
            if (inlineValue) {
                FError = "option '" + canonical + "' doesn't allow an argument";
                return false;
            }
            break;
        case TCliArgument::Optional:
            // An optional value is taken only after an equals sign. In "--dice 6" the 6 is left
            // for the main loop, which refuses it as an unexpected argument.
            value = inlineValue;
            break;
        case TCliArgument::Required:
            if (inlineValue) {
                value = inlineValue;
            } else if (FIndex + 1 < FArguments.size()) {
                // The next word is taken as it stands, even when it begins with a dash:
                // "--separator --" puts two dashes between the words and does not end the options.
                value = FArguments[++FIndex];
            } else {
                FError = "option '" + canonical + "' requires an argument";
                return false;
            }
            break;
        }
        return Apply(*found, canonical, value);
    }

    // Takes the letters of one word without the dash. Letters without a value can be joined, and
    // the first that needs a value takes the rest of the word: -qn3 is -q with -n 3. Letters
    // cannot be shortened or guessed at, so each must equal a Short in the table.
    bool ShortOptions(std::string_view letters)
    {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const auto option = std::find_if(std::begin(Options), std::end(Options),
                                             [&](const TCliOption& candidate) { return candidate.Short == letters[i]; });
            const std::string shown = std::string("-") + letters[i];
            if (option == std::end(Options)) {
                FError = "invalid option '" + EchoedText(shown) + "'";
                return false;
            }
            if (option->Argument == TCliArgument::None) {
                if (!Apply(*option, shown, std::nullopt))
                    return false;
                // Leaves the other letters unread, in the same way that Run leaves the other
                // words: after -h in -hx, the x is not reported.
                if (FStopped)
                    return true;
                continue;
            }
            // The value is the rest of the word or, when nothing is left, the whole next word, so
            // -l20 and -l 20 mean the same. An equals sign is not skipped: -l=20 passes "=20",
            // which is then refused as a number.
            std::string_view value;
            if (i + 1 < letters.size()) {
                value = letters.substr(i + 1);
            } else if (FIndex + 1 < FArguments.size()) {
                value = FArguments[++FIndex];
            } else {
                FError = "option '" + EchoedText(shown) + "' requires an argument";
                return false;
            }
            return Apply(*option, shown, value);
        }
        return true;
    }

    // Runs the row's function and, only when it succeeds, records the settings that the option
    // replaces. `shown` is the option's name as messages should give it, with its dashes.
    bool Apply(const TCliOption& option, std::string_view shown, TValue value)
    {
        TCliOptionUse use{FOptions, shown, {}, false};
        if (!option.Apply(use, value)) {
            FError = std::move(use.Error);
            return false;
        }
        // Combined with the old value, so that a later option in the same run cannot clear a stop.
        FStopped = FStopped || use.Stopped;
        // Splits the list of names at single spaces. For "PassphraseMode Kind" the first pass
        // takes places 0 to 13 and goes on at 15; the second finds no space, takes the rest up to
        // 19 and sets start to 20, which ends the loop. An empty list never enters it. Names are
        // not checked for duplicates, so a repeated option adds them again.
        for (std::size_t start = 0; start < option.Replaces.size();) {
            const std::size_t end = std::min(option.Replaces.find(' ', start), option.Replaces.size());
            FOptions.ReplacedSettings.push_back(option.Replaces.substr(start, end - start));
            start = end + 1;
        }
        return true;
    }
};

} // namespace

// Each call makes its own parser, so nothing is carried over from one command line to the next.
TCliParseResult ParseCliOptions(const std::vector<std::string>& arguments)
{
    return TParser(arguments).Run();
}

std::span<const TCliOption> CliOptionsTable()
{
    // The table is a constant with static storage, so the span stays valid for the whole run of
    // the program.
    return Options;
}

// Builds one entry for each row that has a help text, joined with the rows without one that stand
// directly before it. The order of the table is therefore the order of the help, and moving a row
// without help attaches it to another description.
std::string CliOptionsHelp()
{
    // The names take the first 30 columns; longer ones have the line to
    // themselves and the help begins on the next.
    constexpr std::size_t HelpColumn = 30;
    const std::string indent(HelpColumn, ' ');
    std::string help;
    const std::span<const TCliOption> options = Options;
    for (std::size_t i = 0; i < options.size();) {
        // Both beginnings are six characters wide, so that the long names line up whether or not
        // there is a short one. Only the first row of a group can show its short letter.
        std::string names = options[i].Short != 0 ? std::string("  -") + options[i].Short + ", " : "      ";
        names += Synopsis(options[i]);
        std::string_view text = options[i].Help;
        // Gathers the names up to and including the first row with a help text: --upper has none,
        // so --no-upper is added and its text describes both. The bound is tested before the row
        // is read, so a last row without help ends the loop too.
        while (text.empty() && ++i < options.size()) {
            names += ", " + Synopsis(options[i]);
            text = options[i].Help;
        }
        ++i;
        help += names;
        // At least two spaces must remain between names and help. "  -l, --length=N" is 16
        // characters and gets 14 spaces; the four --min options together are too wide, so their
        // help starts on a new line.
        if (names.size() + 2 <= HelpColumn)
            help += std::string(HelpColumn - names.size(), ' ');
        else
            help += "\n" + indent;
        // Copies the help line by line and indents each line after the first, for which the column
        // has already been reached. On the last line `end` is npos, and the length passed to
        // substr then simply covers the rest of the text.
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            help += text.substr(start, end - start);
            help += '\n';
            if (end == std::string_view::npos)
                break;
            help += indent;
            start = end + 1;
        }
    }
    return help;
}
