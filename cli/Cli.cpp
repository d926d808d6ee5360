#include "Cli.h"

#include "CharToSpoken.h"
#include "CliBatch.h"
#include "Charset.h"
#include "CliOptions.h"
#include "CliSystem.h"
#include "ConfigHome.h"
#include "DicePassphrase.h"
#include "EntropyText.h"
#include "GenerationPlan.h"
#include "KeyboardLayouts.h"
#include "KorimboIniFile.h"
#include "PasswordRules.h"
#include "ProfileFile.h"
#include "Profiles.h"
#include "ResultReport.h"
#include "SettingValues.h"
#include "Utf8.h"
#include "VelGeneral.h"
#include "WipeString.h"

#include <algorithm>
#include <tuple>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view UsageLine = "Usage: korimbo-cli [OPTION]...\n";

constexpr std::string_view HelpIntroduction =
    "Print random passwords by the rules of the Korimbo settings file.\n"
    "\n"
    "The settings are read from ";
constexpr std::string_view HelpText =
    " in the current directory, as the\n"
    "window program reads them (the defaults when it is missing), and the file is\n"
    "written only by the profile options. The options below override them for\n"
    "this run only.\n"
    "\n";
constexpr std::string_view HelpClosing =
    "\n"
    "The random data comes from the operating system's generator, or with --dice\n"
    "from rolls of real dice: the UseRNG and UseDice settings are ignored, since\n"
    "the mouse source needs the window program and rolls are read only when asked.\n"
    "A length above the maximum for the character set, or a strength above 8192\n"
    "bits, is brought down to the maximum with a warning, as the window program's\n"
    "spin edits do. Rules no password can meet are refused before anything is\n"
    "drawn; a password that breaks the rules is discarded and drawn again, until\n"
    "so many in a row fail that only a broken random source explains it. Repeated\n"
    "characters of the set count once. A passphrase's words are drawn\n"
    "uniformly; its entropy counts the words, the random case and the digit.\n"
    "\n"
    "Exit status: 0 the passwords were written (also when the reader of a pipe\n"
    "stops early); 1 the output could not be written; 2 bad options, settings file,\n"
    "character set or rules; 3 no valid password before the bound, a sign of a\n"
    "broken random source; 4 the random source failed.\n";

