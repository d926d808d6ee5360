#include "Passphrase.h"

#include "Charset.h"
#include "WipeString.h"

#include <algorithm>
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

// An unsigned number of any size, 32 bits a limb, least significant first:
// the passphrase's draw is a number of up to MaxStrengthBits bits divided by
// word-list sizes that do not fit a byte.
class TBigNumber {
public:
    TBigNumber() = default;
    TBigNumber(const TBigNumber&) = delete;
    TBigNumber& operator=(const TBigNumber&) = delete;
    ~TBigNumber() { WipeBytes(FLimbs.data(), FLimbs.size() * sizeof(std::uint32_t)); }

    static void FromBytes(const std::uint8_t* bytes, std::size_t count, TBigNumber& number)
    {
        number.FLimbs.assign((count + 3) / 4, 0);
        for (std::size_t i = 0; i < count; ++i)
            number.FLimbs[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
        number.Trim();
    }

    static void PowerOfTwo(int exponent, TBigNumber& number)
    {
        const auto e = static_cast<std::size_t>(exponent);
        number.FLimbs.assign(e / 32 + 1, 0);
        number.FLimbs.back() = std::uint32_t(1) << (e % 32);
    }

    void SetOne() { FLimbs.assign(1, 1); }

    /// The number becomes its quotient by `divisor`; the remainder is returned.
    std::uint32_t DivideBy(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = FLimbs.size(); i-- > 0;) {
            const std::uint64_t current = remainder << 32 | FLimbs[i];
            FLimbs[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void MultiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : FLimbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    /// log2 rounded up: the bits a draw needs to take this many values.
    int CeilLog2() const
    {
        if (FLimbs.empty())
            return 0;
        const std::uint32_t top = FLimbs.back();
        int bits = static_cast<int>(32 * (FLimbs.size() - 1)) + std::bit_width(top);
        const bool powerOfTwo = std::has_single_bit(top)
            && std::all_of(FLimbs.begin(), FLimbs.end() - 1, [](std::uint32_t limb) { return limb == 0; });
        return powerOfTwo ? bits - 1 : bits;
    }

    bool IsLessThan(const TBigNumber& other) const
    {
        if (FLimbs.size() != other.FLimbs.size())
            return FLimbs.size() < other.FLimbs.size();
        return std::lexicographical_compare(FLimbs.rbegin(), FLimbs.rend(), other.FLimbs.rbegin(), other.FLimbs.rend());
    }

private:
    void Trim()
    {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint32_t> FLimbs;
};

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
    const int bits = count.CeilLog2() + UniformityMarginBits;
    const int request = (bits + 7) / 8 * 8;
    return request <= MaxStrengthBits ? request : 0;
}

void WipePassphrase(TPassphrase& passphrase)
{
    WipeString(passphrase.Text);
    passphrase.Text.clear();
    passphrase.Words.clear();
}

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

    // A draw below limit x count, the largest multiple of the count of
    // passphrases that a draw of `request` bits can hold, is uniform modulo
    // that count. The comparison is done on the quotients, which the mixed-
    // radix split leaves anyway: x < limit x count exactly when x / count < limit.
    TBigNumber limit;
    TBigNumber::PowerOfTwo(request, limit);
    for (const std::uint32_t radix : radices)
        limit.DivideBy(radix);

    // The digits are the passphrase in other words: wiped on every way out,
    // also when the source throws.
    struct TDigits {
        std::vector<std::uint32_t> Values;
        ~TDigits() { WipeBytes(Values.data(), Values.size() * sizeof(std::uint32_t)); }
    } held{std::vector<std::uint32_t>(radices.size())};
    std::vector<std::uint32_t>& digits = held.Values;
    for (;;) {
        TLargeNumber number;
        LargeZero(number);
        const bool ok = getRandomData(request, number);
        TBigNumber draw;
        TBigNumber::FromBytes(number.data(), static_cast<std::size_t>(request / 8), draw);
        WipeBytes(number.data(), number.size());
        if (!ok)
            return false;
        for (std::size_t i = 0; i < radices.size(); ++i)
            digits[i] = draw.DivideBy(radices[i]);
        if (draw.IsLessThan(limit))
            break;
    }

    const std::size_t digitWord = recipe.AddDigit ? digits[radices.size() - 2] : radices.size();
    // The text is built in a buffer of its final size, so no shorter copy of
    // it is left behind in freed memory.
    std::size_t size = recipe.AddDigit ? 1 : 0;
    for (int i = 0; i < words; ++i) {
        const std::uint32_t form = digits[static_cast<std::size_t>(i)];
        const std::size_t word = form < list.Words.size() ? form : list.CasedWords[form - list.Words.size()];
        size += list.Words[word].size() + (i > 0 ? recipe.Separator.size() : 0);
    }
    passphrase.Text.reserve(size);
    passphrase.Words.reserve(static_cast<std::size_t>(words));
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            passphrase.Text += recipe.Separator;
        const std::uint32_t form = digits[static_cast<std::size_t>(i)];
        const bool upperForm = form >= list.Words.size();
        const std::size_t word = upperForm ? list.CasedWords[form - list.Words.size()] : form;
        TWordSpan span;
        span.Start = passphrase.Text.size();
        span.Length = list.Words[word].size();
        passphrase.Text += list.Words[word];
        if (recipe.Case == TWordCase::Upper || upperForm) {
            UpperCaseFrom(passphrase.Text, span.Start, false);
            span.Case = TWordCase::Upper;
        } else if (recipe.Case == TWordCase::Title) {
            UpperCaseFrom(passphrase.Text, span.Start, true);
            span.Case = TWordCase::Title;
        }
        if (span.Case != TWordCase::Lower && passphrase.Text.compare(span.Start, span.Length, list.Words[word]) == 0)
            span.Case = TWordCase::Lower;
        if (static_cast<std::size_t>(i) == digitWord) {
            passphrase.Text += static_cast<char>('0' + digits.back());
            span.Digit = true;
        }
        passphrase.Words.push_back(span);
    }
    return true;
}
