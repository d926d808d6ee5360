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

// Judges a password by its beginning while the numeral it comes from is
// being written: a run of one character too long, or a space first, breaks
// a rule whatever follows. The leading digits are placed as the padding and
// the cut will place them, so the judgement is the one the whole password
// would get; the rules that count characters need the whole password.
class TLeadingCheck {
public:
    TLeadingCheck(const TValidityTable& rules, const TGenerationFigures& figures, char pad)
        : FRules(rules), FFigures(figures), FPad(pad)
    {
    }

    /// Whether any rule could be broken by a beginning.
    static bool Applies(const TValidityTable& rules) { return rules.MaxConsecutive > 0 || rules.NoStartEndInSpace; }

    /// False once the password's known beginning breaks a rule.
    bool MayPass(std::string_view known, std::size_t numeralLength)
    {
        const std::size_t padded = std::max(numeralLength, FFigures.MinLength);
        const std::size_t padding = padded - numeralLength;
        std::size_t front = 0;
        std::size_t length = padded;
        if (FFigures.Length != 0 && padded > FFigures.Length) {
            front = (padded - FFigures.Length + 1) / 2;
            length = FFigures.Length;
        }
        // Characters of the password up to `knownEnd` are known.
        const std::size_t knownPadded = padding + known.size();
        const std::size_t knownEnd = knownPadded > front ? std::min(knownPadded - front, length) : 0;
        for (; FChecked < knownEnd; ++FChecked) {
            const std::size_t at = FChecked + front;
            const char c = at < padding ? FPad : known[at - padding];
            if (FChecked == 0 && FRules.NoStartEndInSpace && c == ' ')
                return false;
            FRun = FChecked > 0 && c == FLast ? FRun + 1 : 1;
            if (FRules.MaxConsecutive > 0 && FRun > FRules.MaxConsecutive)
                return false;
            FLast = c;
        }
        return true;
    }

private:
    const TValidityTable& FRules;
    const TGenerationFigures& FFigures;
    const char FPad;
    std::size_t FChecked = 0;
    int FRun = 0;
    char FLast = 0;
};

enum class TAttempt {
    Made,        ///< the password is complete
    Broken,      ///< its beginning broke a rule; the password is empty
    NoRandomData,
};

// One attempt; with `earlyRules` the conversion stops as soon as the
// password's beginning breaks one of them.
TAttempt MakeAttempt(std::string_view charset, const TGenerationFigures& figures, const TValidityTable* earlyRules,
                     std::string& password, const TGetRandomData& getRandomData);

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
    return MakeAttempt(charset, figures, nullptr, password, getRandomData) == TAttempt::Made;
}

namespace {

TAttempt MakeAttempt(std::string_view charset, const TGenerationFigures& figures, const TValidityTable* earlyRules,
                     std::string& password, const TGetRandomData& getRandomData)
{
    WipeString(password);
    password.clear();
    if (!UsableCharset(charset) || !getRandomData)
        return TAttempt::NoRandomData;

    // Only the bytes drawn, up to the whole 64-bit word the conversion reads
    // them in, are zeroed and wiped: for a short password the rest of the
    // 1,025 bytes would cost more than the conversion itself.
    const auto drawn = static_cast<std::size_t>(figures.RequestBits / 8);
    const std::size_t used = std::min(LargeNumberBytes, (drawn + 7) / 8 * 8);
    TLargeNumber number;
    std::memset(number.data(), 0, used);
    const TWipeOnExit wipeNumber(number.data(), used);
    if (!getRandomData(figures.RequestBits, number))
        return TAttempt::NoRandomData;
    if (earlyRules != nullptr && TLeadingCheck::Applies(*earlyRules)) {
        TLeadingCheck check(*earlyRules, figures, charset[0]);
        const TDigitWatch watch = [&check](std::string_view known, std::size_t length) {
            return check.MayPass(known, length);
        };
        if (!RandomDataToPassword(charset, number, drawn, password, &watch))
            return TAttempt::Broken;
    } else {
        RandomDataToPassword(charset, number, drawn, password);
    }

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
    return TAttempt::Made;
}

} // namespace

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

    // After this many invalid passwords the user is asked whether to go on.
    constexpr int AttemptsPerRound = 10;
    std::string attempt;
    const TWipeOnExit wipeAttempt(attempt);
    int attempts = 0;
    TGenerateOutcome outcome = TGenerateOutcome::Invalid;
    bool done = false;
    while (!done) {
        // A draw may be given up on early only when nobody sees it: not
        // when it is told to Rejected, nor when a question may end the loop
        // and keep it (after every invalid one, or the tenth of a round).
        const bool unseen = !questions.Rejected && !setup.AskAfterEveryInvalid && attempts + 1 < AttemptsPerRound;
        const TAttempt made =
            MakeAttempt(charset, setup.Figures, unseen ? &setup.Validity : nullptr, attempt, getRandomData);
        if (made == TAttempt::NoRandomData)
            return TGenerateOutcome::NoRandomData;
        done = made == TAttempt::Made && IsPasswordValid(setup.Validity, attempt);
        if (done)
            outcome = TGenerateOutcome::Valid;
        else if (questions.Rejected)
            questions.Rejected(attempt);
        if (!done && setup.AskAfterEveryInvalid && !ask(questions.TryAgain))
            done = true;
        if (!done) {
            ++attempts;
            if (attempts == AttemptsPerRound) {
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
