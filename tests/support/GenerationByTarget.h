#pragma once

#include "Generation.h"

#include <string>
#include <string_view>

// Generation by a target alone, without a plan: what the tests compare the
// program's generation with, and how they make a password from chosen bytes.
// The program itself generates through a plan (GenerationPlan.h).

/// One attempt by strength: draws `bits` rounded up to whole bytes, converts,
/// and pads at the front with the set's first character until the entropy
/// reaches `bits`. Returns false when no random data was obtained. `bits` is
/// first brought into 1..MaxStrengthBits, so 8 to 8192 bits are drawn; a set
/// of fewer than 2 or more than 255 characters returns false without drawing.
/// The previous value of `password` is wiped.
bool GeneratePasswordByStrength(std::string_view charset, int bits, std::string& password,
                                const TGetRandomData& getRandomData);

/// One attempt by length: the bits that `length` characters carry, rounded
/// up; the result is cut alternately at the front and the back to `length`.
/// `length` is first brought into 1..MaxPasswordLength(charset); unusable
/// sets are refused as by GeneratePasswordByStrength.
bool GeneratePasswordByLength(std::string_view charset, int length, std::string& password,
                              const TGetRandomData& getRandomData);

/// The generate-and-check loop: attempts until a password is valid, the user
/// declines to go on, or no random data is obtained. `target` is clamped
/// with ClampTarget first. TryAgain is asked only when settings.UseRNG is
/// rngMouseMovement or settings.UseDice is set; an unset question counts as No. Working copies are
/// wiped. A set of fewer than 2 or more than 255 characters draws nothing and
/// gives NoRandomData with an empty password: the window refuses such sets
/// with its own messages before it gets here.
TGenerateOutcome GenerateValidPassword(const TKorimboSettings& settings, std::string_view charset,
                                       bool byLength, int target, const TGetRandomData& getRandomData,
                                       const TGenerationQuestions& questions, std::string& password);
