#include "Validity.h"

#include "CharConsts.h"

namespace {

bool Contains(std::string_view set, char c)
{
    return set.find(c) != std::string_view::npos;
}

} // namespace

bool IsPasswordValid(const TKorimboSettings& settings, std::string_view password)
{
    bool valid = true;

    if (settings.ForceCharFromEachSelectedCharSet || settings.ForceCharFromEachSelectedCharSetNotSpace) {
        const std::string_view sets[] = {UppercaseSet, LowercaseSet, NumbersSet, settings.PunctuationSet, SpaceSet};
        const bool selected[] = {settings.UseUppercase, settings.UseLowercase, settings.UseNumbers,
                                 settings.UsePunctuation, settings.UseSpace};
        bool found[5] = {};
        for (const char c : password) {
            for (int i = 0; i < 5; ++i) {
                if (Contains(sets[i], c))
                    found[i] = true;
            }
        }
        // With both rules set (a hand-edited file) the one that includes the
        // space wins.
        const int required = settings.ForceCharFromEachSelectedCharSet ? 5 : 4;
        for (int i = 0; i < required; ++i) {
            if (selected[i] && !found[i])
                valid = false;
        }
    }

    if (settings.NoStartEndInSpace && !password.empty()) {
        if (password.front() == ' ' || password.back() == ' ')
            valid = false;
    }

    return valid;
}