std::string Message(std::string_view text)
{
    std::string line(CliProgramName);
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

// An option given on the command line replaces the setting for this run.
template <typename TSetting, typename TOption>
void Override(TSetting& setting, const std::optional<TOption>& option)
{
    if (option)
        setting = *option;
}

// An option that asks for what the site rules decide, as the settings after
// the rules show it: refused by name rather than dropped without a word.
std::string RulesConflict(const TCliOptions& options, const TKorimboSettings& ruled)
{
    const auto conflict = [](const std::string& option, std::string_view what) {
        return "option '" + option + "' conflicts with '--rules', which decides " + std::string(what) +
               ": give one of the two";
    };
    const std::pair<const std::optional<bool>&, const char*> sets[] = {
        {options.UseUppercase, "upper"}, {options.UseLowercase, "lower"}, {options.UseNumbers, "digits"},
        {options.UsePunctuation, "punctuation"}, {options.UseSpace, "space"},
    };
    if (options.PunctuationSet)
        return conflict("--punctuation=" + EchoedText(*options.PunctuationSet), "the punctuation set");
    for (const auto& [option, name] : sets) {
        if (option)
            return conflict(std::string(*option ? "--" : "--no-") + name, "the character sets");
    }
    if (options.Rule)
        return conflict("--rule", "the rule for the character sets");
    if (options.MaximumConsecutive && ruled.MaximumConsecutive != *options.MaximumConsecutive)
        return conflict("--max-consecutive=" + std::to_string(*options.MaximumConsecutive),
                        "the longest run of one character");
    if (options.NoStartEndInSpace && ruled.NoStartEndInSpace != *options.NoStartEndInSpace)
        return conflict(*options.NoStartEndInSpace ? "--no-edge-space" : "--edge-space",
                        "whether a space may begin or end a password");
    const std::tuple<const std::optional<int>&, bool, const char*> minimums[] = {
        {options.MinimumUppercase, ruled.UseUppercase, "--min-upper"},
        {options.MinimumLowercase, ruled.UseLowercase, "--min-lower"},
        {options.MinimumNumbers, ruled.UseNumbers, "--min-digits"},
        {options.MinimumPunctuation, ruled.UsePunctuation, "--min-punctuation"},
    };
    const bool usageRule = ruled.ForceCharFromEachSelectedCharSet || ruled.ForceCharFromEachSelectedCharSetNotSpace;
    for (const auto& [option, used, name] : minimums) {
        // A minimum counts only for a set the rules use, under the usage rule.
        if (option && (!used || !usageRule))
            return conflict(std::string(name) + "=" + std::to_string(*option),
                            "which character sets a password must hold");
    }
    return {};
}

// Empty, or why the site rules cannot be followed or conflict with another
// option; `notice` receives what the user is told of rules that were
// followed, `lengthNotice` which length they gave and why.
std::string ApplyOptions(const TCliOptions& options, TKorimboSettings& settings, std::string& notice,
                         std::string& lengthNotice)
{
    Override(settings.UseUppercase, options.UseUppercase);
    Override(settings.UseLowercase, options.UseLowercase);
    Override(settings.UseNumbers, options.UseNumbers);
    Override(settings.UsePunctuation, options.UsePunctuation);
    Override(settings.PunctuationSet, options.PunctuationSet);
    Override(settings.UseSpace, options.UseSpace);
    Override(settings.DiceSides, options.DiceSides);
    Override(settings.NoStartEndInSpace, options.NoStartEndInSpace);
    if (options.Rule) {
        settings.ForceCharFromEachSelectedCharSet = *options.Rule == TCliRule::All;
        settings.ForceCharFromEachSelectedCharSetNotSpace = *options.Rule == TCliRule::NoSpace;
    }
    if (options.ExcludeLookAlike)
        settings.ExcludeLookAlike = true;
    Override(settings.ExcludeCharacters, options.ExcludeCharacters);
    Override(settings.SafeLayouts, options.SafeLayouts);
    const std::pair<const std::optional<int>&, std::int32_t&> minimums[] = {
        {options.MinimumUppercase, settings.MinimumUppercase},
        {options.MinimumLowercase, settings.MinimumLowercase},
        {options.MinimumNumbers, settings.MinimumNumbers},
        {options.MinimumPunctuation, settings.MinimumPunctuation},
    };
    for (const auto& [option, setting] : minimums) {
        if (!option)
            continue;
        setting = *option;
        // A minimum asks for the usage rule; without one the space stays
        // free. The rule turned off by name stays off (WarningsForOptions).
        if (!settings.ForceCharFromEachSelectedCharSet && !settings.ForceCharFromEachSelectedCharSetNotSpace &&
            options.Rule != TCliRule::None)
            settings.ForceCharFromEachSelectedCharSetNotSpace = true;
    }
    Override(settings.MaximumConsecutive, options.MaximumConsecutive);
    if (options.Length) {
        settings.TargetPasswordByLength = true;
        settings.PasswordLength = *options.Length;
    } else if (options.Strength) {
        settings.TargetPasswordByLength = false;
        settings.PasswordStrength = *options.Strength;
    }
    if (options.Passphrase)
        SetSettingsKind(settings, *options.Passphrase ? TGenerationKind::Passphrase : TGenerationKind::Characters);
    if (options.Kind)
        SetSettingsKind(settings, ParseGenerationKind(*options.Kind).value_or(TGenerationKind::Characters));
    Override(settings.Pattern, options.Pattern);
    Override(settings.PatternShuffle, options.Shuffle);
    Override(settings.SyllableCapital, options.SyllableCapital);
    Override(settings.SyllableDigit, options.SyllableDigit);
    if (options.Words) {
        settings.TargetPasswordByLength = true;
        settings.Words = *options.Words;
    }
    Override(settings.WordList, options.WordList);
    Override(settings.WordSeparator, options.Separator);
    Override(settings.WordCase, options.WordCase);
    Override(settings.WordAddDigit, options.AddDigit);
    if (options.Rules) {
        // Passphrases draw whole words and follow none of the rules, so a
        // site's rules would be printed as met when they are not.
        if (SettingsKind(settings) == TGenerationKind::Passphrase)
            return "cannot follow the site rules with a passphrase, whose words follow no rules: add "
                   "'--no-passphrase', or give '--syllables' or '--pattern'";
        const bool byStrength = options.Strength.has_value();
        std::string lengthReason;
        const std::string problem =
            ApplyPasswordRules(*options.Rules, options.Length, settings, &notice, &lengthReason);
        if (problem.empty() && !lengthReason.empty())
            lengthNotice = "the site rules give passwords of " + std::to_string(settings.PasswordLength) +
                           " characters, " + lengthReason;
        if (problem.empty() && byStrength && settings.TargetPasswordByLength &&
            SettingsKind(settings) != TGenerationKind::Pattern)
            return "cannot follow the site rules: they set a length, and '--strength' asks for bits: give "
                   "'--length' or neither";
        if (problem.empty())
            return RulesConflict(options, settings);
        return "cannot follow the site rules: " + problem;
    }
    return {};
}

// Options given that change nothing for this run, each with what to do
// instead; the run goes on without them.
std::vector<std::string> WarningsForOptions(const TCliOptions& options, const TKorimboSettings& settings)
{
    std::vector<std::string> warnings;
    const TGenerationKind kind = SettingsKind(settings);
    using TGiven = std::pair<bool, const char*>;
    const auto warnGiven = [&warnings](std::span<const TGiven> given, const char* why) {
        for (const auto& [isGiven, name] : given) {
            if (isGiven)
                warnings.push_back(std::string("option '") + name + "' has no effect on " + why);
        }
    };
    if (kind != TGenerationKind::Passphrase) {
        const TGiven wordOptions[] = {
            {options.Separator.has_value(), "--separator"},
            {options.WordCase.has_value(), "--case"},
            {options.AddDigit.has_value(), "--add-digit"},
            {options.WordList.has_value(), "--wordlist"},
        };
        warnGiven(wordOptions, "passwords of characters: add '--passphrase' for passphrases of words");
    } else {
        const auto named = [](const std::optional<bool>& given, const char* yes, const char* no) {
            return TGiven(given.has_value(), given.value_or(false) ? yes : no);
        };
        const TGiven characterOptions[] = {
            named(options.UseUppercase, "--upper", "--no-upper"),
            named(options.UseLowercase, "--lower", "--no-lower"),
            named(options.UseNumbers, "--digits", "--no-digits"),
            {options.PunctuationSet.has_value() || options.UsePunctuation.value_or(false), "--punctuation"},
            {options.UsePunctuation.has_value() && !*options.UsePunctuation, "--no-punctuation"},
            named(options.UseSpace, "--space", "--no-space"),
            {options.Rule.has_value(), "--rule"},
            named(options.NoStartEndInSpace, "--no-edge-space", "--edge-space"),
            {options.ExcludeLookAlike, "--exclude-similar"},
            {options.ExcludeCharacters.has_value(), "--exclude"},
            {options.SafeLayouts.has_value(), "--layouts"},
            {options.MinimumUppercase.has_value(), "--min-upper"},
            {options.MinimumLowercase.has_value(), "--min-lower"},
            {options.MinimumNumbers.has_value(), "--min-digits"},
            {options.MinimumPunctuation.has_value(), "--min-punctuation"},
            {options.MaximumConsecutive.has_value(), "--max-consecutive"},
        };
        warnGiven(characterOptions, "passphrases of words: add '--no-passphrase' for passwords of characters");
    }
    const std::tuple<const std::optional<int>&, bool, const char*, const char*> minimums[] = {
        {options.MinimumUppercase, settings.UseUppercase, "--min-upper", "--upper"},
        {options.MinimumLowercase, settings.UseLowercase, "--min-lower", "--lower"},
        {options.MinimumNumbers, settings.UseNumbers, "--min-digits", "--digits"},
        {options.MinimumPunctuation, settings.UsePunctuation, "--min-punctuation", "--punctuation"},
    };
    for (const auto& [minimum, used, name, set] : minimums) {
        if (!minimum || kind != TGenerationKind::Characters)
            continue;
        if (options.Rule == TCliRule::None)
            warnings.push_back(std::string("option '") + name +
                               "' has no effect with '--rule=none': give '--rule=no-space' or '--rule=all' "
                               "for the minimum to count");
        else if (!used)
            warnings.push_back(std::string("option '") + name + "' has no effect: that set is left out; add '" +
                               set + "' to use it");
    }
    return warnings;
}

// The settings that a run takes from its options, or never uses, so that
// what the file says of them does not matter.
bool OverriddenByOptions(const TCliOptions& options, std::string_view key)
{
    const TSettingRow* row = FindSetting(key);
    if (row != nullptr && !row->UsedByCli)
        return true;
    return std::find(options.ReplacedSettings.begin(), options.ReplacedSettings.end(), key) !=
           options.ReplacedSettings.end();
}

std::string TooLargeText()
{
    return "larger than " + std::to_string(MaxIniFileSize / (1024 * 1024)) + " MiB";
}

// A JSON string: quotation mark, backslash and control characters escaped,
// every byte above 0x7E written as the Latin-1 character it stands for in the
// settings file, \u00XX, so the output is plain ASCII and valid JSON.
void AppendJsonString(TBatchWriter& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out.Append('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            const char escaped[2] = {'\\', c};
            out.Append(std::string_view(escaped, 2));
        } else if (byte < 0x20 || byte > 0x7E) {
            const char escaped[6] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 15]};
            out.Append(std::string_view(escaped, 6));
        } else {
            out.Append(c);
        }
    }
    out.Append('"');
}

