#include "Passphrase.h"

#include "Utf8.h"

#include "BigNumber.h"
#include "Charset.h"
#include "UniformDraw.h"
#include "WipeString.h"

#include <algorithm>
#include <cctype>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::string_view MsgWordListNotPrefixFree =
    "Some words of this word list begin other words of it, so without a separator two "
    "different passphrases can read the same and the passphrase would be weaker than it seems.\n\r\n\r"
    "Please choose a separator, or a word list in which no word begins another.";

constexpr int UniformityMarginBits = 16;

// The values one word can take: each list word, and in random case the
// upper-case form of each word that has one.
std::size_t WordForms(const TWordList& list, TWordCase wordCase)
{
    return list.Words.size() + (wordCase == TWordCase::Random ? list.CasedWords.size() : 0);
}

bool UsableList(const TWordList* list)
{
    return list && !list->Words.empty() && WordForms(*list, TWordCase::Random) <= std::numeric_limits<std::uint32_t>::max();
}

// The radices of the mixed-radix digits of one draw: a word form per word,
// then the word that takes the digit and the digit.
std::vector<std::uint32_t> Radices(const TWordList& list, int words, TWordCase wordCase, bool addDigit)
{
    std::vector<std::uint32_t> radices(static_cast<std::size_t>(words),
                                       static_cast<std::uint32_t>(WordForms(list, wordCase)));
    if (addDigit) {
        radices.push_back(static_cast<std::uint32_t>(words));
        radices.push_back(10);
    }
    return radices;
}

// The request for a number of `count` values, with the margin that makes a
// draw set aside rare; 0 beyond MaxStrengthBits.
int RequestBitsFor(const TBigNumber& count)
{
    const int bits = count.CeilLog2() + UniformityMarginBits;
    const int request = (bits + 7) / 8 * 8;
    return request <= MaxStrengthBits ? request : 0;
}

} // namespace

std::string_view WordCaseName(TWordCase wordCase)
{
    switch (wordCase) {
    case TWordCase::Lower: return "lower";
    case TWordCase::Title: return "title";
    case TWordCase::Upper: return "upper";
    case TWordCase::Random: return "random";
    }
    return "lower";
}

std::optional<TWordCase> ParseWordCase(std::string_view name)
{
    for (const TWordCase wordCase : {TWordCase::Lower, TWordCase::Title, TWordCase::Upper, TWordCase::Random}) {
        if (name == WordCaseName(wordCase))
            return wordCase;
    }
    return std::nullopt;
}

TPassphraseStatus CheckPassphraseRecipe(const TPassphraseRecipe& recipe)
{
    if (!UsableList(recipe.List))
        return TPassphraseStatus::NoList;
    if (recipe.Separator.empty() && !recipe.List->PrefixFree)
        return TPassphraseStatus::NotPrefixFree;
    return TPassphraseStatus::Ok;
}

std::string SeparatorRefusal(const TWordList& list, std::string_view separator, TWordCase wordCase, bool ownList)
{
    const std::string shown = EchoedText(separator);
    if (shown != separator)
        return "The word separator '" + shown + "' holds a control character, which nobody can see in a passphrase.";
    if (!ownList || separator.empty())
        return {};
    // The words are held in lower case; in the other cases their letters may
    // be written in upper case, so a separator's letters match either way.
    std::string sought(separator);
    if (wordCase != TWordCase::Lower) {
        for (char& c : sought)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string_view word : list.Words) {
        if (word.find(sought) != std::string_view::npos)
            return "The word separator '" + shown + "' occurs in the word '" + EchoedText(word) +
                   "' of the list: two passphrases could read the same, and the entropy shown would be wrong. "
                   "Please choose another separator.";
    }
    return {};
}

std::string_view PassphraseStatusMessage(TPassphraseStatus status)
{
    switch (status) {
    case TPassphraseStatus::Ok: return {};
    case TPassphraseStatus::NoList: return "There is no word list to make a passphrase from.";
    case TPassphraseStatus::NotPrefixFree: return MsgWordListNotPrefixFree;
    }
    return {};
}

