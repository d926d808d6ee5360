#pragma once

#include "KorimboSettings.h"

#include <string_view>

/// True when the password meets every rule switched on in the settings: the
/// character-set usage rule (with or without the space set) and the rule
/// against a space at the start or the end.
bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password);
