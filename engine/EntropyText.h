#pragma once

#include <string>
#include <string_view>

/// Renders a value as the pattern "##########.####" does: at most four
/// decimals, rounded half away from zero on the value's decimal digits,
/// trailing zeros and a bare separator dropped, no leading zero, no thousands
/// separators, the empty text for 0. `decimalSeparator` is the user's.
/// The digits rounded are those of the shortest decimal that reads back as
/// the same double (0.03125 gives ".0313", 1.00005 gives "1.0001").
std::string FormatEntropy(double value, std::string_view decimalSeparator);
