#include "Passphrase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

namespace {

const TWordList& EffLong()
{
    return *BuiltInWordList(WordListEffLong);
}

// A list of the words "w0" to "w<count - 1>" made without the parser, so a
// test can use a size the parser would refuse.
TWordList SmallList(std::size_t count)
{
    TWordList list;
    for (std::size_t i = 0; i < count; ++i) {
        list.CasedWords.push_back(i);
        list.Words.push_back("w" + std::to_string(i));
    }
    return list;
}

// A source that writes a given number (little-endian bytes, the rest zero)
// into each draw, one number per call, and records the requests.
struct TFixedDraws {
    std::vector<std::vector<std::uint8_t>> draws;
    std::vector<int> requests;

    TGetRandomData Get()
    {
        return [this](int bits, TLargeNumber& buffer) {
            const std::size_t call = requests.size();
            requests.push_back(bits);
            if (call >= draws.size())
                return false;
            for (std::size_t i = 0; i < draws[call].size() && i < static_cast<std::size_t>(bits / 8); ++i)
                buffer[i] = draws[call][i];
            return true;
        };
    }
};

std::vector<std::uint8_t> LittleEndian(std::uint64_t value, std::size_t bytes = 8)
{
    std::vector<std::uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes && i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

TPassphraseRecipe Recipe(const TWordList& list, int words, std::string separator = " ",
                         TWordCase wordCase = TWordCase::Lower, bool addDigit = false)
{
    TPassphraseRecipe recipe;
    recipe.List = &list;
    recipe.Words = words;
    recipe.Separator = std::move(separator);
    recipe.Case = wordCase;
    recipe.AddDigit = addDigit;
    return recipe;
}

} // namespace

TEST(PassphraseEntropy, CountsWordsCaseAndDigitExactly)
{
    const TWordList& effLong = EffLong();
    const TWordList& effShort = *BuiltInWordList(WordListEffShort);
    const TWordList partlyCased = [] {
        TWordList list = SmallList(1024);
        list.CasedWords.resize(512);
        return list;
    }();
    struct Case {
        const TWordList* list;
        int words;
        TWordCase wordCase;
        bool digit;
        double expected;
    };
    const Case cases[] = {
        {&effLong, 1, TWordCase::Lower, false, 12.924812503605781},
        {&effLong, 6, TWordCase::Lower, false, 77.548875021634686},
        {&effLong, 6, TWordCase::Title, false, 77.548875021634686},
        {&effLong, 6, TWordCase::Upper, false, 77.548875021634686},
        // Random case: each word lower or upper, one bit more a word.
        {&effLong, 6, TWordCase::Random, false, 83.548875021634686},
        // The digit: one of ten after one of six words.
        {&effLong, 6, TWordCase::Lower, true, 77.548875021634686 + std::log2(60.0)},
        {&effShort, 6, TWordCase::Lower, false, 62.039100017307746},
        {&partlyCased, 3, TWordCase::Random, false, 3 * std::log2(1536.0)},
        {&partlyCased, 8, TWordCase::Lower, false, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.words) + " words, " + std::string(WordCaseName(c.wordCase)) + (c.digit ? ", digit" : ""));
        EXPECT_DOUBLE_EQ(PassphraseEntropy(*c.list, c.words, c.wordCase, c.digit), c.expected);
    }
    EXPECT_EQ(PassphraseEntropy(TWordList{}, 6, TWordCase::Lower, false), 0);
}