int ClampWords(int words)
{
    return std::clamp(words, MinPassphraseWords, MaxPassphraseWords);
}

double PassphraseEntropy(const TWordList& list, int words, TWordCase wordCase, bool addDigit)
{
    if (list.Words.empty() || words < 1)
        return 0;
    long double bits = static_cast<long double>(words) * std::log2(static_cast<long double>(WordForms(list, wordCase)));
    if (addDigit)
        bits += std::log2(10.0L * static_cast<long double>(words));
    return static_cast<double>(bits);
}

int FewestWordsFor(const TWordList& list, double bits, TWordCase wordCase, bool addDigit)
{
    for (int words = MinPassphraseWords; words < MaxPassphraseWords; ++words) {
        if (PassphraseEntropy(list, words, wordCase, addDigit) >= bits)
            return words;
    }
    return MaxPassphraseWords;
}

int PassphraseRequestBits(const TPassphraseRecipe& recipe)
{
    if (!UsableList(recipe.List))
        return 0;
    TBigNumber count;
    count.SetOne();
    for (const std::uint32_t radix : Radices(*recipe.List, ClampWords(recipe.Words), recipe.Case, recipe.AddDigit))
        count.MultiplyBy(radix);
    return RequestBitsFor(count);
}

void WipePassphrase(TPassphrase& passphrase)
{
    WipeString(passphrase.Text);
    passphrase.Text.clear();
    passphrase.Words.clear();
}

namespace {

// Held digits are the passphrase in other words: wiped on every way out,
// also when the source throws.
struct TDigits {
    std::vector<std::uint32_t> Values;
    ~TDigits() { WipeBytes(Values.data(), Values.size() * sizeof(std::uint32_t)); }
};

bool DrawDigits(const std::vector<std::uint32_t>& radices, int request, std::vector<std::uint32_t>& digits,
                const TGetRandomData& getRandomData)
{
    return DrawUniformDigits(radices, request, digits, getRandomData);
}

// One word of a passphrase: its place in the list and whether random case
// wrote it in upper case.
struct TChosenWord {
    std::size_t Word = 0;
    bool Upper = false;
};

// Writes the words with the recipe's separator and case, the digit after
// word `digitWord` (none when it is past the last word).
void BuildPassphrase(const TPassphraseRecipe& recipe, const std::vector<TChosenWord>& chosen,
                     std::size_t digitWord, std::uint32_t digit, TPassphrase& passphrase)
{
    const TWordList& list = *recipe.List;
    // The text is built in a buffer of its final size, so no shorter copy of
    // it is left behind in freed memory.
    std::size_t size = digitWord < chosen.size() ? 1 : 0;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        size += list.Words[chosen[i].Word].size() + (i > 0 ? recipe.Separator.size() : 0);
    passphrase.Text.reserve(size);
    passphrase.Words.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0)
            passphrase.Text += recipe.Separator;
        const std::size_t word = chosen[i].Word;
        TWordSpan span;
        span.Start = passphrase.Text.size();
        span.Length = list.Words[word].size();
        passphrase.Text += list.Words[word];
        if (recipe.Case == TWordCase::Upper || chosen[i].Upper) {
            UpperCaseFrom(passphrase.Text, span.Start, false);
            span.Case = TWordCase::Upper;
        } else if (recipe.Case == TWordCase::Title) {
            UpperCaseFrom(passphrase.Text, span.Start, true);
            span.Case = TWordCase::Title;
        }
        if (span.Case != TWordCase::Lower && passphrase.Text.compare(span.Start, span.Length, list.Words[word]) == 0)
            span.Case = TWordCase::Lower;
        if (i == digitWord) {
            passphrase.Text += static_cast<char>('0' + digit);
            span.Digit = true;
        }
        passphrase.Words.push_back(span);
    }
}

