#pragma once

#include "Generation.h"
#include "WordList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int MinPassphraseWords = 1;
inline constexpr int MaxPassphraseWords = 100;
inline constexpr int DefaultPassphraseWords = 6;

/// How the words of a passphrase are written.
enum class TWordCase {
    Lower,  ///< "correct"
    Title,  ///< "Correct"
    Upper,  ///< "CORRECT"
    Random, ///< each word at random in lower or in upper case
};

/// The names the settings file and korimbo-cli's --case use: "lower",
/// "title", "upper", "random".
std::string_view WordCaseName(TWordCase wordCase);
std::optional<TWordCase> ParseWordCase(std::string_view name);

/// Everything a passphrase is made from.
struct TPassphraseRecipe {
    const TWordList* List = nullptr;
    int Words = DefaultPassphraseWords;
    std::string Separator = " ";
    TWordCase Case = TWordCase::Lower;
    /// One random digit after one random word.
    bool AddDigit = false;
};

enum class TPassphraseStatus {
    Ok,
    NoList,            ///< the recipe names no list, or an empty one
    NotPrefixFree,     ///< no separator, and a word begins another one
};

/// Whether the recipe can make passphrases whose entropy is what it says:
/// words run together without a separator must be told apart again.
TPassphraseStatus CheckPassphraseRecipe(const TPassphraseRecipe& recipe);

/// Why a word separator cannot be used, empty when it can: a control
/// character in it (nobody could see it in the passphrase), or, for a list
/// of the user's own (`ownList`), a word that holds it, so that two draws
/// could read as the same passphrase while the entropy counts them apart.
/// The built-in lists are known and left to their users: only "-" occurs in
/// their words (drop-down, felt-tip, t-shirt, yo-yo) besides letters. The
/// message names the separator with control characters shown as \xNN.
std::string SeparatorRefusal(const TWordList& list, std::string_view separator, TWordCase wordCase, bool ownList);

/// The message for a refused recipe; empty for Ok.
std::string_view PassphraseStatusMessage(TPassphraseStatus status);

/// Brings a number of words into MinPassphraseWords..MaxPassphraseWords.
int ClampWords(int words);

/// log2 of the number of different passphrases the recipe draws from, all
/// equally likely: words x log2(list size), one more bit for each word with
/// a case in random case, and log2(10 x words) for the digit. Computed in
/// extended precision and rounded to double. 0 without a list.
double PassphraseEntropy(const TWordList& list, int words, TWordCase wordCase, bool addDigit);

/// The fewest words (at most MaxPassphraseWords) whose entropy reaches
/// `bits`; MaxPassphraseWords when even they fall short.
int FewestWordsFor(const TWordList& list, double bits, TWordCase wordCase, bool addDigit);

/// The random bits one draw asks of the source for the recipe: those the
/// passphrase carries, rounded up to a whole bit, plus 16 so that a draw is
/// set aside less than once in 65,536 times (see GeneratePassphrase), rounded
/// up to whole bytes. 0 when the recipe has no list, or would need more than
/// MaxStrengthBits.
int PassphraseRequestBits(const TPassphraseRecipe& recipe);

/// Where a word stands in the passphrase text, in bytes; `Digit` when the
/// digit follows it (it is the byte after the word). `Case` is how the word
/// was written: Lower, Title or Upper (random case writes each word in one
/// of Lower and Upper), Lower also when the case changed none of its letters.
struct TWordSpan {
    std::size_t Start = 0;
    std::size_t Length = 0;
    bool Digit = false;
    TWordCase Case = TWordCase::Lower;
};

struct TPassphrase {
    std::string Text; ///< UTF-8
    std::vector<TWordSpan> Words;
};

/// Wipes the text and forgets the spans.
void WipePassphrase(TPassphrase& passphrase);

/// Draws one passphrase of recipe.Words words (clamped by ClampWords). The
/// random number drawn is taken as a number below the count of different
/// passphrases exactly when it falls below the largest multiple of that
/// count the draw can hold; otherwise it is set aside and drawn anew, so
/// every passphrase is equally likely. Each word, its case and the digit are
/// then the digits of that number in mixed radix. Returns false when the
/// source gave no data or the recipe is refused (CheckPassphraseRecipe, or a
/// request above MaxStrengthBits); the passphrase is then empty. Working
/// copies are wiped.
bool GeneratePassphrase(const TPassphraseRecipe& recipe, TPassphrase& passphrase,
                        const TGetRandomData& getRandomData);

/// The rolls of a six-sided die that find one word by its dice number in a
/// built-in list, which is in dice order (11111 is its first word): 5 for
/// "eff-long", 4 for "eff-short"; 0 for any other WordList setting.
int EffDiceRollsPerWord(std::string_view wordListSetting);

/// The random bits GeneratePassphraseFromWords asks for the choices left
/// once the words are known (each word's case in random case, the digit and
/// its place), with the margin of PassphraseRequestBits, counting every word
/// as one that changes in upper case so that the request is known before the
/// words; 0 when nothing is left to choose.
int PassphraseChoiceRequestBits(const TPassphraseRecipe& recipe);

/// A passphrase of the given words (places in recipe.List, as many as
/// ClampWords(recipe.Words)), written as the recipe says; its random choices
/// are drawn as GeneratePassphrase draws, exactly uniform, from requests of
/// PassphraseChoiceRequestBits. False when a word is out of the list, the
/// recipe is refused or the source gave no data; the passphrase is then
/// empty.
bool GeneratePassphraseFromWords(const TPassphraseRecipe& recipe, const std::vector<std::size_t>& words,
                                 TPassphrase& passphrase, const TGetRandomData& getRandomData);
