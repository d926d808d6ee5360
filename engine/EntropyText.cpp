#include "EntropyText.h"

#include <charconv>
#include <cmath>

std::string FormatEntropy(double value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";

    // The digits rounded are those of the shortest decimal that reads back as
    // this double, i.e. the value as a person would write it: 0.03125 rounds
    // up to .0313 and 1.00005 to 1.0001, although the nearest binary value of
    // the latter lies just below the half.
    char buffer[512];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    const std::size_t point = text.find('.');
    std::string digits(text.substr(0, point)); // integer digits, then four decimals
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    for (std::size_t i = 0; i < 4; ++i)
        digits += i < fraction.size() ? fraction[i] : '0';

    if (fraction.size() > 4 && fraction[4] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }

    const std::size_t fractionStart = digits.size() - 4;
    std::string integerPart = digits.substr(0, fractionStart);
    std::string fractionPart = digits.substr(fractionStart);
    while (!fractionPart.empty() && fractionPart.back() == '0')
        fractionPart.pop_back();
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart.erase(0, firstNonZero == std::string::npos ? integerPart.size() : firstNonZero);

    if (integerPart.empty() && fractionPart.empty())
        return {};

    std::string result;
    if (value < 0)
        result += '-';
    result += integerPart;
    if (!fractionPart.empty()) {
        result += decimalSeparator;
        result += fractionPart;
    }
    return result;
}
