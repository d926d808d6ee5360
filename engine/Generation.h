#pragma once

#include "KorimboSettings.h"
#include "LargeDivision.h"
#include "RadixConversion.h"
#include "Validity.h"

#include <functional>
#include <string>
#include <string_view>

/// Fills bytes 0 to bits/8 - 1 of a number with random data and returns
/// true (only the bytes up to the next multiple of 8 above them are zeroed
/// before, and nothing beyond them may be read or written); false when no data was obtained (the source has already told
/// the user why, or the user cancelled). `bits` is a multiple of 8 from 8 to
/// MaxStrengthBits.
using TGetRandomData = std::function<bool(int bits, TLargeNumber& buffer)>;

// Question texts of the retry rule. Line breaks are LF CR.
extern const std::string_view MsgPasswordNotValidTryAgain;
extern const std::string_view MsgTenAttemptsTryAgain;

/// The questions of the retry rule; each returns true for Yes.
struct TGenerationQuestions {
    /// Mouse source only, after every invalid password.
    std::function<bool()> TryAgain;
    /// After ten invalid passwords in a row: Yes grants ten more attempts.
    std::function<bool()> TryTenMore;
    /// Told of each invalid attempt before any question about it, so that
    /// the next round can say which rule it broke; the attempt is wiped
    /// afterwards and must not be kept.
    std::function<void(std::string_view attempt)> Rejected = nullptr;
};

enum class TGenerateOutcome {
    Valid,        ///< the password meets the rules
    Invalid,      ///< the user declined to go on; the last invalid password is kept
    NoRandomData, ///< the source gave nothing; the password is empty
};

/// What every attempt at one target over one character set shares, worked
/// out once instead of per attempt.
struct TGenerationFigures {
    double BitsPerChar = 0; ///< BitsPerChar of the set
    int Bits = 0;           ///< the entropy the padded numeral must reach
    int RequestBits = 0;    ///< Bits rounded up to whole bytes: what is drawn
    std::size_t MinLength = 0; ///< the shortest length that reaches Bits
    std::size_t Length = 0; ///< by length the length cut to; 0 by strength
};

/// The figures of one attempt by strength (byLength false: `bits` drawn in
/// whole bytes, the numeral padded at the front with the set's first
/// character until its entropy reaches them) or by length (the bits that
/// many characters carry, the numeral cut alternately at the front and the
/// back), `target` first brought into range with ClampTarget. Only for a
/// usable set (2 to 255 characters).
TGenerationFigures GenerationFigures(std::string_view charset, bool byLength, int target);

/// One attempt with figures worked out before; false when no random data was
/// obtained. The set must be the one the figures were made for. The previous
/// value of `password` is wiped.
bool GeneratePassword(std::string_view charset, const TGenerationFigures& figures, std::string& password,
                      const TGetRandomData& getRandomData);

/// Brings a requested strength into 1..MaxStrengthBits, or a requested length
/// into 1..MaxPasswordLength(charset) (1 for a set of fewer than 2 characters).
int ClampTarget(std::string_view charset, bool byLength, int value);

/// What the generate-and-check loop needs before its first attempt, kept by
/// a generation plan so that a batch makes it once.
struct TGenerationSetup {
    TGenerationFigures Figures;
    TValidityTable Validity;
    bool AskAfterEveryInvalid = false; ///< the mouse source's TryAgain question
};

/// The setup for one target over a usable set (2 to 255 characters) under
/// the settings' rules and random source.
TGenerationSetup PrepareGeneration(const TKorimboSettings& settings, std::string_view charset, bool byLength,
                                   int target);

/// The generate-and-check loop: attempts until a password is valid, the user
/// declines to go on, or no random data is obtained. TryAgain is asked only
/// when setup.AskAfterEveryInvalid is set, Rejected told of every invalid
/// attempt; an unset question counts as No. Working copies are wiped. An
/// unusable set draws nothing and gives NoRandomData.
TGenerateOutcome GenerateValidPassword(std::string_view charset, const TGenerationSetup& setup,
                                       const TGetRandomData& getRandomData, const TGenerationQuestions& questions,
                                       std::string& password);
