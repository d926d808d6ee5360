/*
 * Joins the character sets chosen in the settings into one alphabet, reports whether it can be
 * used, and turns its size into bits per character, password entropy and a length limit.
 * BuildCharset comes first; the other functions take the alphabet it filled or the status it
 * returned. Characters are counted as joined, so one that occurs twice counts twice in the
 * figures.
 */
#include "Charset.h"

#include "CharConsts.h"
#include "WipeString.h"

#include <cmath>

const std::string_view MsgNoCharsetSelected =
    "Please select one or more chacter sets from which passwords should be generated";
const std::string_view MsgSingleCharacterCharset =
    "A password generated using only a single character will not be very secure...\n\r\n\r"
    "Please select more character sets from which passwords should be generated";
const std::string_view MsgCharsetTooLarge =
    "This version of the software can only operate with a character set of \n\r"
    "less 256 characters or less.\n\r"
    "\n\r"
    "Please change your character set options to reduce the number of \n\r"
    "possible characters.";

TCharsetStatus BuildCharset(const TKorimboSettings& settings, std::string& charset)
{
    // The old alphabet is wiped before the reserve below, which may move the string to new storage
    // and release the old.
    WipeString(charset);
    charset.clear();
    // Reserving once keeps the joined alphabet in a single buffer, which the
    // caller's WipeString then clears completely.
    charset.reserve(UppercaseSet.size() + LowercaseSet.size() + NumbersSet.size()
                    + settings.PunctuationSet.size() + SpaceSet.size());
    if (settings.UseUppercase)
        charset += UppercaseSet;
    if (settings.UseLowercase)
        charset += LowercaseSet;
    if (settings.UseNumbers)
        charset += NumbersSet;
    if (settings.UsePunctuation)
        charset += settings.PunctuationSet;
    if (settings.UseSpace)
        charset += SpaceSet;

    if (charset.empty())
        return TCharsetStatus::NoSetSelected;
    // Each position would have one possible value, which is log2(1) = 0 bits however long the
    // password is.
    if (charset.size() == 1)
        return TCharsetStatus::SingleCharacter;
    return TCharsetStatus::Ok;
}

std::string_view CharsetStatusMessage(TCharsetStatus status)
{
    switch (status) {
    case TCharsetStatus::NoSetSelected:
        return MsgNoCharsetSelected;
    case TCharsetStatus::SingleCharacter:
        return MsgSingleCharacterCharset;
    case TCharsetStatus::Ok:
        break;
    }
    return {};
}

double BitsPerChar(std::string_view charset)
{
    // An empty set carries nothing; log2 would give minus infinity.
    if (charset.empty())
        return 0.0;
    return static_cast<double>(std::log2(static_cast<long double>(charset.size())));
}

double PasswordEntropy(std::string_view charset, std::string_view password)
{
    if (password.empty())
        return 0.0;
    // Ten characters from a set of 64 give 10 x 6 = 60 bits. The password is not checked against
    // the set.
    return static_cast<double>(password.size()) * BitsPerChar(charset);
}

int MaxPasswordLength(std::string_view charset)
{
    // One character gives 0 bits, which would be the divisor below.
    if (charset.size() < 2)
        return 0;
    // For 64 characters this is 8192 / 6 = 1365.33, cut to 1365.
    return static_cast<int>(MaxStrengthBits / BitsPerChar(charset));
}
