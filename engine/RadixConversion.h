#pragma once

#include "LargeDivision.h"

#include <functional>
#include <string>
#include <string_view>

/// Writes the number out in base N (N = charset size, 2 to 255), most
/// significant digit first, without leading zero digits; zero gives the
/// set's first character. Appends nothing else: `password` must be empty.
/// The numeral is digit for digit the one repeated LargeDivide by N gives.
/// A set of a power-of-two size takes its digits straight from the bits;
/// other sets divide 64-bit limbs by the largest power of N that fits one,
/// and long numbers are first split in halves by precomputed powers
/// N^(d * 2^k), so that the work grows much more slowly than the square of
/// the length. A set of fewer than 2 or more than 255 characters leaves
/// `password` empty. Every working buffer that held digits is wiped.
void RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::string& password);

/// The same for a number whose bytes from `bytes` up are known to be zero
/// (the generation draws that many): only the bytes below are looked at.
void RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::size_t bytes,
                          std::string& password);

/// Told of a long numeral's leading digits as a conversion makes them:
/// `known` is its most significant digits so far, `length` the length the
/// whole numeral will have. Returns false to stop the conversion.
using TDigitWatch = std::function<bool(std::string_view known, std::size_t length)>;

/// The same, telling `watch` (may be null or empty) of the leading digits
/// from the top down as they are made, so that a caller who can judge the
/// numeral by its beginning stops the work early. Returns false when the
/// watch stopped it: `password` is left empty and the digits made are wiped.
/// A short number, or one in a base of a power of two, is written at once
/// and the watch is not told; a numeral that is not stopped is digit for
/// digit the one the other forms give.
bool RandomDataToPassword(std::string_view charset, const TLargeNumber& number, std::size_t bytes,
                          std::string& password, const TDigitWatch* watch);
