/*
 * Gathers the spoken lines, entropy figures and notices of one result into a report. Plain
 * passwords, with or without a usable plan, end in one helper that works from the length and the
 * bits per character, and the plan's overload then adds the figure after the rules. Format
 * passwords borrow the same path and replace its entropy, while passphrases take theirs from the
 * plan.
 */
#include "ResultReport.h"

#include "CharToSpoken.h"
#include "Charset.h"
#include "Dice.h"
#include "PassphraseSpoken.h"
#include "WipeString.h"

TResultReport::~TResultReport()
{
    for (std::string& line : SpokenLines)
        WipeString(line);
}

void WipeReport(TResultReport& report)
{
    // The texts are overwritten before the assignment below, which would otherwise free their
    // memory with the characters still in it.
    for (std::string& line : report.SpokenLines)
        WipeString(line);
    report = TResultReport();
}

namespace {

TResultReport ReportOverSet(double bitsPerChar, std::string_view password, const TCharToSpoken& spoken,
                            TReportSpoken lines)
{
    TResultReport report;
    if (password.empty())
        return report;
    if (lines == TReportSpoken::With) {
        // Room for all the lines at once: a vector that grows moves its strings and frees the old
        // block, where short texts could be left unwiped.
        report.SpokenLines.reserve(password.size());
        for (const char c : password)
            report.SpokenLines.push_back(spoken.TranslateChar(c));
    }
    // Each character counts in full: 12 characters at 6 bits each give 72 bits.
    report.EntropyBits = static_cast<double>(password.size()) * bitsPerChar;
    report.Notices = PasswordNotices(password);
    return report;
}

} // namespace

TResultReport ReportPassword(std::string_view charset, std::string_view password, const TCharToSpoken& spoken,
                             TReportSpoken lines)
{
    return ReportOverSet(BitsPerChar(charset), password, spoken, lines);
}

TResultReport ReportPassword(const TGenerationPlan& plan, std::string_view password, const TCharToSpoken& spoken,
                             TReportSpoken lines)
{
    // The set's bits per character as the plan worked them out once, not
    // again for each password of a batch.
    TResultReport report = plan.Usable() ? ReportOverSet(plan.Setup.Figures.BitsPerChar, password, spoken, lines)
                                         : ReportPassword(plan.Charset, password, spoken, lines);
    // Without this return an empty password would still be given the plan's figure after the
    // rules.
    if (password.empty())
        return report;
    // A count still being made off the window's thread follows later.
    if (const std::optional<TRuleCount> count = PlanRuleCountIfKnown(plan); count && count->Meetable)
        report.EntropyAfterRulesBits = count->EntropyBits;
    return report;
}

TResultReport ReportPassphrase(const TGenerationPlan& plan, const TPassphrase& passphrase,
                               const TCharToSpoken& spoken, TReportSpoken lines)
{
    TResultReport report;
    if (passphrase.Text.empty())
        return report;
    if (lines == TReportSpoken::With)
        report.SpokenLines = PassphraseSpokenLines(passphrase, plan.Recipe.Separator, spoken);
    report.EntropyBits = PlanPassphraseEntropy(plan);
    return report;
}

std::string DiceRollsLine(const TResultReport& report)
{
    // The functions here that make a report leave DiceRolls at 0, so this line stays empty until
    // the caller fills in both dice fields.
    if (report.DiceRolls <= 0)
        return {};
    return "Rolls used: " + std::to_string(report.DiceRolls) + " of " + DieName(report.DiceSides);
}

TResultReport ReportFormatPassword(const TGenerationPlan& plan, std::string_view password, const TCharToSpoken& spoken,
                                   TReportSpoken lines)
{
    // The empty set serves only to get the spoken lines and notices; the entropy worked out from
    // it is replaced below.
    TResultReport report = ReportPassword(std::string_view(), password, spoken, lines);
    if (password.empty())
        return report;
    report.EntropyBits = plan.FormatEntropyBits;
    if (plan.Count.Meetable)
        report.EntropyAfterRulesBits = plan.Count.EntropyBits;
    return report;
}
