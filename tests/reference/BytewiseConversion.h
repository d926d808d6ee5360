#pragma once

#include "LargeDivision.h"

#include <string>
#include <string_view>

/// The conversion of random data to a password written plainly, one digit at
/// a time through LargeDivide over all 1025 bytes. It is slow (about 30 ms for
/// 8192 bits over two characters) and is kept only as the yardstick that
/// RandomDataToPassword must match digit for digit, in tests and benchmarks.
/// Does nothing for a set of fewer than 2 or more than 255 characters.
void RandomDataToPasswordBytewise(std::string_view charset, const TLargeNumber& number, std::string& password);