TEST(FewestWordsFor, ReachesTheTargetWithTheFewestWords)
{
    const TWordList& effLong = EffLong();
    const TWordList powerOfTwo = SmallList(1024);
    struct Case {
        const TWordList* list;
        double bits;
        TWordCase wordCase;
        bool digit;
        int expected;
    };
    const Case cases[] = {
        {&effLong, 77, TWordCase::Lower, false, 6},
        {&effLong, 77.6, TWordCase::Lower, false, 7},
        {&effLong, 128, TWordCase::Lower, false, 10},
        {&effLong, 1, TWordCase::Lower, false, 1},
        {&effLong, 77, TWordCase::Random, false, 6},
        {&effLong, 69, TWordCase::Random, false, 5},
        // Five words and a digit: 64.62 + 5.64 bits.
        {&effLong, 70, TWordCase::Lower, true, 5},
        {&effLong, 70.3, TWordCase::Lower, true, 6},
        // Exactly reached counts as reached.
        {&powerOfTwo, 60, TWordCase::Lower, false, 6},
        {&effLong, 8192, TWordCase::Lower, false, MaxPassphraseWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const int words = FewestWordsFor(*c.list, c.bits, c.wordCase, c.digit);
        EXPECT_EQ(words, c.expected);
        if (words > 1 && words < MaxPassphraseWords) {
            EXPECT_GE(PassphraseEntropy(*c.list, words, c.wordCase, c.digit), c.bits);
            EXPECT_LT(PassphraseEntropy(*c.list, words - 1, c.wordCase, c.digit), c.bits);
        }
    }
}

TEST(PassphraseRequestBits, AsksForThePassphrasesBitsAndAMarginInWholeBytes)
{
    const TWordList& effLong = EffLong();
    const TWordList powerOfTwo = SmallList(1024);
    const TWordList thousand = SmallList(1000);
    // 77.55 bits: 78, plus 16, in bytes.
    EXPECT_EQ(PassphraseRequestBits(Recipe(effLong, 6)), 96);
    // Exactly 10 bits need 10: 26, in bytes.
    EXPECT_EQ(PassphraseRequestBits(Recipe(powerOfTwo, 1)), 32);
    EXPECT_EQ(PassphraseRequestBits(Recipe(thousand, 1)), 32);
    // 100 words in random case and a digit: 1392.48 + 9.97 bits, 1403.
    EXPECT_EQ(PassphraseRequestBits(Recipe(effLong, 100, " ", TWordCase::Random, true)), 1424);
    // Out-of-range word counts are brought into range first.
    EXPECT_EQ(PassphraseRequestBits(Recipe(effLong, 0)), PassphraseRequestBits(Recipe(effLong, 1)));
    EXPECT_EQ(PassphraseRequestBits(Recipe(effLong, 1000)), PassphraseRequestBits(Recipe(effLong, 100)));
    EXPECT_EQ(PassphraseRequestBits(TPassphraseRecipe{}), 0);
}

TEST(GeneratePassphrase, WritesTheDrawAsWordsCaseAndDigit)
{
    const TWordList& effLong = EffLong();
    // Word digits least significant first: 1, 2, 0, 7775.
    const std::uint64_t words = 1 + 7776 * (2 + 7776 * (0 + 7776 * std::uint64_t(7775)));
    struct Case {
        TPassphraseRecipe recipe;
        std::uint64_t draw;
        std::string expected;
    };
    const Case cases[] = {
        {Recipe(effLong, 4), words, "abdomen abdominal abacus zoom"},
        {Recipe(effLong, 4, ""), words, "abdomenabdominalabacuszoom"},
        {Recipe(effLong, 4, "-", TWordCase::Title), words, "Abdomen-Abdominal-Abacus-Zoom"},
        {Recipe(effLong, 4, " ", TWordCase::Upper), words, "ABDOMEN ABDOMINAL ABACUS ZOOM"},
        // Random case: forms 0 to 7775 are the words in lower case, 7776 up
        // the same words in upper case.
        {Recipe(effLong, 2, ".", TWordCase::Random), 7776 + 1 + 15552 * std::uint64_t(3), "ABDOMEN.abide"},
        // The digit follows the words' digits: word 3 of 4 takes a 7.
        {Recipe(effLong, 4, " ", TWordCase::Lower, true), words + 7776ull * 7776 * 7776 * 7776 * (3 + 4 * 7),
         "abdomen abdominal abacus zoom7"},
        {Recipe(effLong, 1, " ", TWordCase::Title, true), 5 + 7776 * 9, "Ability9"},
        {Recipe(effLong, 3), 0, "abacus abacus abacus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TFixedDraws source{{LittleEndian(c.draw)}, {}};
        TPassphrase passphrase;
        ASSERT_TRUE(GeneratePassphrase(c.recipe, passphrase, source.Get()));
        EXPECT_EQ(passphrase.Text, c.expected);
        EXPECT_EQ(source.requests, std::vector<int>{PassphraseRequestBits(c.recipe)});
        ASSERT_EQ(passphrase.Words.size(), static_cast<std::size_t>(c.recipe.Words));
        // The spans cover the words, the digit after its word.
        std::string joined;
        for (const TWordSpan& span : passphrase.Words) {
            if (!joined.empty())
                joined += c.recipe.Separator;
            joined += passphrase.Text.substr(span.Start, span.Length + (span.Digit ? 1 : 0));
        }
        EXPECT_EQ(joined, c.expected);
    }
}

TEST(GeneratePassphrase, SetsAsideDrawsAboveTheLastWholeMultiple)
{
    // One word of 1000 in 32 bits: 2^32 = 4294967 x 1000 + 296, so the 296
    // draws from 4294967000 up would favour the first 296 words.
    const TWordList thousand = SmallList(1000);
    struct Case {
        std::uint64_t first;
        std::size_t draws;
        std::string expected;
    };
    const Case cases[] = {
        {4294966999, 1, "w999"},
        {4294967000, 2, "w123"},
        {4294967295, 2, "w123"},
        {0, 1, "w0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TFixedDraws source{{LittleEndian(c.first, 4), LittleEndian(123, 4)}, {}};
        TPassphrase passphrase;
        ASSERT_TRUE(GeneratePassphrase(Recipe(thousand, 1), passphrase, source.Get()));
        EXPECT_EQ(passphrase.Text, c.expected);
        EXPECT_EQ(source.requests.size(), c.draws);
    }

    // A list whose size is a power of two divides every draw evenly.
    const TWordList powerOfTwo = SmallList(1024);
    TFixedDraws source{{LittleEndian(0xFFFFFFFF, 4)}, {}};
    TPassphrase passphrase;
    ASSERT_TRUE(GeneratePassphrase(Recipe(powerOfTwo, 1), passphrase, source.Get()));
    EXPECT_EQ(passphrase.Text, "w1023");
}

TEST(GeneratePassphrase, RefusesWhatCannotBeMadeAndStopsWhenTheSourceFails)
{
    const TWordList& effLong = EffLong();
    const TWordList notPrefixFree = SmallList(1000); // "w1" begins "w10"

    TFixedDraws failing;
    TPassphrase passphrase;
    passphrase.Text = "old";
    EXPECT_FALSE(GeneratePassphrase(Recipe(effLong, 6), passphrase, failing.Get()));
    EXPECT_EQ(passphrase.Text, "");
    EXPECT_EQ(failing.requests.size(), 1u);

    TFixedDraws source{{LittleEndian(1)}, {}};
    EXPECT_EQ(CheckPassphraseRecipe(Recipe(notPrefixFree, 2, "")), TPassphraseStatus::NotPrefixFree);
    EXPECT_FALSE(GeneratePassphrase(Recipe(notPrefixFree, 2, ""), passphrase, source.Get()));
    EXPECT_TRUE(source.requests.empty());
    EXPECT_NE(PassphraseStatusMessage(TPassphraseStatus::NotPrefixFree), "");

    EXPECT_EQ(CheckPassphraseRecipe(Recipe(notPrefixFree, 2, " ")), TPassphraseStatus::Ok);
    EXPECT_EQ(CheckPassphraseRecipe(Recipe(effLong, 2, "")), TPassphraseStatus::Ok);
    EXPECT_EQ(CheckPassphraseRecipe(TPassphraseRecipe{}), TPassphraseStatus::NoList);
}

TEST(GeneratePassphrase, EveryWordIsEquallyLikely)
{
    // 100,002 words of the long list from a fixed pseudo-random stream; the
    // chi-square statistic over the 7,776 words has 7,775 degrees of freedom:
    // mean 7,775 and standard deviation sqrt(2 x 7,775) = 124.7. Six standard
    // deviations either way leave a uniform draw far inside, a draw with a
    // bias of a few per cent on a few hundred words outside.
    std::ifstream file(std::string(KORIMBO_WORDLIST_DIR) + "/eff-long");
    const std::set<std::string> packageWords{std::istream_iterator<std::string>(file),
                                             std::istream_iterator<std::string>()};
    const TWordList& effLong = EffLong();
    std::mt19937_64 stream(20261222);
    const TGetRandomData source = [&](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i)
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(stream());
        return true;
    };
    std::map<std::string, int> counts;
    std::map<std::size_t, int> digitWords;
    TPassphrase passphrase;
    const TPassphraseRecipe recipe = Recipe(effLong, 6, " ", TWordCase::Lower, true);
    constexpr int phrases = 16667;
    for (int i = 0; i < phrases; ++i) {
        ASSERT_TRUE(GeneratePassphrase(recipe, passphrase, source));
        for (std::size_t w = 0; w < passphrase.Words.size(); ++w) {
            const TWordSpan& span = passphrase.Words[w];
            ++counts[passphrase.Text.substr(span.Start, span.Length)];
            if (span.Digit)
                ++digitWords[w];
        }
    }
    for (const auto& [word, count] : counts)
        ASSERT_TRUE(packageWords.count(word)) << word;

    const double expected = phrases * 6.0 / 7776;
    double chiSquare = 0;
    for (const std::string_view view : effLong.Words) {
        const std::string word(view);
        const double observed = counts.count(word) ? counts[word] : 0;
        chiSquare += (observed - expected) * (observed - expected) / expected;
    }
    EXPECT_GT(chiSquare, 7775 - 6 * 124.7);
    EXPECT_LT(chiSquare, 7775 + 6 * 124.7);

    // The digit's word: five degrees of freedom, far below 40 when uniform.
    double digitChiSquare = 0;
    for (std::size_t w = 0; w < 6; ++w) {
        const double observed = digitWords[w];
        digitChiSquare += (observed - phrases / 6.0) * (observed - phrases / 6.0) / (phrases / 6.0);
    }
    EXPECT_LT(digitChiSquare, 40);
}

TEST(WordCase, NamesReadBack)
{
    for (const TWordCase wordCase : {TWordCase::Lower, TWordCase::Title, TWordCase::Upper, TWordCase::Random})
        EXPECT_EQ(ParseWordCase(WordCaseName(wordCase)), wordCase);
    EXPECT_EQ(ParseWordCase("Upper"), std::nullopt);
    EXPECT_EQ(ParseWordCase(""), std::nullopt);
}

TEST(GeneratePassphrase, SpansTellHowEachWordIsWritten)
{
    const TWordList& effLong = EffLong();
    // Random case: the first word in its upper-case form, the second not.
    TFixedDraws source{{LittleEndian(7776 + 1 + 15552 * std::uint64_t(3))}, {}};
    TPassphrase passphrase;
    ASSERT_TRUE(GeneratePassphrase(Recipe(effLong, 2, " ", TWordCase::Random), passphrase, source.Get()));
    ASSERT_EQ(passphrase.Words.size(), 2u);
    EXPECT_EQ(passphrase.Words[0].Case, TWordCase::Upper);
    EXPECT_EQ(passphrase.Words[1].Case, TWordCase::Lower);

    // A word without letters stays as it is, and is said to be in lower case.
    TWordList digits = SmallList(1000);
    digits.Words.clear();
    for (int i = 0; i < 1000; ++i)
        digits.Words.push_back(std::to_string(1000 + i));
    digits.CasedWords.clear();
    TFixedDraws again{{LittleEndian(5)}, {}};
    ASSERT_TRUE(GeneratePassphrase(Recipe(digits, 1, " ", TWordCase::Title), passphrase, again.Get()));
    EXPECT_EQ(passphrase.Text, "1005");
    EXPECT_EQ(passphrase.Words[0].Case, TWordCase::Lower);
}
