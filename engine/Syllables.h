#pragma once

#include "Generation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pronounceable passwords: syllables consonant-vowel and consonant-vowel-
// consonant, in groups joined by a separator ("bakit-domu"), one letter in
// upper case and one digit at a group boundary. Every choice is a digit of
// the uniform draw, so the entropy is log2 of the number of passwords.

/// The letters a syllable begins with, its vowels and its final consonants,
/// and the digits: no look-alikes (no l, no 0 or 1, so that I and O read
/// plainly), and no letter that reads two ways aloud (c, q, x, y) or sounds
/// like another (v like b, w like u in some languages: v is left out).
inline constexpr std::string_view SyllableOnsets = "bdfghjkmnprstwz";
inline constexpr std::string_view SyllableVowels = "aeiou";
inline constexpr std::string_view SyllableCodas = "bdfgkmnprst";
inline constexpr std::string_view SyllableDigits = "23456789";

inline constexpr int MinSyllables = 1;
inline constexpr int MaxSyllables = 300;
inline constexpr int DefaultSyllableGroup = 2;

/// Everything a syllable password is made from.
struct TSyllableRecipe {
    int Syllables = 8;
    int Group = DefaultSyllableGroup;
    std::string Separator = "-";
    bool Capital = true;
    bool Digit = true;
    /// The letter sets and digits, without the excluded characters (with
    /// Capital, also the letters whose capital is excluded).
    std::string Onsets{SyllableOnsets};
    std::string Vowels{SyllableVowels};
    std::string Codas{SyllableCodas};
    std::string Digits{SyllableDigits};
};

/// Fills the recipe's sets, leaving out the excluded characters. Empty on
/// success; otherwise the message: a separator with a letter, a digit or a
/// control character (the parts could not be told apart again), or a set
/// left empty by the exclusions.
std::string MakeSyllableSets(const std::array<bool, 256>& excluded, TSyllableRecipe& recipe);

/// The number of groups of the recipe's syllables.
int SyllableGroups(const TSyllableRecipe& recipe);

/// The radices of one draw. With Capital the first digit picks the syllable
/// that holds the capital together with that syllable's letters and which
/// of them is the capital (CV: 2 places, CVC: 3), the others each a whole
/// syllable; then with Digit the boundary (before the first group, after
/// each group) and the digit.
std::vector<std::uint32_t> SyllableRadices(const TSyllableRecipe& recipe);

/// log2 of the number of passwords, all distinct and equally likely; 0 for
/// a recipe left without a consonant, a vowel or the digit it asks for.
double SyllableEntropy(const TSyllableRecipe& recipe);

/// The fewest syllables (at most MaxSyllables) whose entropy reaches `bits`.
int FewestSyllablesFor(TSyllableRecipe recipe, double bits);

/// The shortest and the longest password of the recipe, in characters.
std::size_t ShortestSyllablePassword(const TSyllableRecipe& recipe);
std::size_t LongestSyllablePassword(const TSyllableRecipe& recipe);

/// The fewest syllables whose shortest password has at least `length`
/// characters (at most MaxSyllables).
int SyllablesForLength(TSyllableRecipe recipe, int length);

/// Draws one syllable password. False when the source gave no data (the
/// password is then empty); the previous password is wiped.
bool GenerateSyllablePassword(const TSyllableRecipe& recipe, std::string& password,
                              const TGetRandomData& getRandomData);