// A JSON string of UTF-8 text, such as a passphrase: every character beyond
// ASCII escaped as \uXXXX (two for those beyond the first plane), so the
// output stays plain ASCII as for passwords; a byte that begins no valid
// sequence is taken as the Latin-1 character, as the settings file would.
void AppendJsonUtf8String(TBatchWriter& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const auto escape = [&out](std::uint32_t unit) {
        const char escaped[6] = {'\\', 'u', Hex[(unit >> 12) & 15], Hex[(unit >> 8) & 15], Hex[(unit >> 4) & 15],
                                 Hex[unit & 15]};
        out.Append(std::string_view(escaped, 6));
    };
    out.Append('"');
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                const char escaped[2] = {'\\', text[i]};
                out.Append(std::string_view(escaped, 2));
            } else if (IsControlCode(byte)) {
                escape(byte);
            } else {
                out.Append(text[i]);
            }
            ++i;
            continue;
        }
        const TUtf8Char decoded = DecodeUtf8(text.substr(i));
        const std::uint32_t code = decoded.Code;
        const std::size_t length = decoded.Length;
        const bool valid = length != 0;
        if (!valid) {
            escape(byte);
            ++i;
        } else if (code >= 0x10000) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += length;
        } else {
            escape(code);
            i += length;
        }
    }
    out.Append('"');
}

// Four decimals with "." whatever the locale, and always a valid JSON number.
std::string JsonNumber(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Reads a file named on the command line far enough to know it can serve as
// settings: readable, and text rather than a program or an image.
std::string CheckNamedSettingsFile(const std::string& name)
{
    const TPathInfo path = InspectPath(name);
    if (path.Error != 0)
        return "cannot read the settings file '" + name + "': " + ErrnoText(path.Error);
    if (path.Directory)
        return "cannot read the settings file '" + name + "': " + ErrnoText(EISDIR);
    if (!path.Regular)
        return "cannot read the settings file '" + name + "': it is not a regular file";
    if (path.Size > MaxIniFileSize)
        return "cannot read the settings file '" + name + "': it is " + TooLargeText();
    const int fd = OpenForReading(name, false);
    if (fd < 0)
        return "cannot read the settings file '" + name + "': " + ErrnoText(errno);
    std::string problem;
    char buffer[16384];
    std::size_t total = 0;
    // UTF-16 text, which a byte-order mark announces, is full of NULs.
    bool utf16 = false;
    for (;;) {
        const long long got = ReadSome(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = "cannot read the settings file '" + name + "': " + ErrnoText(errno);
            break;
        }
        if (got == 0)
            break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(got));
        if (total == 0)
            utf16 = chunk.starts_with("\xFF\xFE") || chunk.starts_with("\xFE\xFF");
        total += chunk.size();
        if (total > MaxIniFileSize) {
            problem = "cannot read the settings file '" + name + "': it is " + TooLargeText();
            break;
        }
        if (!utf16 && chunk.find('\0') != std::string_view::npos) {
            problem = "'" + name + "' is not a settings file: it holds binary data";
            break;
        }
    }
    CloseFile(fd);
    return problem;
}

// The usual file: what the window program would do with it, defaults when it
// cannot be read, but the user hears about a file that is there and unusable.
std::string CheckUsualSettingsFile(const std::string& name)
{
    const TPathInfo path = InspectPath(name);
    if (path.Error != 0)
        return path.Error == ENOENT ? std::string() : "cannot read " + name + " (" + ErrnoText(path.Error) + ")";
    if (path.Directory)
        return "cannot read " + name + " (" + ErrnoText(EISDIR) + ")";
    if (!path.Regular)
        return "cannot read " + name + " (not a regular file)";
    const int fd = OpenForReading(name, true);
    if (fd < 0)
        return "cannot read " + name + " (" + ErrnoText(errno) + ")";
    CloseFile(fd);
    return {};
}

void AppendSpokenJson(TBatchWriter& out, const TResultReport& report)
{
    out.Append(",\"spoken\":[");
    for (std::size_t i = 0; i < report.SpokenLines.size(); ++i) {
        if (i > 0)
            out.Append(',');
        AppendJsonUtf8String(out, report.SpokenLines[i]);
    }
    out.Append(']');
}

// Where the random data came from: the mouse needs the window, so dice or
// the operating system's generator.
void AppendSourceJson(TBatchWriter& out, const TResultReport& report)
{
    out.Append(report.DiceRolls > 0 ? ",\"source\":\"dice\"" : ",\"source\":\"system\"");
}

// The profile the settings came from, null for none.
// The random source of the generators that draw through TGetRandomData: the
// pool's bytes, and the status of the last request for a failure's message.
struct TPoolSource {
    TPoolSource(TRandomSource& random, std::uint64_t requests) : Pool(random) { Pool.ExpectRequests(requests); }

    TGetRandomData Source()
    {
        return [this](int bits, TLargeNumber& buffer) {
            Status = Pool.Take(buffer.data(), static_cast<std::size_t>(bits / 8));
            return Status == TOsRandomStatus::Ok;
        };
    }

    TRandomPool Pool;
    TOsRandomStatus Status = TOsRandomStatus::Ok;
};

void AppendProfileJson(TBatchWriter& out, std::string_view profile)
{
    out.Append(",\"profile\":");
    if (profile.empty())
        out.Append("null");
    else
        AppendJsonString(out, profile);
}

void AppendPasswordJson(TBatchWriter& out, bool spoken, const TGenerationPlan& plan, const TResultReport& report,
                        std::string_view password, std::string_view profile)
{
    out.Append("{\"password\":");
    AppendJsonString(out, password);
    out.Append(",\"kind\":");
    AppendJsonString(out, GenerationKindName(plan.Kind));
    out.Append(",\"length\":" + std::to_string(password.size()));
    // Syllables and patterns have no one character set; syllables say how many.
    if (plan.Kind == TGenerationKind::Characters)
        out.Append(",\"charset_size\":" + std::to_string(plan.Charset.size()));
    if (plan.Kind == TGenerationKind::Syllables)
        out.Append(",\"syllables\":" + std::to_string(plan.Syllables.Syllables));
    out.Append(",\"entropy_bits\":" + JsonNumber(report.EntropyBits));
    out.Append(",\"entropy_after_rules_bits\":" + JsonNumber(report.EntropyAfterRulesBits.value_or(0)));
    AppendSourceJson(out, report);
    AppendProfileJson(out, profile);
    if (spoken)
        AppendSpokenJson(out, report);
    out.Append("}\n");
}