// The choices left once the words are known: random case gives every word
// that changes in upper case two forms, and the digit its word and value.
// With `allCased` every word counts as cased, for the request made before
// the words are known.
std::vector<std::uint32_t> ChoiceRadices(const TPassphraseRecipe& recipe, const std::vector<std::size_t>& words,
                                         bool allCased)
{
    std::vector<std::uint32_t> radices;
    if (recipe.Case == TWordCase::Random) {
        const std::vector<std::uint32_t>& cased = recipe.List->CasedWords;
        for (const std::size_t word : words)
            radices.push_back(allCased || std::binary_search(cased.begin(), cased.end(), word) ? 2 : 1);
    }
    if (recipe.AddDigit) {
        radices.push_back(static_cast<std::uint32_t>(words.size()));
        radices.push_back(10);
    }
    return radices;
}

} // namespace

bool GeneratePassphrase(const TPassphraseRecipe& recipe, TPassphrase& passphrase,
                        const TGetRandomData& getRandomData)
{
    WipePassphrase(passphrase);
    const int request = PassphraseRequestBits(recipe);
    if (CheckPassphraseRecipe(recipe) != TPassphraseStatus::Ok || request == 0 || !getRandomData)
        return false;
    const TWordList& list = *recipe.List;
    const int words = ClampWords(recipe.Words);
    const std::vector<std::uint32_t> radices = Radices(list, words, recipe.Case, recipe.AddDigit);
    TDigits held;
    std::vector<std::uint32_t>& digits = held.Values;
    if (!DrawDigits(radices, request, digits, getRandomData))
        return false;

    std::vector<TChosenWord> chosen(static_cast<std::size_t>(words));
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::uint32_t form = digits[i];
        chosen[i].Upper = form >= list.Words.size();
        chosen[i].Word = chosen[i].Upper ? list.CasedWords[form - list.Words.size()] : form;
    }
    const std::size_t digitWord = recipe.AddDigit ? digits[radices.size() - 2] : chosen.size();
    BuildPassphrase(recipe, chosen, digitWord, recipe.AddDigit ? digits.back() : 0, passphrase);
    WipeBytes(chosen.data(), chosen.size() * sizeof(TChosenWord));
    return true;
}

int EffDiceRollsPerWord(std::string_view wordListSetting)
{
    if (wordListSetting == WordListEffLong)
        return 5;
    if (wordListSetting == WordListEffShort)
        return 4;
    return 0;
}

int PassphraseChoiceRequestBits(const TPassphraseRecipe& recipe)
{
    if (!UsableList(recipe.List))
        return 0;
    const std::vector<std::size_t> words(static_cast<std::size_t>(ClampWords(recipe.Words)));
    const std::vector<std::uint32_t> radices = ChoiceRadices(recipe, words, true);
    if (radices.empty())
        return 0;
    TBigNumber count;
    count.SetOne();
    for (const std::uint32_t radix : radices)
        count.MultiplyBy(radix);
    return RequestBitsFor(count);
}

bool GeneratePassphraseFromWords(const TPassphraseRecipe& recipe, const std::vector<std::size_t>& words,
                                 TPassphrase& passphrase, const TGetRandomData& getRandomData)
{
    WipePassphrase(passphrase);
    if (CheckPassphraseRecipe(recipe) != TPassphraseStatus::Ok
        || words.size() != static_cast<std::size_t>(ClampWords(recipe.Words)))
        return false;
    const TWordList& list = *recipe.List;
    if (std::any_of(words.begin(), words.end(), [&](std::size_t word) { return word >= list.Words.size(); }))
        return false;
    const std::vector<std::uint32_t> radices = ChoiceRadices(recipe, words, false);
    TDigits held;
    std::vector<std::uint32_t>& digits = held.Values;
    if (!radices.empty()) {
        const int request = PassphraseChoiceRequestBits(recipe);
        if (request == 0 || !getRandomData || !DrawDigits(radices, request, digits, getRandomData))
            return false;
    }
    std::vector<TChosenWord> chosen(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        chosen[i].Word = words[i];
        chosen[i].Upper = recipe.Case == TWordCase::Random && digits[i] == 1;
    }
    const std::size_t digitWord = recipe.AddDigit ? digits[radices.size() - 2] : chosen.size();
    BuildPassphrase(recipe, chosen, digitWord, recipe.AddDigit ? digits.back() : 0, passphrase);
    WipeBytes(chosen.data(), chosen.size() * sizeof(TChosenWord));
    return true;
}
