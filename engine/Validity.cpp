#include "Validity.h"

#include "CharConsts.h"

TValidityTable BuildValidityTable(const TKorimboSettings& settings)
{
    TValidityTable table;
    const std::string_view sets[] = {UppercaseSet, LowercaseSet, NumbersSet, settings.PunctuationSet, SpaceSet};
    const bool selected[] = {settings.UseUppercase, settings.UseLowercase, settings.UseNumbers,
                             settings.UsePunctuation, settings.UseSpace};
    for (int i = 0; i < 5; ++i) {
        // A character in two sets (a letter the user put into the
        // punctuation) counts for both.
        for (const char c : sets[i])
            table.Sets[static_cast<unsigned char>(c)] |= static_cast<std::uint8_t>(1u << i);
    }
    if (settings.ForceCharFromEachSelectedCharSet || settings.ForceCharFromEachSelectedCharSetNotSpace) {
        // With both rules set (a hand-edited file) the one that includes the
        // space wins.
        const int required = settings.ForceCharFromEachSelectedCharSet ? 5 : 4;
        for (int i = 0; i < required; ++i) {
            if (selected[i])
                table.Required |= static_cast<std::uint8_t>(1u << i);
        }
    }
    table.NoStartEndInSpace = settings.NoStartEndInSpace;
    return table;
}

bool IsPasswordValid(const TValidityTable& rules, std::string_view password)
{
    if (rules.NoStartEndInSpace && !password.empty() && (password.front() == ' ' || password.back() == ' '))
        return false;
    if (rules.Required == 0)
        return true;
    std::uint8_t found = 0;
    for (const char c : password)
        found |= rules.Sets[static_cast<unsigned char>(c)];
    return (found & rules.Required) == rules.Required;
}

bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password)
{
    return IsPasswordValid(BuildValidityTable(settings), password);
}