// The members a script finds for passwords where they mean the same, and the
// word list's where passwords have the character set's.
void AppendPassphraseJson(TBatchWriter& out, bool spoken, const TGenerationPlan& plan, const TResultReport& report,
                          std::string_view wordList, const TPassphrase& passphrase, std::string_view profile)
{
    const std::string entropy = JsonNumber(report.EntropyBits);
    out.Append("{\"password\":");
    AppendJsonUtf8String(out, passphrase.Text);
    out.Append(",\"kind\":\"passphrase\"");
    out.Append(",\"words\":" + std::to_string(passphrase.Words.size()));
    out.Append(",\"wordlist\":");
    AppendJsonUtf8String(out, wordList);
    out.Append(",\"wordlist_size\":" + std::to_string(plan.WordList->Words.size()));
    out.Append(",\"case\":");
    AppendJsonUtf8String(out, WordCaseName(plan.Recipe.Case));
    // No rules apply to passphrases: every one drawn is kept.
    out.Append(",\"entropy_bits\":" + entropy);
    out.Append(",\"entropy_after_rules_bits\":" + entropy);
    AppendSourceJson(out, report);
    AppendProfileJson(out, profile);
    if (spoken)
        AppendSpokenJson(out, report);
    out.Append("}\n");
}

// The password or passphrase, then what its report holds that the options
// ask for.
void AppendResultBlock(TBatchWriter& out, const TCliOptions& options, const TResultReport& report,
                       std::string_view text, bool latin1ToUtf8 = false)
{
    if (latin1ToUtf8) {
        // A password's Latin-1 characters as the terminal's UTF-8 shows them.
        std::string shown = Latin1ToUtf8(text);
        out.Append(shown);
        WipeString(shown);
    } else {
        out.Append(text);
    }
    out.Append('\n');
    for (const std::string& line : report.SpokenLines) {
        out.Append("  ");
        out.Append(line);
        out.Append('\n');
    }
    if (options.Entropy) {
        out.Append("  Password entropy: ");
        out.Append(FormatEntropy(report.EntropyBits, "."));
        out.Append(" bits\n");
        if (report.EntropyAfterRulesBits) {
            out.Append("  Entropy after rules: ");
            out.Append(FormatEntropy(*report.EntropyAfterRulesBits, "."));
            out.Append(" bits\n");
        }
        if (const std::string rolls = DiceRollsLine(report); !rolls.empty()) {
            out.Append("  ");
            out.Append(rolls);
            out.Append('\n');
        }
    }
}

// One installed layout a line: its name as --layouts takes it, a tab, and
// its description.
std::string LayoutList()
{
    std::string text;
    for (const TKeyboardLayout& layout : InstalledKeyboardLayouts())
        text += layout.Name + "\t" + layout.Description + "\n";
    return text;
}

class TRun {
public:
    TRun(TOutputSink& out, TOutputSink& err, TRandomSource& random, TRollInput* rolls, TCliTextEncoding encoding)
        : FErr(err), FWriter(out), FRandom(random), FRolls(rolls), FEncoding(encoding)
    {
    }

