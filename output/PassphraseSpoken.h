#pragma once

#include "CharToSpoken.h"
#include "Passphrase.h"

#include <string>
#include <string_view>
#include <vector>

/// The lines by which a passphrase is read out: one a word, with how it is
/// written when not in lower case and the digit that follows it, and between
/// the words one naming the separator's characters ("Space", "Minus"), none
/// when there is no separator. The lines are as secret as the passphrase.
std::vector<std::string> PassphraseSpokenLines(const TPassphrase& passphrase, std::string_view separator,
                                               const TCharToSpoken& spoken);
