#pragma once

#include "Dice.h"
#include "Passphrase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Passphrases of words found by their dice numbers, for the window and
// korimbo-cli alike.

/// The request that finds a passphrase's words by their dice numbers, as the
/// printed list gives them: six-sided dice and a built-in list (see
/// EffDiceRollsPerWord), then the bytes of the choices left. Nothing for
/// other dice and other lists, whose passphrases are drawn from bytes.
std::optional<TDiceRequest> DiceWordsRequest(const TPassphraseRecipe& recipe, std::string_view wordListSetting,
                                             int sides);

/// The passphrase of the rolled words (places in recipe.List) with its
/// choices drawn from `choices`, the request's bytes rolled with them; a draw
/// of the choices set aside (rarer than once in 65,536) is drawn anew from
/// `getRandomData`. False as GeneratePassphraseFromWords.
bool PassphraseFromRolledWords(const TPassphraseRecipe& recipe, const std::vector<std::size_t>& words,
                               const std::uint8_t* choices, TPassphrase& passphrase,
                               const TGetRandomData& getRandomData);