    int Run(const std::vector<std::string>& arguments)
    {
        UseKeyboardLayouts();
        const TCliParseResult parsed = ParseCliOptions(arguments);
        if (!parsed.Ok) {
            FErr.Write(Message(parsed.Error) + std::string(UsageLine) +
                       "Try 'korimbo-cli --help' for more information.\n");
            return ExitUsage;
        }
        TCliOptions options = parsed.Options;
        // Typed in a UTF-8 terminal, a character beyond ASCII comes as
        // several bytes: each set option and the pattern hold the characters
        // they stand for, and one that a password cannot hold is refused by
        // name.
        if (FEncoding == TCliTextEncoding::Utf8) {
            for (const auto& [value, name] : {std::pair{&options.PunctuationSet, "--punctuation"},
                                              std::pair{&options.ExcludeCharacters, "--exclude"},
                                              std::pair{&options.Pattern, "--pattern"}}) {
                if (!*value)
                    continue;
                std::string latin1;
                const TLatin1Conversion converted = Utf8ToLatin1(**value, latin1);
                if (!converted.Ok)
                    return Fail("the character '" + converted.Refused + "' of '" + name +
                                    "' is not one a password can hold: only the Latin-1 characters can be used",
                                ExitUsage);
                **value = std::move(latin1);
            }
            // Profile names are Latin-1 in the settings file, as the window
            // writes them.
            std::vector<std::pair<std::string*, std::string>> names;
            if (options.Profile)
                names.emplace_back(&*options.Profile, "--profile");
            if (options.ProfileCommand && *options.ProfileCommand != TCliProfileCommand::Import &&
                *options.ProfileCommand != TCliProfileCommand::List)
                names.emplace_back(&options.ProfileArgument, "the profile option");
            for (const auto& [name, option] : names) {
                std::string latin1;
                const TLatin1Conversion converted = Utf8ToLatin1(*name, latin1);
                if (!converted.Ok)
                    return Fail("the character '" + EchoedText(converted.Refused) + "' of " +
                                    (option[0] == '-' ? "'" + option + "'" : option) +
                                    " cannot be in a profile name: only the Latin-1 characters can be used",
                                ExitUsage);
                *name = std::move(latin1);
            }
        }
        if (options.Help)
            return WriteInfo(std::string(UsageLine) + std::string(HelpIntroduction) +
                             std::string(CliSettingsFileShown) + std::string(HelpText) +
                             CliOptionsHelp() + std::string(HelpClosing));
        if (options.Version)
            return WriteInfo(std::string(CliProgramName) + " v" + OwnFileVersion().Text + "\n");
        if (options.ListLayouts)
            return WriteInfo(LayoutList());
        FQuiet = options.Quiet;

        std::string usualFile = KorimboIniFileName;
        if (options.ConfigHome) {
            if (options.SettingsFile)
                return Fail("options '--settings' and '--config-home' both name the settings file: give one",
                            ExitUsage);
            const TConfigHome home = ConfigHomeSettingsFile();
            if (home.FileName.empty())
                return Fail(home.Error, ExitUsage);
            usualFile = home.FileName;
        }
        TCliSettingsLoad loaded = LoadCliSettings(options.SettingsFile, options.Profile, usualFile);
        if (loaded.UnknownProfile)
            return UnknownProfile(loaded, *options.Profile);
        if (!loaded.Ok)
            return Fail(loaded.Error, ExitUsage);
        FProfile = loaded.Profile;
        if (options.ProfileCommand && *options.ProfileCommand != TCliProfileCommand::Save)
            return RunProfileCommand(options, loaded);
        if (!loaded.Warning.empty())
            Warn(loaded.Warning);
        for (const TIniValueNote& note : loaded.ValueNotes)
            if (!OverriddenByOptions(options, note.Key))
                Warn(IniValueNoteText(note, loaded.FileName));
        // The window says the same once when it reads the file; a set given
        // on the command line makes the file's set beside the point.
        if (!loaded.PunctuationNotice.empty() && !options.PunctuationSet)
            Warn(loaded.PunctuationNotice);
        TKorimboSettings& settings = loaded.Settings;
        std::string rulesNotice;
        std::string lengthNotice;
        if (const std::string problem = ApplyOptions(options, settings, rulesNotice, lengthNotice); !problem.empty())
            return Fail(problem, ExitUsage);
        if (!rulesNotice.empty())
            Warn(rulesNotice);
        if (!lengthNotice.empty())
            Warn(lengthNotice);
        const TGenerationKind kind = SettingsKind(settings);
        if (kind == TGenerationKind::Passphrase && options.Length)
            return Fail("option '--length' counts characters, and a passphrase counts words: give '--words=" +
                            std::to_string(*options.Length) +
                            "' for a passphrase of that many words, or add '--no-passphrase' for a password of "
                            "characters",
                        ExitUsage);
        if (kind == TGenerationKind::Pattern && (options.Length || options.Strength))
            return Fail(std::string("option '") + (options.Length ? "--length" : "--strength") +
                            "' does not apply to a pattern, which gives its own length and strength",
                        ExitUsage);
        for (const std::string& warning : WarningsForOptions(options, settings))
            Warn(warning);
        if (kind == TGenerationKind::Passphrase && !ParseWordCase(settings.WordCase))
            Warn(std::string(KeyWordCase) + " in " + loaded.FileName + " is '" + settings.WordCase +
                 "', none of 'lower', 'title', 'upper' and 'random'; using lower");
        if (options.ProfileCommand)
            return SaveProfile(options, loaded);

        // Counted only where it shows or decides something: the figure
        // after the rules, or a refusal no cheap bound rules out.
        FPlan = MakeGenerationPlan(settings, options.Entropy || options.Json ? TPlanCounting::Now
                                                                             : TPlanCounting::WhenItDecides);
        // Said before a refusal too: the size the rules were judged at is the
        // one brought into range, not the one typed.
        // A format that cannot be made has no range its target was brought into.
        if (FPlan.HasCharset() && FPlan.Status != TPlanStatus::FormatRefused) {
            if (const std::string notice = TargetAdjustedNotice(FPlan, options.TargetAsTyped); !notice.empty())
                Warn(notice);
        }
        // A site's rule the format cannot meet is named before what the
        // rules did to the format.
        if (options.Rules && FPlan.Format()) {
            if (const std::string refusal =
                    FormatSiteRulesRefusal(FPlan, settings, ParsePasswordRules(*options.Rules).Rules);
                !refusal.empty())
                return Fail(refusal, ExitUsage);
        }
        if (!FPlan.Usable())
            return Fail(MessageForTerminal(PlanStatusMessage(FPlan)), ExitUsage);
        // Only a set typed on the command line can still hold these: the
        // settings file's comes without them.
        if (!options.Json && FPlan.Charset.find_first_of("\n\r") != std::string::npos)
            return Fail("the punctuation set holds a line break, and passwords are written one per line",
                        ExitUsage);
        if (std::any_of(FPlan.Charset.begin(), FPlan.Charset.end(), IsControlCharacter))
            return Fail("the punctuation set holds control characters, which nobody can see or type in a password",
                        ExitUsage);
        // Rules no password meets are refused before any random data is
        // used: the window asks whether to go on, here nobody could answer.
        if (const std::string refusal = UnattendedRefusal(FPlan); !refusal.empty()) {
            // An empty set given on the command line is the likely cause.
            const bool emptyPunctuation = options.PunctuationSet && options.PunctuationSet->empty() &&
                                          settings.UsePunctuation && FPlan.Kind == TGenerationKind::Characters;
            return Fail(MessageForTerminal(refusal) +
                            (emptyPunctuation ? " Give '--punctuation=SET' the characters to use, leave them out "
                                                "with '--no-punctuation', or drop the rule with '--rule=none'."
                                              : ""),
                        ExitUsage);
        }
        if (FPlan.Format() && !options.Json && FPlan.Syllables.Separator.find_first_of("\n\r") != std::string::npos &&
            FPlan.Kind == TGenerationKind::Syllables)
            return Fail("the syllable separator holds a line break, and passwords are written one per line",
                        ExitUsage);
        if (!options.CountAsTyped.empty())
            Warn("a count of " + options.CountAsTyped + " is more than the largest, " +
                 std::to_string(options.Count) + "; using " + std::to_string(options.Count));
        if (!FPlan.SyllableLengthNotice.empty())
            Warn(FPlan.SyllableLengthNotice);
        if (const std::string notice = RepeatsNotice(FPlan); !notice.empty())
            Warn(notice);
        if (const std::string notice = LayoutNotice(settings, FPlan); !notice.empty())
            Warn(notice);

        FWordListName = settings.WordList;
        FDiceSides = DiceSidesOf(settings.DiceSides);
        return Generate(options);
    }

private:
    std::string FWordListName; // as the settings or --wordlist name it
    std::string FProfile;      // the profile the settings come from, empty for none
    TOutputSink& FErr;
    TBatchWriter FWriter;
    TRandomSource& FRandom;
    TRollInput* FRolls;
    TCliTextEncoding FEncoding;
    std::unique_ptr<TStandardRollInput> FOwnRolls;
    int FDiceSides = DefaultDiceSides;
    /// With --dice, the rolls the random data comes from.
    std::unique_ptr<TCliDice> FDice;
    TGenerationPlan FPlan;
    std::string FPendingWarnings;
    bool FQuiet = false;
    static constexpr int MaxEdgeWarnings = 100;
    int FEdgeWarnings = 0;
    std::uint64_t FEdgeWarningsLeftOut = 0;

    // The settings file to change, refused when it is there but could not be
    // read: saving would lose what it holds.
    std::string CheckWritable(const TCliSettingsLoad& loaded)
    {
        if (!loaded.Warning.empty())
            return "cannot change " + loaded.FileName + ": it cannot be read";
        return {};
    }

    int Save(TKorimboIniFile& file)
    {
        try {
            file.UpdateFile();
        } catch (const EIniFileWriteError& error) {
            return Fail(std::string("cannot save the profiles: ") + error.what(), ExitWriteFailed);
        }
        return Finish();
    }

    // A profile's name, Latin-1 in the settings file, as the terminal shows
    // text.
    std::string Named(std::string_view name) const
    {
        return FEncoding == TCliTextEncoding::Utf8 ? Latin1ToUtf8(name) : std::string(name);
    }

    int UnknownProfile(const TCliSettingsLoad& loaded, const std::string& name)
    {
        std::vector<std::string> names;
        for (const std::string& known : loaded.ProfileNames)
            names.push_back(Named(known));
        return Fail("no profile '" + Named(name) + "' in " + loaded.FileName + ". " + ProfileNamesText(names),
                    ExitUsage);
    }

