#pragma once

#include "Generation.h"
#include "Validity.h"

#include <optional>
#include <string_view>

/// What the rules make of the random data one attempt draws: how often an
/// attempt is valid, and the Shannon entropy of the password handed out.
///
/// One attempt draws a value V uniformly from [0, M), M = 2^RequestBits, and
/// maps it to a password deterministically (the numeral of V in base N,
/// padded, and by length trimmed); the retry loop hands out the first valid
/// password. So the password handed out is distributed as the mapping of a
/// uniform V conditioned on validity:
///
/// - by strength the mapping is one to one, and the entropy is log2 of the
///   number of values V that give a valid password;
/// - by length a password P is reached from c(P) values. c(P) takes at most
///   three values, K + w for numerals P below one threshold T, K + e at T and
///   K above it (only the numerals longest of all run into M, and they cover
///   the numerals below T once more), so the entropy is
///   sum over those three groups of n_j c_j / C * log2(C / c_j), C = sum n_j c_j.
///
/// The numbers of valid numerals below, at and above a bound are counted
/// digit by digit over the states of the rules (characters counted per set up
/// to the minimum, the last character's kind and run for the longest run, the
/// space rule at both ends). Every sum is of positive terms, held as a double
/// with an exponent of its own, so nothing cancels and nothing overflows:
/// figures are right to far more than four decimals.
struct TRuleCount {
    /// False when no drawn value gives a valid password: the rules cannot be
    /// met, and generating would never end.
    bool Meetable = false;
    /// The share of attempts that are valid, in (0, 1]; 0 when not Meetable.
    double ValidFraction = 0;
    /// log2 of the number of drawn values that give a valid password.
    double ValidValuesLog2 = 0;
    /// The entropy in bits of the password handed out; 0 when not Meetable.
    double EntropyBits = 0;
};

/// Counts for one usable character set (2 to 255 distinct characters), the
/// figures GenerationFigures gives for it, and the rules' table.
TRuleCount CountValidPasswords(std::string_view charset, const TGenerationFigures& figures,
                               const TValidityTable& rules);

/// The same count without setting aside the states too small to matter: the
/// slow reference the tests hold CountValidPasswords against.
TRuleCount CountValidPasswordsThroughEveryState(std::string_view charset, const TGenerationFigures& figures,
                                                const TValidityTable& rules);

/// The same count with the counts held as a double and an exponent of its
/// own, as on platforms whose long double is no wider than a double; where it
/// is wider, CountValidPasswords uses it, and the tests hold both against the
/// same cases.
TRuleCount CountValidPasswordsPortably(std::string_view charset, const TGenerationFigures& figures,
                                       const TValidityTable& rules);

/// CountValidPasswords, counted once for each distinct set, figures and
/// rules and kept (the last few of them) for the program's life, so that the
/// window, the plan and the printout share one count. Safe from any thread; a
/// caller asking for a count another thread is making waits for it.
TRuleCount SharedRuleCount(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules);

/// The count SharedRuleCount has made already; nothing while it is not made.
std::optional<TRuleCount> SharedRuleCountIfKnown(std::string_view charset, const TGenerationFigures& figures,
                                                 const TValidityTable& rules);

/// True when the count takes well under a millisecond: few enough states
/// over few enough characters that it can be made where it is asked for.
bool RuleCountIsQuick(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules);

/// A lower bound on CountValidPasswords' ValidFraction, made in microseconds
/// from the chance that a password of uniform characters breaks a rule
/// (summed over the rules) and how far the drawn values stray from uniform;
/// 0 when the bound tells nothing. Enough to know, without the count, that
/// a request is neither unmeetable nor too unlikely.
double ValidFractionLowerBound(std::string_view charset, const TGenerationFigures& figures,
                               const TValidityTable& rules);
