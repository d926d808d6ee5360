#include "Generation.h"

#include "Charset.h"
#include "Validity.h"
#include "WipeString.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

const std::string_view MsgPasswordNotValidTryAgain =
    "The password generated is not valid\n\r"
    "according to the options you have selected.\n\r"
    "\n\r"
    "Try again?";
const std::string_view MsgTenAttemptsTryAgain =
    "After 10 attempts to generate a valid password according to the options selected, "
    "no valid password has been generated.\n\r\n\r"
    "You may wish to revise your options to remove one or more constraints when checking "
    "if a password generated is valid\n\r\n\r"
    "Do you wish to try another 10 times to genreate a valid password?";

namespace {

bool UsableCharset(std::string_view charset)
{
    return charset.size() >= 2 && charset.size() <= MaxCharsetSize;
}

// Wipes on every way out, also when a random source or a question throws.
class TWipeOnExit {
public:
    TWipeOnExit(void* data, std::size_t size) : FData(data), FSize(size) {}
    explicit TWipeOnExit(std::string& s) : FString(&s) {}
    ~TWipeOnExit()
    {
        if (FString)
            WipeString(*FString);
        else
            WipeBytes(FData, FSize);
    }
    TWipeOnExit(const TWipeOnExit&) = delete;
    TWipeOnExit& operator=(const TWipeOnExit&) = delete;

private:
    void* FData = nullptr;
    std::size_t FSize = 0;
    std::string* FString = nullptr;
};

int StrengthRequest(int bits)
{
    const int clamped = std::clamp(bits, 8, MaxStrengthBits);
    return (clamped + 7) / 8 * 8;
}

} // namespace

TGenerationFigures GenerationFigures(std::string_view charset, bool byLength, int target)
{
    TGenerationFigures figures;
    figures.BitsPerChar = BitsPerChar(charset);
    if (byLength) {
        const int length = std::clamp(target, 1, MaxPasswordLength(charset));
        const long double x = static_cast<long double>(length) * figures.BitsPerChar;
        const auto whole = static_cast<long long>(x);
        const long long bits = whole + (x > static_cast<long double>(whole) ? 1 : 0);
        figures.Bits = static_cast<int>(std::min<long long>(bits, MaxStrengthBits));
        figures.Length = static_cast<std::size_t>(length);
    } else {
        figures.Bits = target;
    }
    figures.Bits = std::clamp(figures.Bits, 1, MaxStrengthBits);
    figures.RequestBits = StrengthRequest(figures.Bits);

    // The shortest length whose entropy, computed as the padding computes
    // it, reaches the bits.
    std::size_t length = static_cast<std::size_t>(std::ceil(figures.Bits / figures.BitsPerChar));
    while (length > 0 && static_cast<double>(length - 1) * figures.BitsPerChar >= figures.Bits)
        --length;
    while (static_cast<double>(length) * figures.BitsPerChar < figures.Bits)
        ++length;
    figures.MinLength = length;
    return figures;
}

bool GeneratePassword(std::string_view charset, const TGenerationFigures& figures, std::string& password,
                      const TGetRandomData& getRandomData)
{
    WipeString(password);
    password.clear();
    if (!UsableCharset(charset) || !getRandomData)
        return false;

    // Only the bytes drawn, up to the whole 64-bit word the conversion reads
    // them in, are zeroed and wiped: for a short password the rest of the
    // 1,025 bytes would cost more than the conversion itself.
    const auto drawn = static_cast<std::size_t>(figures.RequestBits / 8);
    const std::size_t used = std::min(LargeNumberBytes, (drawn + 7) / 8 * 8);
    TLargeNumber number;
    std::memset(number.data(), 0, used);
    const TWipeOnExit wipeNumber(number.data(), used);
    if (!getRandomData(figures.RequestBits, number))
        return false;
    RandomDataToPassword(charset, number, drawn, password);

    // Padded in a buffer of its final size, instead of growing and leaving
    // copies of itself in freed memory.
    if (figures.MinLength > password.size()) {
        std::string padded;
        padded.reserve(figures.MinLength);
        padded.append(figures.MinLength - password.size(), charset[0]);
        padded.append(password);
        WipeString(password);
        password.swap(padded);
        WipeString(padded);
    }

    // Deleting first, last, first, ... in turn removes the larger half of the
    // surplus from the front.
    if (figures.Length != 0 && password.size() > figures.Length) {
        const std::size_t surplus = password.size() - figures.Length;
        const std::size_t front = (surplus + 1) / 2;
        std::memmove(password.data(), password.data() + front, figures.Length);
        WipeBytes(password.data() + figures.Length, surplus);
        password.resize(figures.Length);
    }
    return true;
}

int ClampTarget(std::string_view charset, bool byLength, int value)
{
    const int maximum = byLength ? MaxPasswordLength(charset) : MaxStrengthBits;
    return std::clamp(value, 1, std::max(maximum, 1));
}

TGenerationSetup PrepareGeneration(const TKorimboSettings& settings, std::string_view charset, bool byLength,
                                   int target)
{
    TGenerationSetup setup;
    if (!UsableCharset(charset))
        return setup;
    setup.Figures = GenerationFigures(charset, byLength, ClampTarget(charset, byLength, target));
    setup.Validity = BuildValidityTable(settings);
    // Each attempt asks the user for new mouse movements or new rolls.
    setup.AskAfterEveryInvalid = settings.UseDice || settings.UseRNG == rngMouseMovement;
    return setup;
}

TGenerateOutcome GenerateValidPassword(std::string_view charset, const TGenerationSetup& setup,
                                       const TGetRandomData& getRandomData, const TGenerationQuestions& questions,
                                       std::string& password)
{
    WipeString(password);
    password.clear();
    if (!UsableCharset(charset))
        return TGenerateOutcome::NoRandomData;

    // An unset question counts as No: the loop must end on its own.
    const auto ask = [](const std::function<bool()>& question) { return question && question(); };

    std::string attempt;
    const TWipeOnExit wipeAttempt(attempt);
    int attempts = 0;
    TGenerateOutcome outcome = TGenerateOutcome::Invalid;
    bool done = false;
    while (!done) {
        if (!GeneratePassword(charset, setup.Figures, attempt, getRandomData))
            return TGenerateOutcome::NoRandomData;
        done = IsPasswordValid(setup.Validity, attempt);
        if (done)
            outcome = TGenerateOutcome::Valid;
        else if (questions.Rejected)
            questions.Rejected(attempt);
        if (!done && setup.AskAfterEveryInvalid && !ask(questions.TryAgain))
            done = true;
        if (!done) {
            ++attempts;
            if (attempts == 10) {
                if (ask(questions.TryTenMore))
                    attempts = 0;
                else
                    done = true;
            }
        }
    }
    password.swap(attempt);
    return outcome;
}
