/*
 * Writes a large number in base n, n being the size of the character set, by repeated division;
 * each remainder picks a character that goes in front of those before it.
 */
#include "BytewiseConversion.h"

#include "Charset.h"

void RandomDataToPasswordBytewise(std::string_view charset, const TLargeNumber& number, std::string& password)
{
    if (charset.size() < 2 || charset.size() > MaxCharsetSize)
        return;
    const auto n = static_cast<std::uint8_t>(charset.size());

    TLargeNumber work;
    LargeCopy(number, work);
    TLargeNumber quotient;
    std::uint8_t r = 0;
    while (LargeCompare(work, n) >= 0) {
        LargeDivide(work, n, quotient, r);
        password.insert(password.begin(), charset[r]);
        LargeCopy(quotient, work);
    }
    // What is left is below n and gives the leading digit; a number of 0 still yields charset[0].
    LargeDivide(work, n, quotient, r);
    password.insert(password.begin(), charset[r]);
}
