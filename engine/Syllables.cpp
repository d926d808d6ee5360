/*
 * Turns a syllable recipe into a list of radices, has one uniform tuple of digits drawn against
 * it, and reads that tuple back as a password. MakeSyllableSets comes first, since the counts,
 * lengths and letters below are all taken from the sets it stores in the recipe. SyllableRadices
 * and GenerateSyllablePassword are two halves of one encoding: the order and size of the radices
 * must match the way the digits are read. Syllable counts pass through Clamped in both, so an
 * out-of-range recipe is counted and drawn alike.
 */
#include "Syllables.h"

#include "SettingValues.h"
#include "UniformDraw.h"
#include "WipeString.h"

#include <algorithm>
#include <cmath>

namespace {

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// With `capital` a letter also goes when only its upper-case form is excluded, because the capital
// may fall on any letter of a syllable. Excluding 'B' thus drops 'b' from the onsets and the
// codas.
std::string Kept(std::string_view from, const std::array<bool, 256>& excluded, bool capital)
{
    std::string kept;
    for (const char c : from) {
        if (!excluded[static_cast<unsigned char>(c)] && !(capital && excluded[static_cast<unsigned char>(Upper(c))]))
            kept += c;
    }
    return kept;
}

int Clamped(int syllables)
{
    return std::clamp(syllables, MinSyllables, MaxSyllables);
}

// The number of consonant-vowel pairs, the unit of the form counts below. The full sets give 15 *
// 5 = 75, hence 75 * 12 = 900 plain forms and 75 * 35 = 2625 forms with the capital.
std::uint32_t Pairs(const TSyllableRecipe& recipe)
{
    return static_cast<std::uint32_t>(recipe.Onsets.size() * recipe.Vowels.size());
}

// The values one syllable without the capital takes: CV, then CVC.
std::uint32_t SyllableForms(const TSyllableRecipe& recipe)
{
    return Pairs(recipe) * static_cast<std::uint32_t>(1 + recipe.Codas.size());
}

// The values the syllable with the capital takes: CV with the capital on one
// of 2 letters, then CVC on one of 3.
std::uint32_t MarkedForms(const TSyllableRecipe& recipe)
{
    return Pairs(recipe) * static_cast<std::uint32_t>(2 + 3 * recipe.Codas.size());
}

} // namespace

std::string MakeSyllableSets(const std::array<bool, 256>& excluded, TSyllableRecipe& recipe)
{
    for (const char c : recipe.Separator) {
        if (IsControlCharacter(c))
            return "The separator of the syllables holds a control character.";
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return "The separator of the syllables holds a letter or a digit, so the groups could not be told "
                   "apart again: please choose another separator.";
    }
    // The sets are replaced before they are checked, so a refusal from here on leaves the recipe
    // changed, while a refused separator leaves its sets as they were. Empty codas are no error:
    // the syllables are then all consonant-vowel.
    recipe.Onsets = Kept(SyllableOnsets, excluded, recipe.Capital);
    recipe.Vowels = Kept(SyllableVowels, excluded, recipe.Capital);
    recipe.Codas = Kept(SyllableCodas, excluded, recipe.Capital);
    recipe.Digits = Kept(SyllableDigits, excluded, false);
    if (recipe.Onsets.empty() || recipe.Vowels.empty())
        return "Every consonant or every vowel the syllables are made of is excluded: please exclude fewer "
               "letters.";
    if (recipe.Digit && recipe.Digits.empty())
        return "Every digit the syllables take is excluded: please exclude fewer digits, or no digit.";
    return {};
}

int SyllableGroups(const TSyllableRecipe& recipe)
{
    // A group size of 0 or less counts as 1, which avoids a division by zero. The division rounds
    // up, so 7 syllables in groups of 2 make 4 groups, the last one short.
    const int group = std::max(recipe.Group, 1);
    return (Clamped(recipe.Syllables) + group - 1) / group;
}

std::vector<std::uint32_t> SyllableRadices(const TSyllableRecipe& recipe)
{
    const int syllables = Clamped(recipe.Syllables);
    std::vector<std::uint32_t> radices;
    if (recipe.Capital) {
        // Position and form share one radix, so syllables without a capital need no digit for it.
        // Eight syllables of the full sets give 8 * 2625 = 21000, followed by seven radices of
        // 900.
        radices.push_back(static_cast<std::uint32_t>(syllables) * MarkedForms(recipe));
        radices.insert(radices.end(), static_cast<std::size_t>(syllables - 1), SyllableForms(recipe));
    } else {
        radices.insert(radices.end(), static_cast<std::size_t>(syllables), SyllableForms(recipe));
    }
    if (recipe.Digit) {
        // One boundary lies before each group and one after the last: 4 groups have 5.
        radices.push_back(static_cast<std::uint32_t>(SyllableGroups(recipe) + 1));
        radices.push_back(static_cast<std::uint32_t>(recipe.Digits.size()));
    }
    return radices;
}

double SyllableEntropy(const TSyllableRecipe& recipe)
{
    // A recipe that cannot be drawn has no passwords to count.
    if (Pairs(recipe) == 0 || (recipe.Digit && recipe.Digits.empty()))
        return 0;
    // Summing logarithms avoids forming the product, which long recipes would make huge. The
    // default recipe has radices 21000, seven times 900, 5 and 8, about 88.4 bits.
    long double bits = 0;
    for (const std::uint32_t radix : SyllableRadices(recipe))
        bits += std::log2(static_cast<long double>(radix));
    return static_cast<double>(bits);
}

