#pragma once

#include "Generation.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Patterns: a text in which each placeholder stands for one character drawn
// from its set, for PINs, hexadecimal keys and fixed layouts such as
// "uuuu-dddd-llll":
//   d digit, l lower-case letter, u upper-case letter, L letter,
//   a lower-case letter or digit, A letter or digit, s the punctuation set,
//   h and H lower and upper hexadecimal digits, x the selected sets,
//   [...] a set of its own with ranges ([a-f0-9]; [^...] every printable
//   ASCII character but those), {n} the element before it n times,
//   \ the next character literally; any other character is itself.

/// The longest pattern text, and the most characters a pattern may give.
inline constexpr std::size_t MaxPatternLength = 1246;

/// One character of the password a pattern gives, before the settings'
/// sets and exclusions are applied.
struct TPatternElement {
    /// Where the element stands in the pattern text, from 1.
    std::size_t Position = 0;
    /// The placeholder letter, '[' for a set of its own, 0 for a literal.
    char Placeholder = 0;
    /// A literal: the character; a set of its own: its characters, each once.
    std::string Chars;
};

struct TPatternParse {
    /// Empty when the text is a pattern; otherwise what is wrong and where
    /// ("unclosed [ at position 5").
    std::string Error;
    std::vector<TPatternElement> Elements;
    bool Ok() const { return Error.empty(); }
};

/// Reads a pattern text, its repeats expanded.
TPatternParse ParsePattern(std::string_view text);

/// What the settings give the placeholders.
struct TPatternSets {
    std::string Punctuation; ///< `s`
    std::string Selected;    ///< `x`: the selected sets joined, each character once
    /// Characters left out of every placeholder (look-alikes, the exclude
    /// set); literals stay as written.
    std::array<bool, 256> Excluded{};
};

/// One character of the password: the characters it is drawn from, in the
/// order of their digits, or the one literal character.
struct TPatternPosition {
    std::string Chars;
    bool Literal = false;
    std::size_t Source = 0; ///< position in the pattern text, from 1
    char Placeholder = 0;   ///< as in TPatternElement
};

/// A pattern ready to draw from.
struct TPatternRecipe {
    std::vector<TPatternPosition> Positions;
    /// The characters of the non-literal positions are put in a uniformly
    /// drawn order (PatternShuffle).
    bool Shuffle = false;
};

/// Applies the settings' sets to a parsed pattern. Empty on success;
/// otherwise the message naming the position: a placeholder whose every
/// character is left out, sets that overlap under the shuffle (the
/// distinct results could not be counted), fewer than 1 bit, or more
/// random bits than one draw holds.
std::string MakePatternRecipe(const TPatternParse& parse, const TPatternSets& sets, bool shuffle,
                              TPatternRecipe& recipe);

/// log2 of the number of distinct passwords the recipe gives, all equally
/// likely: the sum of log2 of the set sizes, and with the shuffle log2 of
/// the number of distinct orders of the sets (n! over the product of the
/// factorials of the counts of equal sets).
double PatternEntropy(const TPatternRecipe& recipe);

/// The radices of one draw: a digit per non-literal position, then with the
/// shuffle n-1, ..., 1 choices of a uniform permutation (n! orders, each
/// distinct result reached as often as every other).
std::vector<std::uint32_t> PatternRadices(const TPatternRecipe& recipe);

/// Draws one password of the pattern through the uniform draw. False when
/// the source gave no data (the password is then empty). The previous
/// password is wiped.
bool GeneratePatternPassword(const TPatternRecipe& recipe, std::string& password,
                             const TGetRandomData& getRandomData);
