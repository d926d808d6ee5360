#pragma once

#include "Generation.h"

#include <cstdint>
#include <vector>

// The exactly uniform draw behind every generator whose outputs are counted
// rather than written as a numeral: passphrases, syllables and patterns. An
// output is a tuple of digits, digit i below radices[i]; every tuple is
// equally likely, so the entropy of the output is log2 of the product of the
// radices whenever distinct tuples give distinct outputs.

/// The random bits one draw asks of the source for these radices: log2 of
/// their product rounded up to a whole bit, plus 16 so that a draw is set
/// aside less than once in 65,536 times, rounded up to whole bytes. 0 when
/// that exceeds MaxStrengthBits or a radix is 0.
int UniformDrawRequestBits(const std::vector<std::uint32_t>& radices);

/// Draws one tuple: a random number of UniformDrawRequestBits bits is taken
/// as a number below the product of the radices exactly when it falls below
/// the largest multiple of that product the draw can hold, otherwise it is
/// set aside and drawn anew; its mixed-radix digits, least significant
/// first, are the tuple. Returns false when the source gave no data or the
/// radices need too many bits; `digits` then holds zeros. Working copies are
/// wiped; the caller wipes `digits`.
bool DrawUniformDigits(const std::vector<std::uint32_t>& radices, std::vector<std::uint32_t>& digits,
                       const TGetRandomData& getRandomData);

/// The same with a request of `request` bits made before (a multiple of 8
/// that holds the product of the radices).
bool DrawUniformDigits(const std::vector<std::uint32_t>& radices, int request, std::vector<std::uint32_t>& digits,
                       const TGetRandomData& getRandomData);

/// Wipes a tuple of digits and empties it.
void WipeDigits(std::vector<std::uint32_t>& digits);

/// Digits that are a password in other words: wiped on every way out, also
/// when the source throws.
struct THeldDigits {
    std::vector<std::uint32_t> Values;
    THeldDigits() = default;
    THeldDigits(const THeldDigits&) = delete;
    THeldDigits& operator=(const THeldDigits&) = delete;
    ~THeldDigits() { WipeDigits(Values); }
};