int FewestSyllablesFor(TSyllableRecipe recipe, double bits)
{
    // The recipe is a copy, so its count can be varied freely. The maximum is returned without a
    // test, also when even that many syllables fall short of `bits`, as with a recipe whose
    // entropy is 0.
    for (recipe.Syllables = MinSyllables; recipe.Syllables < MaxSyllables; ++recipe.Syllables) {
        if (SyllableEntropy(recipe) >= bits)
            return recipe.Syllables;
    }
    return MaxSyllables;
}

std::size_t ShortestSyllablePassword(const TSyllableRecipe& recipe)
{
    // All syllables are taken as consonant-vowel. The default recipe gives 2 * 8 letters, 3
    // separators and 1 digit, so 20 characters; LongestSyllablePassword adds one coda per
    // syllable, so 28.
    const auto syllables = static_cast<std::size_t>(Clamped(recipe.Syllables));
    return 2 * syllables + static_cast<std::size_t>(SyllableGroups(recipe) - 1) * recipe.Separator.size() +
           (recipe.Digit ? 1 : 0);
}

std::size_t LongestSyllablePassword(const TSyllableRecipe& recipe)
{
    return ShortestSyllablePassword(recipe) +
           (recipe.Codas.empty() ? 0 : static_cast<std::size_t>(Clamped(recipe.Syllables)));
}

int SyllablesForLength(TSyllableRecipe recipe, int length)
{
    for (recipe.Syllables = MinSyllables; recipe.Syllables < MaxSyllables; ++recipe.Syllables) {
        if (ShortestSyllablePassword(recipe) >= static_cast<std::size_t>(std::max(length, 0)))
            return recipe.Syllables;
    }
    return MaxSyllables;
}

bool GenerateSyllablePassword(const TSyllableRecipe& recipe, std::string& password,
                              const TGetRandomData& getRandomData)
{
    // Done ahead of the checks, so that a false return leaves no earlier password behind.
    WipeString(password);
    password.clear();
    if (Pairs(recipe) == 0 || (recipe.Digit && recipe.Digits.empty()))
        return false;
    const std::vector<std::uint32_t> radices = SyllableRadices(recipe);
    THeldDigits held;
    if (!DrawUniformDigits(radices, held.Values, getRandomData))
        return false;
    const std::vector<std::uint32_t>& digits = held.Values;
    const int syllables = Clamped(recipe.Syllables);
    const std::uint32_t pairs = Pairs(recipe);
    const std::size_t onsets = recipe.Onsets.size();
    const int group = std::max(recipe.Group, 1);

    // The syllable that holds the capital, and which of its letters it is.
    int marked = -1;
    std::uint32_t markedForm = 0;
    int mark = -1;
    std::size_t next = 0;
    if (recipe.Capital) {
        const std::uint32_t value = digits[next++];
        // With 75 pairs, a value of 6000 gives syllable 2 (counted from 0) and form 6000 - 2 *
        // 2625 = 750. That is past the 150 consonant-vowel forms, so the mark is 600 % 3 = 0 and
        // the plain form 75 + 600 / 3 = 275.
        marked = static_cast<int>(value / MarkedForms(recipe));
        const std::uint32_t form = value % MarkedForms(recipe);
        if (form < 2 * pairs) {
            mark = static_cast<int>(form % 2);
            markedForm = form / 2;
        } else {
            mark = static_cast<int>((form - 2 * pairs) % 3);
            markedForm = pairs + (form - 2 * pairs) / 3;
        }
    }
    const int groups = SyllableGroups(recipe);
    // The boundary is the last digit but one, as SyllableRadices puts it. Without a digit it
    // becomes groups + 1, which matches neither a group index nor the end, so nothing is inserted.
    const std::uint32_t boundary = recipe.Digit ? digits[digits.size() - 2] : static_cast<std::uint32_t>(groups + 1);
    const char digit = recipe.Digit ? recipe.Digits[digits.back()] : '\0';

    // Room for the longest result keeps the appends from reallocating, which would leave partial
    // passwords in freed memory.
    password.reserve(LongestSyllablePassword(recipe));
    for (int i = 0; i < syllables; ++i) {
        // The digit stands before the group of its boundary, after the separator.
        if (i % group == 0) {
            if (i > 0)
                password += recipe.Separator;
            if (static_cast<std::uint32_t>(i / group) == boundary)
                password += digit;
        }
        // The marked syllable takes its form from the first digit and must not advance `next`, or
        // the later syllables would read the boundary and the digit.
        const std::uint32_t form = i == marked ? markedForm : digits[next++];
        const std::size_t start = password.size();
        // A form below `pairs` is consonant-vowel, above it one of the codas follows.
        const std::uint32_t pair = form < pairs ? form : (form - pairs) % pairs;
        password += recipe.Onsets[pair % onsets];
        password += recipe.Vowels[pair / onsets];
        if (form >= pairs)
            password += recipe.Codas[(form - pairs) / pairs];
        if (i == marked)
            password[start + static_cast<std::size_t>(mark)] = Upper(password[start + static_cast<std::size_t>(mark)]);
    }
    // The boundary after the last group is never met inside the loop, so its digit is added here,
    // without a separator.
    if (boundary == static_cast<std::uint32_t>(groups))
        password += digit;
    return true;
}
