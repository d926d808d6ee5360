/*
 * Gives the tests one-call password generation from a set and a target, where strength and length
 * differ only in the flag passed on. Each entry point has the set's size checked first; a usable
 * set goes on to the generation functions with figures or a plan worked out from the target.
 */
#include "GenerationByTarget.h"

#include "Charset.h"
#include "WipeString.h"

namespace {

bool UsableCharset(std::string_view charset)
{
    return charset.size() >= 2 && charset.size() <= MaxCharsetSize;
}

bool GeneratePasswordByTarget(std::string_view charset, bool byLength, int target, std::string& password,
                              const TGetRandomData& getRandomData)
{
    // The old password is wiped first, since clear() alone sets the length to zero but need not
    // erase the characters.
    if (!UsableCharset(charset)) {
        WipeString(password);
        password.clear();
        return false;
    }
    return GeneratePassword(charset, GenerationFigures(charset, byLength, target), password, getRandomData);
}

} // namespace

bool GeneratePasswordByStrength(std::string_view charset, int bits, std::string& password,
                                const TGetRandomData& getRandomData)
{
    return GeneratePasswordByTarget(charset, false, bits, password, getRandomData);
}

bool GeneratePasswordByLength(std::string_view charset, int length, std::string& password,
                              const TGetRandomData& getRandomData)
{
    return GeneratePasswordByTarget(charset, true, length, password, getRandomData);
}

TGenerateOutcome GenerateValidPassword(const TKorimboSettings& settings, std::string_view charset,
                                       bool byLength, int target, const TGetRandomData& getRandomData,
                                       const TGenerationQuestions& questions, std::string& password)
{
    if (!UsableCharset(charset)) {
        WipeString(password);
        password.clear();
        return TGenerateOutcome::NoRandomData;
    }
    // Passing a plan in place of the settings and target picks the other overload, so this does
    // not call itself.
    return GenerateValidPassword(charset, PrepareGeneration(settings, charset, byLength, target), getRandomData,
                                 questions, password);
}