    int SaveProfile(const TCliOptions& options, const TCliSettingsLoad& loaded)
    {
        const std::string& name = options.ProfileArgument;
        if (const TProfileNameStatus status = CheckProfileName(name); status != TProfileNameStatus::Ok)
            return Fail("cannot save profile '" + EchoedText(Named(name)) + "': " + ProfileNameRule(status), ExitUsage);
        if (const std::string problem = CheckWritable(loaded); !problem.empty())
            return Fail(problem, ExitUsage);
        TKorimboIniFile file(loaded.FileName);
        const std::optional<std::string> existing = file.FindProfileName(name);
        if (existing && !options.Force)
            return Fail("profile '" + Named(*existing) + "' is already in " + loaded.FileName +
                            "; '--force' replaces it",
                        ExitUsage);
        // Stored as given, as the options dialog stores what it shows; a
        // profile that can make no password is said now, not at its first use.
        if (const TGenerationPlan plan = MakeGenerationPlan(loaded.Settings, TPlanCounting::WhenItDecides);
            !plan.Usable())
            Warn("no password can be made by profile '" + Named(existing.value_or(name)) +
                 "'. " + MessageForTerminal(PlanStatusMessage(plan)));
        file.WriteGenerationSettings(existing.value_or(name), loaded.Settings);
        return Save(file);
    }

    int RunProfileCommand(const TCliOptions& options, const TCliSettingsLoad& loaded)
    {
        const std::string& argument = options.ProfileArgument;
        switch (*options.ProfileCommand) {
        case TCliProfileCommand::List:
            for (const std::string& name : loaded.ProfileNames) {
                FWriter.Append(SameProfileName(name, loaded.ActiveProfile) ? "* " : "  ");
                FWriter.Append(Named(name));
                FWriter.Append('\n');
            }
            return Finish();
        case TCliProfileCommand::Export: {
            TKorimboIniFile file(loaded.FileName);
            TProfile profile{file.FindProfileName(argument).value_or(std::string()), DefaultSettings()};
            if (profile.Name.empty())
                return UnknownProfile(loaded, argument);
            file.ReadGenerationSettings(profile.Name, profile.Settings);
            FWriter.Append(ProfileSectionText(profile));
            return Finish();
        }
        case TCliProfileCommand::Delete: {
            if (const std::string problem = CheckWritable(loaded); !problem.empty())
                return Fail(problem, ExitUsage);
            TKorimboIniFile file(loaded.FileName);
            const std::optional<std::string> name = file.FindProfileName(argument);
            if (!name)
                return UnknownProfile(loaded, argument);
            file.DeleteProfile(*name);
            // The profile in use is gone: the plain sections apply again.
            if (SameProfileName(*name, loaded.ActiveProfile))
                file.WriteString(SectionOptions, KeyProfile, "");
            return Save(file);
        }
        case TCliProfileCommand::Import:
            return ImportProfiles(options, loaded);
        case TCliProfileCommand::Save:
            break;
        }
        return Finish();
    }

    int ImportProfiles(const TCliOptions& options, const TCliSettingsLoad& loaded)
    {
        const std::string& source = options.ProfileArgument;
        const TProfileFileRead read = ReadProfileFile(source);
        if (read.Status != TProfileFileStatus::Ok)
            return Fail("cannot import " + source + ": " + ProfileFileProblem(read.Status), ExitUsage);
        if (const std::string problem = CheckWritable(loaded); !problem.empty())
            return Fail(problem, ExitUsage);
        for (const TIniValueNote& note : read.Notes)
            Warn(IniValueNoteText(note, source));
        TKorimboIniFile file(loaded.FileName);
        for (const TProfile& profile : read.Profiles) {
            const std::optional<std::string> existing = file.FindProfileName(profile.Name);
            if (existing && !options.Force) {
                FWriter.Append("skipped '" + Named(profile.Name) + "': " + loaded.FileName + " has a profile '" +
                               Named(*existing) + "' ('--force' replaces it)\n");
                continue;
            }
            file.WriteGenerationSettings(existing.value_or(profile.Name), profile.Settings);
            FWriter.Append(std::string(existing ? "replaced '" : "added '") + Named(existing.value_or(profile.Name)) +
                           "'\n");
        }
        for (const std::string& skipped : read.Skipped)
            FWriter.Append("skipped " + EchoedText(Named(skipped)) + "\n");
        return Save(file);
    }

    // The random data of one request from the rolls.
    TGetRandomData DiceSource()
    {
        return [this](int bits, TLargeNumber& buffer) {
            std::vector<std::size_t> words;
            return FDice->Take({FDice->Sides(), 0, 0, bits / 8}, nullptr, buffer.data(), words);
        };
    }

    bool DiceWordsPassphrase(const TDiceRequest& request, TPassphrase& passphrase, const TGetRandomData& source)
    {
        TLargeNumber choices;
        LargeZero(choices);
        std::vector<std::size_t> words;
        const bool made = FDice->Take(request, FPlan.Recipe.List, choices.data(), words) &&
                          PassphraseFromRolledWords(FPlan.Recipe, words, choices.data(), passphrase, source);
        WipeBytes(choices.data(), choices.size());
        WipeBytes(words.data(), words.size() * sizeof(std::size_t));
        return made;
    }

    void NoteDiceRolls(TResultReport& report)
    {
        if (!FDice)
            return;
        report.DiceRolls = FDice->TakeRollsUsed();
        report.DiceSides = FDice->Sides();
    }

    // The end of a batch that drew no more: the rolls nothing needed are
    // worth a word, since they may mean a roll was typed twice.
    int FinishBatch()
    {
        if (FDice) {
            const std::size_t left = FDice->RollsLeftOver();
            if (left > 0)
                Warn(std::to_string(left) + (left == 1 ? " roll was" : " rolls were") + " left over and not used");
        }
        return Finish();
    }

    int GeneratePassphrases(const TCliOptions& options)
    {
        TPoolSource pool(FRandom, options.Count);
        const TGetRandomData source = FDice ? DiceSource() : pool.Source();
        const TOsRandomStatus& randomStatus = pool.Status;
        const std::optional<TDiceRequest> wordsRequest =
            FDice ? DiceWordsRequest(FPlan.Recipe, FWordListName, FDice->Sides()) : std::nullopt;
        const TCharToSpoken spoken;
        const TReportSpoken lines = options.Spoken ? TReportSpoken::With : TReportSpoken::Without;
        TPassphrase passphrase;
        for (std::uint64_t number = 1; number <= options.Count && !FWriter.Stopped(); ++number) {
            const bool made = wordsRequest ? DiceWordsPassphrase(*wordsRequest, passphrase, source)
                                           : GeneratePassphrase(FPlan.Recipe, passphrase, source);
            if (!made) {
                WipePassphrase(passphrase);
                const int status = Finish();
                if (status != ExitSuccess)
                    return status;
                if (FDice)
                    return Fail(FDice->Failure(), ExitUsage);
                return Fail(OsRandomStatusMessage(randomStatus), ExitRandomFailed);
            }
            TResultReport report = ReportPassphrase(FPlan, passphrase, spoken, lines);
            NoteDiceRolls(report);
            if (options.Json)
                AppendPassphraseJson(FWriter, options.Spoken, FPlan, report, FWordListName, passphrase, FProfile);
            else
                AppendResultBlock(FWriter, options, report, passphrase.Text);
            WipeReport(report);
            WipePassphrase(passphrase);
        }
        return FinishBatch();
    }

