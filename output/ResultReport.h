#pragma once

#include "GenerationPlan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCharToSpoken;
struct TPassphrase;

/// What is reported of one generated password or passphrase, made once from
/// the plan and the result for the window, korimbo-cli and the printout,
/// which only format it. The spoken lines are as secret as the password and
/// are wiped with the report.
struct TResultReport {
    TResultReport() = default;
    TResultReport(const TResultReport& other) = default;
    TResultReport(TResultReport&& other) noexcept = default;
    TResultReport& operator=(const TResultReport& other) = default;
    TResultReport& operator=(TResultReport&& other) noexcept = default;
    ~TResultReport();

    /// One line by which each character, or each word and separator, is read
    /// out, in UTF-8; empty when the report was made without them.
    std::vector<std::string> SpokenLines;
    /// The entropy of the result itself: its length over the set's size, or
    /// the passphrase's words, case and digit.
    double EntropyBits = 0;
    /// The true entropy of what the generator hands out once the rules have
    /// rejected passwords; none when no password can meet the rules, and for
    /// passphrases, to which no rules apply (every one drawn is kept).
    std::optional<double> EntropyAfterRulesBits;
    /// The warnings the result calls for, in the order they are given; the
    /// window shows each in a warning box.
    std::vector<std::string_view> Notices;
    /// With dice as the source: the rolls the result was made from, retries
    /// included, and the die's sides; 0 for the other sources.
    int DiceRolls = 0;
    int DiceSides = 0;
};

/// Whether a report is made with the spoken lines: a batch that does not
/// show them does not make them.
enum class TReportSpoken { With, Without };

/// The report of `password` (Latin-1 characters of plan.Charset). An empty
/// password gives an empty report.
TResultReport ReportPassword(const TGenerationPlan& plan, std::string_view password, const TCharToSpoken& spoken,
                             TReportSpoken lines = TReportSpoken::With);

/// The report of `password` over `charset` alone, without the plan's rules:
/// no figure after the rules.
TResultReport ReportPassword(std::string_view charset, std::string_view password, const TCharToSpoken& spoken,
                             TReportSpoken lines = TReportSpoken::With);

/// The report of a passphrase of `plan`. An empty passphrase gives an empty
/// report.
TResultReport ReportPassphrase(const TGenerationPlan& plan, const TPassphrase& passphrase,
                               const TCharToSpoken& spoken, TReportSpoken lines = TReportSpoken::With);

/// "Rolls used: 50 of a six-sided die" for a result made from dice; empty
/// for the other sources.
std::string DiceRollsLine(const TResultReport& report);

/// The report of a syllable or pattern password of `plan`: a spoken line per
/// character, the format's entropy and its exact figure after the rules.
TResultReport ReportFormatPassword(const TGenerationPlan& plan, std::string_view password, const TCharToSpoken& spoken,
                                   TReportSpoken lines = TReportSpoken::With);

/// Wipes the spoken lines and forgets every figure.
void WipeReport(TResultReport& report);
