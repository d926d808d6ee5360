/*
 * Turns a recipe into a request for dice rolls and bytes, then builds the passphrase from the
 * results through GeneratePassphraseFromWords.
 */
#include "DicePassphrase.h"

#include <algorithm>

std::optional<TDiceRequest> DiceWordsRequest(const TPassphraseRecipe& recipe, std::string_view wordListSetting,
                                             int sides)
{
    const int rollsPerWord = EffDiceRollsPerWord(wordListSetting);
    if (sides != 6 || rollsPerWord == 0 || !recipe.List)
        return std::nullopt;
    return TDiceRequest{6, ClampWords(recipe.Words), rollsPerWord, PassphraseChoiceRequestBits(recipe) / 8};
}

bool PassphraseFromRolledWords(const TPassphraseRecipe& recipe, const std::vector<std::size_t>& words,
                               const std::uint8_t* choices, TPassphrase& passphrase,
                               const TGetRandomData& getRandomData)
{
    bool first = true;
    return GeneratePassphraseFromWords(recipe, words, passphrase, [&](int bits, TLargeNumber& buffer) {
        // Only the first draw reads `choices`, which must hold at least bits / 8 bytes. Later
        // draws go to getRandomData and fail if it is empty.
        if (!first)
            return getRandomData && getRandomData(bits, buffer);
        first = false;
        std::copy_n(choices, bits / 8, buffer.begin());
        return true;
    });
}