    int GenerateFormats(const TCliOptions& options)
    {
        TPoolSource pool(FRandom, options.Count);
        const TGetRandomData source = FDice ? DiceSource() : pool.Source();
        const TOsRandomStatus& randomStatus = pool.Status;
        const TCharToSpoken spoken;
        const TReportSpoken lines = options.Spoken ? TReportSpoken::With : TReportSpoken::Without;
        std::string password;
        for (std::uint64_t number = 1; number <= options.Count && !FWriter.Stopped(); ++number) {
            const TGenerateOutcome outcome = GenerateFormatPassword(FPlan, password, source);
            if (outcome != TGenerateOutcome::Valid) {
                WipeString(password);
                const int status = Finish();
                if (status != ExitSuccess)
                    return status;
                return FailGeneration(outcome, UnattendedAttemptBound(FPlan), randomStatus);
            }
            TResultReport report = ReportFormatPassword(FPlan, password, spoken, lines);
            NoteDiceRolls(report);
            WritePassword(options, report, password, options.Count > 1 ? number : 0);
            WipeString(password);
        }
        return FinishBatch();
    }

    int Generate(const TCliOptions& options)
    {
        if (options.Dice) {
            if (!FRolls) {
                FOwnRolls = std::make_unique<TStandardRollInput>();
                FRolls = FOwnRolls.get();
            }
            FDice = std::make_unique<TCliDice>(FDiceSides, *FRolls, FErr);
        }
        if (FPlan.Passphrase)
            return GeneratePassphrases(options);
        if (FPlan.Format())
            return GenerateFormats(options);
        TRandomPool pool(FRandom);
        pool.ExpectRequests(options.Count);
        // Dice are rolled one password at a time.
        if (const unsigned threads = BatchThreads(options.Count); threads > 1 && !FDice)
            return GenerateInBlocks(options, pool, threads);
        TCliGenerator generator = FDice ? TCliGenerator(FPlan, DiceSource()) : TCliGenerator(FPlan, pool);
        const TCharToSpoken spoken;
        const TReportSpoken lines = options.Spoken ? TReportSpoken::With : TReportSpoken::Without;
        std::string password;
        for (std::uint64_t number = 1; number <= options.Count && !FWriter.Stopped(); ++number) {
            const TGenerateOutcome outcome = generator.Next(password);
            if (outcome != TGenerateOutcome::Valid) {
                WipeString(password);
                const int status = Finish();
                if (status != ExitSuccess)
                    return status;
                return FailGeneration(outcome, generator.AttemptBound(), generator.RandomStatus());
            }
            TResultReport report = ReportPassword(FPlan, password, spoken, lines);
            NoteDiceRolls(report);
            WritePassword(options, report, password, options.Count > 1 ? number : 0);
            WipeString(password);
        }
        return FinishBatch();
    }

    // A large batch: attempts made a block at a time on several threads,
    // taken in order with the retry rule TCliGenerator follows (give up at
    // the first ten invalid attempts in a row that reach the bound).
    int GenerateInBlocks(const TCliOptions& options, TRandomPool& pool, unsigned threads)
    {
        // Plain output, one password a line, is made on the threads that
        // make the passwords; this one only copies the lines out in order.
        const bool plain = !options.Json && !options.Spoken && !options.Entropy;
        const bool latin1 = std::any_of(FPlan.Charset.begin(), FPlan.Charset.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        const TBatchAttempts::TLines lineKind = !plain ? TBatchAttempts::TLines::None
                                                : FEncoding == TCliTextEncoding::Utf8 && latin1
                                                    ? TBatchAttempts::TLines::Latin1ToUtf8
                                                    : TBatchAttempts::TLines::AsIs;
        // Two blocks: the next is made while this thread copies one out.
        // They take the stream's bytes in the order they are started, so
        // the passwords stay in the stream's order.
        TBatchAttempts first(FPlan, pool, threads, lineKind);
        TBatchAttempts second(FPlan, pool, threads, lineKind);
        TBatchAttempts* current = &first;
        TBatchAttempts* next = &second;
        const std::uint64_t bound = UnattendedAttemptBound(FPlan);
        const TCharToSpoken spoken;
        const TReportSpoken lines = options.Spoken ? TReportSpoken::With : TReportSpoken::Without;
        const double validFraction = std::max(PlanValidFraction(FPlan), LeastValidFraction);
        // Enough attempts for `passwords` more, and a few more.
        const auto attemptsFor = [validFraction, &first](double passwords) {
            const double wanted = passwords / validFraction * 1.05 + 16;
            return static_cast<std::size_t>(std::min(wanted, static_cast<double>(first.BlockCapacity())));
        };
        std::uint64_t number = 1;
        std::uint64_t invalidInARow = 0;
        while (number <= options.Count && !FWriter.Stopped()) {
            if (!current->Started())
                current->Start(attemptsFor(static_cast<double>(options.Count - number + 1)));
            // A block made ahead and not needed is never looked at, nor is
            // a failure of the source in it.
            if (!current->Finish()) {
                const int status = Finish();
                if (status != ExitSuccess)
                    return status;
                return Fail(OsRandomStatusMessage(current->RandomStatus()), ExitRandomFailed);
            }
            const TBatchAttempts& attempts = *current;
            const double left =
                static_cast<double>(options.Count - number + 1) - static_cast<double>(attempts.Size()) * validFraction;
            if (left >= 1)
                next->Start(attemptsFor(left));
            // The lines of valid attempts that lie one after the other go out
            // in one piece.
            std::string_view run;
            const auto writeRun = [this, &run] {
                FWriter.Append(run);
                run = {};
            };
            for (std::size_t i = 0; i < attempts.Size() && number <= options.Count && !FWriter.Stopped(); ++i) {
                if (!attempts.Valid(i)) {
                    ++invalidInARow;
                    if (invalidInARow % 10 == 0 && invalidInARow >= bound) {
                        writeRun();
                        const int status = Finish();
                        if (status != ExitSuccess)
                            return status;
                        return FailNoValidPassword(bound);
                    }
                    continue;
                }
                invalidInARow = 0;
                const std::string_view password = attempts.Password(i);
                if (plain) {
                    const std::string_view line = attempts.Line(i);
                    if (run.data() + run.size() != line.data()) {
                        writeRun();
                        run = line;
                    } else {
                        run = {run.data(), run.size() + line.size()};
                    }
                    if (attempts.Noticed(i))
                        WarnAboutEdges(PasswordNotices(password), number);
                    ++number;
                    continue;
                }
                TResultReport report = ReportPassword(FPlan, password, spoken, lines);
                WritePassword(options, report, password, number);
                ++number;
            }
            writeRun();
            std::swap(current, next);
        }
        return Finish();
    }

    // A batch that stops without a valid password: none within the bound,
    // the dice's own failure, or the random source's.
    int FailGeneration(TGenerateOutcome outcome, std::uint64_t bound, TOsRandomStatus randomStatus)
    {
        if (outcome == TGenerateOutcome::Invalid)
            return FailNoValidPassword(bound);
        if (FDice)
            return Fail(FDice->Failure(), ExitUsage);
        return Fail(OsRandomStatusMessage(randomStatus), ExitRandomFailed);
    }

    int FailNoValidPassword(std::uint64_t bound)
    {
        return Fail("no valid password in " + std::to_string(bound) +
                        " attempts in a row, which a working random source does not do",
                    ExitNoValidPassword);
    }

    // One password with its report, as JSON or as text, its edge warnings
    // kept for the end (number 0: a batch of one); the report is wiped.
    void WritePassword(const TCliOptions& options, TResultReport& report, std::string_view password,
                       std::uint64_t number)
    {
        if (options.Json)
            AppendPasswordJson(FWriter, options.Spoken, FPlan, report, password, FProfile);
        else
            AppendResultBlock(FWriter, options, report, password, FEncoding == TCliTextEncoding::Utf8);
        WarnAboutEdges(report.Notices, number);
        WipeReport(report);
    }

    // The window warns in a box about each password it shows; here the
    // warnings are kept until the passwords are out, so that they follow
    // them, and so that a reader who stopped early is not bothered with them.
    void WarnAboutEdges(const std::vector<std::string_view>& notices, std::uint64_t number)
    {
        if (FQuiet || notices.empty())
            return;
        if (FEdgeWarnings == MaxEdgeWarnings) {
            ++FEdgeWarningsLeftOut;
            return;
        }
        ++FEdgeWarnings;
        const std::string which = number != 0 ? "password " + std::to_string(number) + ": " : std::string();
        for (const std::string_view notice : notices)
            Warn(which + std::string(notice));
    }

    void Warn(const std::string& text)
    {
        if (!FQuiet)
            FPendingWarnings += Message(text);
    }

    void WritePendingWarnings()
    {
        // After the reader has gone, warnings about passwords it may never
        // have read are noise.
        if (FWriter.Result().Status == TWriteStatus::ReaderGone)
            FPendingWarnings.clear();
        if (!FPendingWarnings.empty())
            FErr.Write(FPendingWarnings);
        FPendingWarnings.clear();
    }

    // Writes what is left; a reader that went away early is a quiet end.
    int Finish()
    {
        FWriter.Flush();
        if (FEdgeWarningsLeftOut != 0)
            Warn("WARNING: " + std::to_string(FEdgeWarningsLeftOut) +
                 " more passwords start or end with whitespace");
        WritePendingWarnings();
        const TWriteResult result = FWriter.Result();
        if (result.Status == TWriteStatus::Failed) {
            FErr.Write(Message("cannot write the passwords: " + ErrnoText(result.Error)));
            return ExitWriteFailed;
        }
        return ExitSuccess;
    }

    int Fail(std::string_view text, int status)
    {
        WritePendingWarnings();
        FErr.Write(Message(text));
        return status;
    }

    int WriteInfo(const std::string& text)
    {
        FWriter.Append(text);
        return Finish();
    }
};

} // namespace

