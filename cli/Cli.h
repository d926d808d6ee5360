#pragma once

#include "CliDice.h"
#include "CliOutput.h"
#include "CliRandom.h"
#include "Generation.h"
#include "GenerationPlan.h"
#include "IniFile.h"
#include "IniFileConsts.h"
#include "KorimboSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses; the help text and the manual page list them.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitWriteFailed = 1;
inline constexpr int ExitUsage = 2; // bad options, settings file or character set
inline constexpr int ExitNoValidPassword = 3;
inline constexpr int ExitRandomFailed = 4;

inline constexpr std::string_view CliProgramName = "korimbo-cli";

/// The settings a run uses, or why there are none.
struct TCliSettingsLoad {
    bool Ok = false;
    std::string Error;   ///< when not Ok
    std::string Warning; ///< when Ok but the usual file could not be read
    std::string FileName;                ///< the file read, as given
    std::vector<TIniValueNote> ValueNotes; ///< values read as their defaults
    /// When the file's punctuation set held control characters, which the
    /// settings then hold without: the warning for the user.
    std::string PunctuationNotice;
    TKorimboSettings Settings;
    std::string ActiveProfile;              ///< the one the file names in use, empty for none
    std::string Profile;                    ///< the one Settings come from, empty for none
    std::vector<std::string> ProfileNames;  ///< the file's profiles, in its order
    bool UnknownProfile = false;            ///< the profile asked for is not in the file
};

/// Reads the settings as the window program does: ./Korimbo.ini, with the
/// defaults when it is missing or cannot be read (then with a warning; a file
/// of more than 1 MiB counts as unreadable). A file named on the command line
/// must be a readable settings file: a missing, unreadable, too large or
/// binary one is an error, since the user asked for it. Either way the values
/// that could not be read, and so gave their defaults, are noted. With
/// `profile` the generation settings are that profile's (a name the file
/// does not hold is an error that lists those it does); without, those of
/// the profile the file names in use, if any.
/// `usualFile` replaces ./Korimbo.ini (--config-home).
TCliSettingsLoad LoadCliSettings(const std::optional<std::string>& settingsFile,
                                 const std::optional<std::string>& profile = std::nullopt,
                                 const std::string& usualFile = KorimboIniFileName);

/// Generation as the window program does it with the operating system's
/// source: the same rules, the same use of the random bytes, the retry rule
/// with every question answered No (the question after each invalid password
/// belongs to the mouse source and is never asked).
class TCliGenerator {
public:
    /// Generates by `plan`, which must be usable and outlive the generator.
    TCliGenerator(const TGenerationPlan& plan, TRandomPool& pool);
    /// The same with another source of random data: the rolls of dice.
    TCliGenerator(const TGenerationPlan& plan, TGetRandomData source);
    TCliGenerator(const TCliGenerator&) = delete;
    TCliGenerator& operator=(const TCliGenerator&) = delete;

    /// One password into `password`. Invalid: AttemptBound() invalid
    /// passwords in a row (the last one is left in `password` for the caller
    /// to wipe).
    /// NoRandomData: the source failed; RandomStatus() says how.
    TGenerateOutcome Next(std::string& password);
    TOsRandomStatus RandomStatus() const { return FRandomStatus; }
    /// Invalid attempts in a row after which Next gives up: so many that a
    /// working source fails with a chance below 2^-64 (at least 100).
    std::uint64_t AttemptBound() const { return FAttemptBound; }

private:
    // Worked out once for the whole batch, by the plan.
    std::string_view FCharset;
    TGenerationSetup FSetup;
    TGetRandomData FGetRandomData;
    TGenerationQuestions FQuestions;
    TOsRandomStatus FRandomStatus = TOsRandomStatus::Ok;
    std::uint64_t FAttemptBound = 100;
    std::uint64_t FAttemptsMade = 0;
};

/// The whole program: parses the arguments (argv[0] is the program name),
/// writes passwords to `out` and messages to `err`, draws every random byte
/// from `random` (or with --dice from the rolls of `rolls`), and returns the
/// exit status.
/// How the terminal's text is written: the program's own single bytes
/// (Latin-1), or UTF-8 when the locale says so; then the character-set
/// options are decoded from UTF-8, and passwords written in it.
enum class TCliTextEncoding { Latin1, Utf8 };

int RunCli(int argc, const char* const argv[], TOutputSink& out, TOutputSink& err, TRandomSource& random,
           TRollInput* rolls = nullptr, TCliTextEncoding encoding = TCliTextEncoding::Latin1);
