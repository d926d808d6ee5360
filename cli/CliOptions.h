#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The usage rule of the options dialog's three radio buttons.
enum class TCliRule {
    All,     ///< every selected set, the space included
    NoSpace, ///< every selected set but the space
    None,    ///< no usage rule
};

/// The commands on the profiles of the settings file.
enum class TCliProfileCommand {
    List,   ///< --list-profiles
    Save,   ///< --save-profile=NAME
    Delete, ///< --delete-profile=NAME
    Export, ///< --export-profile=NAME
    Import, ///< --import-profile=FILE
};

/// What the command line asks for. Every setting override is optional: an
/// absent one keeps the value of the settings file.
struct TCliOptions {
    std::optional<int> Length;   ///< --length; saturated at INT_MAX, clamped later
    std::optional<int> Strength; ///< --strength; saturated at INT_MAX, clamped later
    std::optional<bool> UseUppercase;
    std::optional<bool> UseLowercase;
    std::optional<bool> UseNumbers;
    std::optional<bool> UsePunctuation;
    std::optional<std::string> PunctuationSet; ///< --punctuation=SET
    std::optional<bool> UseSpace;
    std::optional<TCliRule> Rule;
    std::optional<bool> NoStartEndInSpace;
    std::optional<bool> Passphrase;        ///< --passphrase, --no-passphrase; --words implies it
    std::optional<int> Words;              ///< --words; saturated at INT_MAX, clamped later
    /// The digits of --length, --strength or --words as typed when they
    /// saturated, so that the warning names what the user typed.
    std::string TargetAsTyped;
    /// The digits of --count as typed when they are beyond its largest value,
    /// which Count then holds.
    std::string CountAsTyped;
    std::optional<std::string> WordList;   ///< --wordlist=NAME|FILE
    std::optional<std::string> Separator;  ///< --separator=S, empty allowed
    std::optional<std::string> WordCase;   ///< --case, one of the WordCase names
    std::optional<bool> AddDigit;          ///< --add-digit, --no-add-digit
    std::optional<std::string> Kind;       ///< --kind, one of the Kind names; --syllables, --pattern imply it
    std::optional<std::string> Pattern;    ///< --pattern=TEXT
    std::optional<bool> Shuffle;           ///< --shuffle
    std::optional<bool> SyllableCapital;   ///< --no-capital
    std::optional<bool> SyllableDigit;     ///< --no-digit
    bool ExcludeLookAlike = false;              ///< --exclude-similar
    std::optional<std::string> ExcludeCharacters; ///< --exclude=SET
    std::optional<std::string> SafeLayouts;     ///< --layouts=LIST
    bool ListLayouts = false;                   ///< parsing stopped at --list-layouts
    std::optional<int> MinimumUppercase;        ///< --min-upper
    std::optional<int> MinimumLowercase;        ///< --min-lower
    std::optional<int> MinimumNumbers;          ///< --min-digits
    std::optional<int> MinimumPunctuation;      ///< --min-punctuation
    std::optional<int> MaximumConsecutive;      ///< --max-consecutive; 0 for no limit
    std::optional<std::string> Rules;           ///< --rules, a site's passwordrules text
    bool Json = false;                          ///< --json
    bool Dice = false;                          ///< --dice: rolls from standard input
    std::optional<int> DiceSides;               ///< --dice=SIDES
    std::uint64_t Count = 1;
    bool Spoken = false;
    bool Entropy = false;
    bool Quiet = false;
    std::optional<std::string> SettingsFile;
    bool ConfigHome = false;                  ///< --config-home
    std::optional<std::string> Profile;       ///< --profile=NAME
    /// The one profile command given, which generates nothing.
    std::optional<TCliProfileCommand> ProfileCommand;
    std::string ProfileArgument;              ///< its NAME or FILE
    bool Force = false;                       ///< --force
    bool Help = false;    ///< parsing stopped at --help
    bool Version = false; ///< parsing stopped at --version
    /// The keys of the settings that the options given replace, so that what
    /// the settings file says of them does not matter; in the order given.
    std::vector<std::string_view> ReplacedSettings;
};

struct TCliParseResult {
    bool Ok = false;
    std::string Error; ///< one line without the program name, when not Ok
    TCliOptions Options;
};

enum class TCliArgument { None, Required, Optional };

/// An option at work: what it writes into, how the user wrote it ("-l" or
/// "--length") for messages, and what it found wrong.
struct TCliOptionUse {
    TCliOptions& Options;
    std::string_view Shown;
    std::string Error; ///< set when the action returns false
    bool Stopped = false; ///< parsing ends here (--help, --version)
};

/// One option of korimbo-cli, declared once: the parser, --help and, through
/// --help, the checks of the manual page and the completions follow it.
struct TCliOption {
    std::string_view Long; ///< without the dashes
    char Short;            ///< 0 when there is none
    TCliArgument Argument;
    std::string_view Value; ///< the argument's name in --help: "N", "SET"
    /// Its lines in --help, apart by '\n'; empty for an option that is
    /// listed beside the one after it and described there.
    std::string_view Help;
    /// The keys of the settings it replaces, apart by spaces.
    std::string_view Replaces;
    /// Takes the option and its argument (none when it takes none, or an
    /// optional one was not given) into Options; false with Error set when
    /// the argument is refused.
    bool (*Apply)(TCliOptionUse& use, std::optional<std::string_view> value);
};

/// Every option, in the order --help lists them.
std::span<const TCliOption> CliOptionsTable();

/// The list of options in --help: for each, its names and its lines.
std::string CliOptionsHelp();

/// Parses the arguments after the program name, GNU style: long options may
/// be abbreviated to any unambiguous prefix and take their argument after
/// "=" or as the next word (an optional argument only after "="); short
/// options may be bundled and take the rest of the word or the next word;
/// "--" ends the options. --help and --version end parsing where they stand.
/// The program takes no operands.
TCliParseResult ParseCliOptions(const std::vector<std::string>& arguments);
