#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr std::size_t LargeNumberBytes = 1025;

/// An unsigned integer of 1025 bytes, byte 0 least significant: the value is
/// the sum of byte[i] * 256^i over all bytes. A plain value, never allocated.
using TLargeNumber = std::array<std::uint8_t, LargeNumberBytes>;

/// Raised by LargeDivide for a divisor of 0, with the message
/// "Cannot do large division divide by zero".
class ELargeDivisionByZero : public std::runtime_error {
public:
    ELargeDivisionByZero();
};

/// Sets all 1025 bytes to 0.
void LargeZero(TLargeNumber& number);

/// destination <- source, all 1025 bytes.
void LargeCopy(TLargeNumber source, TLargeNumber& destination);

/// 1 when any byte above byte 0 is set; otherwise 0 when byte 0 >= b, else -1.
/// Negative exactly when the number is less than b.
int LargeCompare(TLargeNumber number, std::uint8_t b);

/// Long division of the whole number by one byte. Throws ELargeDivisionByZero
/// for a divisor of 0 and then leaves both outputs untouched.
void LargeDivide(TLargeNumber dividend, std::uint8_t divisor, TLargeNumber& quotient,
                 std::uint8_t& remainder);

/// The fixed worked division of the hidden "Test" button: the four lines that
/// describe it and the empty line after them.
std::vector<std::string> LargeDivisionSelfTest();
