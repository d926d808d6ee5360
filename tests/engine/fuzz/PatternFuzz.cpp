// libFuzzer target: pattern texts from any bytes. A text is either refused
// with a message that names a position inside it, or gives at most 1,246
// characters, each literal as written or drawn from a non-empty set, and a
// password drawn from it matches it position by position.
#include "FormatCount.h"
#include "Pattern.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the shuffle; the rest is the pattern.
    const bool shuffle = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TPatternParse parse = ParsePattern(text);
    if (!parse.Ok()) {
        const std::size_t at = parse.Error.find(" at position ");
        if (at != std::string::npos) {
            const std::size_t position = std::strtoul(parse.Error.c_str() + at + 13, nullptr, 10);
            if (position == 0 || position > text.size())
                std::abort();
        }
        if (!parse.Elements.empty())
            std::abort();
        return 0;
    }
    if (parse.Elements.empty() || parse.Elements.size() > MaxPatternLength)
        std::abort();
    TPatternSets sets;
    sets.Punctuation = "!#$%-";
    sets.Selected = "ABCabc0123";
    sets.Excluded[static_cast<unsigned char>('a')] = true;
    TPatternRecipe recipe;
    if (!MakePatternRecipe(parse, sets, shuffle, recipe).empty())
        return 0;
    if (recipe.Positions.size() != parse.Elements.size() || PatternEntropy(recipe) < 1)
        std::abort();
    std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
    const TGetRandomData source = [&state](int bits, TLargeNumber& buffer) {
        for (int i = 0; i < bits / 8; ++i) {
            state = state * 1664525u + 1013904223u;
            buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(state >> 24);
        }
        return true;
    };
    std::string password;
    if (!GeneratePatternPassword(recipe, password, source) || password.size() != recipe.Positions.size())
        std::abort();
    for (std::size_t i = 0; i < password.size(); ++i) {
        const TPatternPosition& position = recipe.Positions[i];
        if (position.Chars.empty() || (position.Literal && position.Chars.size() != 1))
            std::abort();
        // Shuffled characters may stand at any drawn place, but never at a literal's.
        if (position.Literal ? password[i] != position.Chars[0]
                             : !shuffle && position.Chars.find(password[i]) == std::string::npos)
            std::abort();
    }
    TValidityTable rules;
    rules.Sets[static_cast<unsigned char>('0')] = 4;
    rules.Required = 4;
    rules.Minimum[2] = 2;
    rules.Counts = true;
    const TFormatCount count = CountValidPatternPasswords(recipe, FormatValidityTable(rules, PatternCharacters(recipe)));
    if (count.Meetable && count.EntropyBits > PatternEntropy(recipe) + 1e-6)
        std::abort();
    return 0;
}