TCliSettingsLoad LoadCliSettings(const std::optional<std::string>& settingsFile, const std::optional<std::string>& profile,
                                 const std::string& usualFile)
{
    TCliSettingsLoad result;
    const std::string name = settingsFile ? *settingsFile : usualFile;
    if (settingsFile) {
        result.Error = CheckNamedSettingsFile(name);
        if (!result.Error.empty())
            return result;
    } else {
        const std::string problem = CheckUsualSettingsFile(name);
        if (!problem.empty())
            result.Warning = problem + "; the default settings apply";
    }
    TKorimboIniFile file(name);
    file.ReadSettings();
    if (file.ReadReport().File == TReadResult::TooLarge) {
        // Named: it grew since it was checked.
        if (settingsFile) {
            result.Error = "cannot read the settings file '" + name + "': it is " + TooLargeText();
            return result;
        }
        if (result.Warning.empty())
            result.Warning = "cannot read " + name + " (" + TooLargeText() + "); the default settings apply";
    }
    if (file.PunctuationControlCharactersLeftOut())
        result.PunctuationNotice = MsgPunctuationSetControlCharacters(name);
    result.Settings = static_cast<const TKorimboSettings&>(file);
    result.FileName = name;
    result.ValueNotes = file.ReadReport().Values;
    result.ActiveProfile = file.ActiveProfile();
    result.Profile = file.ActiveProfile();
    const TIniFile::TReadBatch batch(file);
    result.ProfileNames = file.ProfileNames();
    if (profile) {
        const std::optional<std::string> found = file.FindProfileName(*profile);
        if (!found) {
            result.Error = "no profile '" + *profile + "' in " + name + ". " + ProfileNamesText(result.ProfileNames);
            result.UnknownProfile = true;
            return result;
        }
        // The generation settings come from the profile alone: what the file
        // says of them elsewhere does not matter.
        std::erase_if(result.ValueNotes,
                      [](const TIniValueNote& note) {
                          const TSettingRow* row = FindSetting(note.Key);
                          return row != nullptr && IsGenerationSetting(*row);
                      });
        file.ReadGenerationSettings(*found, result.Settings);
        result.ValueNotes.insert(result.ValueNotes.end(), batch.Report().Values.begin(), batch.Report().Values.end());
        result.Profile = *found;
        // The file's plain set is not the one used.
        result.PunctuationNotice.clear();
    }
    result.Ok = true;
    return result;
}

TCliGenerator::TCliGenerator(const TGenerationPlan& plan, TRandomPool& pool)
    : TCliGenerator(plan, TGetRandomData())
{
    // The source is the operating system's whatever the file says: the
    // mouse needs a window.
    FGetRandomData = [this, &pool](int bits, TLargeNumber& buffer) {
        FRandomStatus = pool.Take(buffer.data(), static_cast<std::size_t>(bits / 8));
        return FRandomStatus == TOsRandomStatus::Ok;
    };
}

TCliGenerator::TCliGenerator(const TGenerationPlan& plan, TGetRandomData source)
    : FCharset(plan.Charset), FSetup(plan.Setup), FGetRandomData(std::move(source))
{
    // Nobody is asked after an invalid password, whatever the source.
    FSetup.AskAfterEveryInvalid = false;
    FAttemptBound = UnattendedAttemptBound(plan);
    FQuestions.TryAgain = [] { return false; };
    // Every ten attempts the window would ask; here the answer is Yes until
    // the bound.
    FQuestions.TryTenMore = [this] {
        FAttemptsMade += 10;
        return FAttemptsMade < FAttemptBound;
    };
}

TGenerateOutcome TCliGenerator::Next(std::string& password)
{
    password.clear();
    FAttemptsMade = 0;
    return GenerateValidPassword(FCharset, FSetup, FGetRandomData, FQuestions, password);
}

int RunCli(int argc, const char* const argv[], TOutputSink& out, TOutputSink& err, TRandomSource& random,
           TRollInput* rolls, TCliTextEncoding encoding)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return TRun(out, err, random, rolls, encoding).Run(arguments);
}
