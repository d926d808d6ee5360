#include "RuleCount.h"

#include "Charset.h"
#include "LargeDivision.h"
#include "WipeString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <list>
#include <mutex>
#include <limits>
#include <type_traits>
#include <map>
#include <string>
#include <vector>

namespace {

// A count of drawn values or passwords: up to 2^8192, far beyond a double.
// Where long double has the exponent range (x87 extended precision, as on
// x86 Linux and MinGW) the counts are plain long doubles, exact in their
// first 64 bits; elsewhere a double with an exponent of its own.
class TWideMagnitude {
public:
    static constexpr int Block = 512;

    TWideMagnitude() = default;
    explicit TWideMagnitude(double value) : FMantissa(value) { Normalise(); }

    bool IsZero() const { return FMantissa == 0; }

    TWideMagnitude& operator+=(const TWideMagnitude& other)
    {
        if (other.IsZero())
            return *this;
        if (IsZero()) {
            *this = other;
            return *this;
        }
        // Two blocks apart, the smaller is below 2^-512 of the larger.
        if (FBlock == other.FBlock) {
            FMantissa += other.FMantissa;
        } else if (FBlock == other.FBlock + 1) {
            FMantissa += std::ldexp(other.FMantissa, -Block);
        } else if (FBlock + 1 == other.FBlock) {
            FMantissa = other.FMantissa + std::ldexp(FMantissa, -Block);
            FBlock = other.FBlock;
        } else if (FBlock < other.FBlock) {
            *this = other;
        }
        Normalise();
        return *this;
    }

    TWideMagnitude Times(double factor) const
    {
        TWideMagnitude result = *this;
        result.FMantissa *= factor;
        result.Normalise();
        return result;
    }

    double Log2() const { return std::log2(FMantissa) + static_cast<double>(Block) * FBlock; }

    /// this / other as a double; other must not be zero.
    double Over(const TWideMagnitude& other) const
    {
        if (IsZero())
            return 0;
        const long long blocks = static_cast<long long>(FBlock) - other.FBlock;
        if (blocks < -2)
            return 0;
        return std::ldexp(FMantissa / other.FMantissa, static_cast<int>(blocks * Block));
    }

private:
    double FMantissa = 0;
    int FBlock = 0;

    void Normalise()
    {
        static const double high = std::ldexp(1.0, Block);
        static const double low = std::ldexp(1.0, -Block);
        if (FMantissa == 0) {
            FBlock = 0;
            return;
        }
        while (FMantissa >= high) {
            FMantissa = std::ldexp(FMantissa, -Block);
            ++FBlock;
        }
        while (FMantissa < low) {
            FMantissa = std::ldexp(FMantissa, Block);
            --FBlock;
        }
    }
};

class TExtendedMagnitude {
public:
    TExtendedMagnitude() = default;
    explicit TExtendedMagnitude(double value) : FValue(value) {}

    bool IsZero() const { return FValue == 0; }
    TExtendedMagnitude& operator+=(const TExtendedMagnitude& other)
    {
        FValue += other.FValue;
        return *this;
    }
    TExtendedMagnitude Times(double factor) const
    {
        TExtendedMagnitude result;
        result.FValue = FValue * factor;
        return result;
    }
    double Log2() const { return static_cast<double>(std::log2(FValue)); }
    double Over(const TExtendedMagnitude& other) const { return static_cast<double>(FValue / other.FValue); }

private:
    long double FValue = 0;
};

// Every count is at most 2^8192 and at least 1 when not zero.
constexpr bool ExtendedHoldsEveryCount = std::numeric_limits<long double>::max_exponent > MaxStrengthBits + 64 &&
                                         std::numeric_limits<long double>::digits >= 64;

using TDigits = std::vector<int>; // most significant first

enum class TBound { All, Less, Greater };

// A share of the weight at one character below which a counting state is set
// aside; far below what a double or the figures shown can tell.
const double NegligibleShare = std::ldexp(1.0, -100);

// What the count set aside: at most Drops states, each of which could have
// added at most 2^MostLog2 numerals.
struct TDropped {
    long long Drops = 0;
    double MostLog2 = -std::numeric_limits<double>::infinity();

    void Note(double log2)
    {
        ++Drops;
        MostLog2 = std::max(MostLog2, log2);
    }
    /// log2 of the most the dropped states could have added; -inf for none.
    double BoundLog2() const
    {
        return Drops == 0 ? -std::numeric_limits<double>::infinity()
                          : MostLog2 + std::log2(static_cast<double>(Drops));
    }
};

// The rules as a machine over the password's characters, one digit of the
// numeral at a time. A state is the characters counted so far for each
// required set (up to its minimum) and, with a longest run, the kind of the
// last character and the length of its run.
template <typename TMagnitude>
class TRuleMachine {
public:
    TRuleMachine(std::string_view charset, const TValidityTable& rules) : FCharset(charset), FRules(rules)
    {
        const int base = static_cast<int>(charset.size());
        FDigitClass.resize(static_cast<std::size_t>(base));
        std::map<int, int> classOfKey;
        for (int digit = 0; digit < base; ++digit) {
            const auto c = static_cast<unsigned char>(charset[static_cast<std::size_t>(digit)]);
            // Characters the rules cannot tell apart share a kind.
            const int key = (rules.Sets[c] & rules.Required) | (c == ' ' ? 1 << 16 : 0);
            auto [place, added] = classOfKey.emplace(key, static_cast<int>(FClassSets.size()));
            if (added) {
                FClassSets.push_back(static_cast<TRuleSets>(key & 0xFFFF));
                FClassSize.push_back(0);
            }
            FDigitClass[static_cast<std::size_t>(digit)] = place->second;
            ++FClassSize[static_cast<std::size_t>(place->second)];
            if (c == ' ')
                FSpaceDigit = digit;
        }
        FClasses = static_cast<int>(FClassSets.size());
        FPrefix.assign(static_cast<std::size_t>(FClasses), std::vector<int>(static_cast<std::size_t>(base) + 1, 0));
        for (int c = 0; c < FClasses; ++c) {
            for (int digit = 0; digit < base; ++digit)
                FPrefix[static_cast<std::size_t>(c)][static_cast<std::size_t>(digit) + 1] =
                    FPrefix[static_cast<std::size_t>(c)][static_cast<std::size_t>(digit)] +
                    (FDigitClass[static_cast<std::size_t>(digit)] == c ? 1 : 0);
        }

        // Counting states: one mixed-radix digit per required set.
        FCountStates = 1;
        for (int i = 0; i < RuleSetCount; ++i) {
            FStride[static_cast<std::size_t>(i)] = FCountStates;
            if ((rules.Required >> i & 1u) != 0)
                FCountStates *= rules.Minimum[static_cast<std::size_t>(i)] + 1;
        }
        FCountNext.assign(static_cast<std::size_t>(FCountStates) * static_cast<std::size_t>(FClasses), 0);
        for (int state = 0; state < FCountStates; ++state) {
            for (int c = 0; c < FClasses; ++c) {
                int next = state;
                for (int i = 0; i < RuleSetCount; ++i) {
                    if ((rules.Required >> i & 1u) == 0 || (FClassSets[static_cast<std::size_t>(c)] >> i & 1u) == 0)
                        continue;
                    const int count = state / FStride[static_cast<std::size_t>(i)] %
                                      (rules.Minimum[static_cast<std::size_t>(i)] + 1);
                    if (count < rules.Minimum[static_cast<std::size_t>(i)])
                        next += FStride[static_cast<std::size_t>(i)];
                }
                FCountNext[static_cast<std::size_t>(state * FClasses + c)] = next;
            }
        }
        FFullCount = FCountStates - 1; // every count at its minimum
        // The fewest characters that reach every minimum (a character of two
        // sets counts for both): a shorter numeral never meets the rules.
        std::vector<int> fewest(static_cast<std::size_t>(FCountStates), -1);
        std::vector<int> queue{0};
        fewest[0] = 0;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const int state = queue[i];
            for (int c = 0; c < FClasses; ++c) {
                const int next = FCountNext[static_cast<std::size_t>(state * FClasses + c)];
                if (fewest[static_cast<std::size_t>(next)] < 0) {
                    fewest[static_cast<std::size_t>(next)] = fewest[static_cast<std::size_t>(state)] + 1;
                    queue.push_back(next);
                }
            }
        }
        FFewestForFullCount = fewest[static_cast<std::size_t>(FFullCount)];

        FRun = rules.MaxConsecutive;
        // Run states: 0 before the first character, then (kind, run 1..FRun).
        FRunStates = FRun > 0 ? 1 + FClasses * FRun : 1;
    }

    /// Valid numerals of `length` digits: all of them, or those below or
    /// above `bound` (of the same length); with `firstNonZero` only those
    /// whose first digit is not 0. With `dropped` set, states too small to
    /// matter are set aside on the way and noted there.
    TMagnitude Count(std::size_t length, TBound which, const TDigits& bound, bool firstNonZero,
                     TDropped* dropped) const
    {
        if (length == 0 || FFewestForFullCount < 0 || length < static_cast<std::size_t>(FFewestForFullCount))
            return TMagnitude();
        const std::size_t states = static_cast<std::size_t>(FCountStates) * static_cast<std::size_t>(FRunStates);
        std::vector<TMagnitude> free(states), next(states);
        // The counting states that hold anything: after the first few dozen
        // characters nearly all the weight is in those whose counts reached
        // their minimums, and only they need to be gone through.
        std::vector<char> isLive(static_cast<std::size_t>(FCountStates), 0), nextIsLive(isLive.size(), 0);
        std::vector<int> live, nextLive;
        const auto markLive = [&](int count) {
            if (!nextIsLive[static_cast<std::size_t>(count)]) {
                nextIsLive[static_cast<std::size_t>(count)] = 1;
                nextLive.push_back(count);
            }
        };
        bool tightAlive = which != TBound::All;
        int tightCount = 0, tightRunState = 0, tightLast = -1;
        if (which == TBound::All) {
            free[0] = TMagnitude(1.0);
            isLive[0] = 1;
            live.push_back(0);
        }
        const double digitLog2 = std::log2(static_cast<double>(FCharset.size()));

        std::vector<int> excluded(static_cast<std::size_t>(FClasses));
        std::vector<TMagnitude> sums(static_cast<std::size_t>(FClasses));
        std::vector<int> inRange(static_cast<std::size_t>(FClasses));
        std::vector<TMagnitude> before(static_cast<std::size_t>(FClasses) + 1), slices;
        for (std::size_t position = 0; position < length; ++position) {
            const bool edge = position == 0 || position + 1 == length;
            const bool spaceBarred = FRules.NoStartEndInSpace && edge && FSpaceDigit >= 0;
            const bool zeroBarred = firstNonZero && position == 0;
            const auto barred = [&](int digit) {
                return (spaceBarred && digit == FSpaceDigit) || (zeroBarred && digit == 0);
            };
            std::fill(excluded.begin(), excluded.end(), 0);
            if (spaceBarred)
                ++excluded[static_cast<std::size_t>(FDigitClass[static_cast<std::size_t>(FSpaceDigit)])];
            if (zeroBarred && !(spaceBarred && FSpaceDigit == 0))
                ++excluded[static_cast<std::size_t>(FDigitClass[0])];

            for (const int count : nextLive) {
                nextIsLive[static_cast<std::size_t>(count)] = 0;
                std::fill_n(next.begin() + static_cast<std::ptrdiff_t>(count) * FRunStates, FRunStates, TMagnitude());
            }
            nextLive.clear();
            if (FRun == 0) {
                for (const int count : live) {
                    const TMagnitude& value = free[static_cast<std::size_t>(count)];
                    if (value.IsZero())
                        continue;
                    for (int c = 0; c < FClasses; ++c) {
                        const int size = FClassSize[static_cast<std::size_t>(c)] - excluded[static_cast<std::size_t>(c)];
                        if (size > 0) {
                            const int nextCount = FCountNext[static_cast<std::size_t>(count * FClasses + c)];
                            markLive(nextCount);
                            Add(next, value.Times(size), nextCount, 0);
                        }
                    }
                }
            } else {
                SpreadRuns(free, next, live, markLive, excluded, sums, before);
            }

            if (tightAlive) {
                const int b = bound[position];
                const int from = which == TBound::Less ? 0 : b + 1;
                const int to = which == TBound::Less ? b : static_cast<int>(FCharset.size());
                for (int c = 0; c < FClasses; ++c)
                    inRange[static_cast<std::size_t>(c)] = FPrefix[static_cast<std::size_t>(c)][static_cast<std::size_t>(to)] -
                                                          FPrefix[static_cast<std::size_t>(c)][static_cast<std::size_t>(from)];
                const auto leaveOut = [&](int digit) {
                    if (digit >= from && digit < to)
                        --inRange[static_cast<std::size_t>(FDigitClass[static_cast<std::size_t>(digit)])];
                };
                if (spaceBarred)
                    leaveOut(FSpaceDigit);
                if (zeroBarred && !(spaceBarred && FSpaceDigit == 0))
                    leaveOut(0);
                // The tight prefix is one numeral: its last digit is known, so
                // a branch digit equal to it continues its run.
                const bool lastInRange = FRun > 0 && tightLast >= from && tightLast < to && !barred(tightLast);
                const TMagnitude one(1.0);
                for (int c = 0; c < FClasses; ++c) {
                    int ways = inRange[static_cast<std::size_t>(c)];
                    if (lastInRange && FDigitClass[static_cast<std::size_t>(tightLast)] == c)
                        --ways;
                    if (ways > 0) {
                        const int nextCount = FCountNext[static_cast<std::size_t>(tightCount * FClasses + c)];
                        markLive(nextCount);
                        Add(next, one.Times(ways), nextCount, FRun > 0 ? RunState(c, 1) : 0);
                    }
                }
                if (lastInRange) {
                    const int c = FDigitClass[static_cast<std::size_t>(tightLast)];
                    const int run = RunOf(tightRunState) + 1;
                    if (run <= FRun) {
                        const int nextCount = FCountNext[static_cast<std::size_t>(tightCount * FClasses + c)];
                        markLive(nextCount);
                        Add(next, one, nextCount, RunState(c, run));
                    }
                }

                // The numeral goes on equal to the bound.
                if (barred(b)) {
                    tightAlive = false;
                } else {
                    const int c = FDigitClass[static_cast<std::size_t>(b)];
                    if (FRun > 0) {
                        const int run = b == tightLast ? RunOf(tightRunState) + 1 : 1;
                        if (run > FRun)
                            tightAlive = false;
                        tightRunState = RunState(c, run);
                    }
                    tightCount = FCountNext[static_cast<std::size_t>(tightCount * FClasses + c)];
                    tightLast = b;
                }
            }
            free.swap(next);
            isLive.swap(nextIsLive);
            live.swap(nextLive);
            if (dropped && position + 1 < length)
                DropNegligible(free, isLive, live, slices, dropped, static_cast<double>(length - position - 1) * digitLog2);
        }

        TMagnitude total;
        for (int runState = 0; runState < FRunStates; ++runState)
            total += free[static_cast<std::size_t>(FFullCount * FRunStates + runState)];
        return total;
    }

    /// True when the numeral, written in the set, is a valid password.
    bool IsValid(const TDigits& digits) const
    {
        std::string password;
        password.reserve(digits.size());
        for (const int digit : digits)
            password += FCharset[static_cast<std::size_t>(digit)];
        return IsPasswordValid(FRules, password);
    }

private:
    std::string_view FCharset;
    const TValidityTable& FRules;
    std::vector<int> FDigitClass;
    std::vector<TRuleSets> FClassSets;
    std::vector<int> FClassSize;
    std::vector<std::vector<int>> FPrefix; // digits below k in each kind
    int FClasses = 0;
    int FSpaceDigit = -1;
    std::array<int, RuleSetCount> FStride{};
    int FCountStates = 1;
    std::vector<int> FCountNext;
    int FFullCount = 0;
    int FFewestForFullCount = 0; // -1 when no numeral reaches every minimum
    int FRun = 0;
    int FRunStates = 1;

    int RunState(int kind, int run) const { return 1 + kind * FRun + (run - 1); }
    int RunOf(int runState) const { return (runState - 1) % FRun + 1; }

    void Add(std::vector<TMagnitude>& states, const TMagnitude& value, int count, int runState) const
    {
        states[static_cast<std::size_t>(count) * static_cast<std::size_t>(FRunStates) + static_cast<std::size_t>(runState)] += value;
    }

    // Sets aside the counting states whose weight is below 2^-100 of all
    // the weight at this character: whatever follows them, they cannot add
    // more than 2^-100 of the numerals that follow everything. What is set
    // aside is noted with the most the rest of the numeral could multiply it
    // by, N^(characters left), so that the caller can check the total it
    // dropped against the count and count again without dropping if it was
    // not negligible after all.
    void DropNegligible(std::vector<TMagnitude>& free, std::vector<char>& isLive, std::vector<int>& live,
                        std::vector<TMagnitude>& slices, TDropped* dropped, double remainingLog2) const
    {
        if (live.size() < 2)
            return;
        TMagnitude total;
        slices.assign(live.size(), TMagnitude());
        for (std::size_t i = 0; i < live.size(); ++i) {
            const std::size_t base = static_cast<std::size_t>(live[i]) * static_cast<std::size_t>(FRunStates);
            for (int runState = 0; runState < FRunStates; ++runState)
                slices[i] += free[base + static_cast<std::size_t>(runState)];
            total += slices[i];
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < live.size(); ++i) {
            const int count = live[i];
            if (slices[i].IsZero()) {
                isLive[static_cast<std::size_t>(count)] = 0;
                continue;
            }
            if (slices[i].Over(total) >= NegligibleShare) {
                live[kept++] = count;
                continue;
            }
            dropped->Note(slices[i].Log2() + remainingLog2);
            const std::size_t base = static_cast<std::size_t>(count) * static_cast<std::size_t>(FRunStates);
            std::fill_n(free.begin() + static_cast<std::ptrdiff_t>(base), FRunStates, TMagnitude());
            isLive[static_cast<std::size_t>(count)] = 0;
        }
        live.resize(kept);
    }

    // One character more after every free state, with a longest run: the
    // states of one count are summed per kind first, since a different
    // character starts a run of 1 whatever run it follows; only a repeat of
    // the last character continues its run.
    template <typename TMarkLive>
    void SpreadRuns(const std::vector<TMagnitude>& free, std::vector<TMagnitude>& next, const std::vector<int>& live,
                    const TMarkLive& markLive, const std::vector<int>& excluded, std::vector<TMagnitude>& sums,
                    std::vector<TMagnitude>& before) const
    {
        for (const int count : live) {
            const std::size_t base = static_cast<std::size_t>(count) * static_cast<std::size_t>(FRunStates);
            const TMagnitude& start = free[base];
            bool any = !start.IsZero();
            for (int c = 0; c < FClasses; ++c) {
                TMagnitude& sum = sums[static_cast<std::size_t>(c)];
                sum = TMagnitude();
                for (int run = 1; run <= FRun; ++run)
                    sum += free[base + static_cast<std::size_t>(RunState(c, run))];
                any = any || !sum.IsZero();
            }
            if (!any)
                continue;
            // The other kinds' weight for each kind, from sums before and
            // after it: only positive terms, so that nothing cancels.
            before[0] = start;
            for (int c = 0; c < FClasses; ++c) {
                before[static_cast<std::size_t>(c) + 1] = before[static_cast<std::size_t>(c)];
                before[static_cast<std::size_t>(c) + 1] += sums[static_cast<std::size_t>(c)];
            }
            TMagnitude after;
            for (int c = FClasses - 1; c >= 0; --c) {
                const int size = FClassSize[static_cast<std::size_t>(c)] - excluded[static_cast<std::size_t>(c)];
                TMagnitude others = before[static_cast<std::size_t>(c)];
                others += after;
                after += sums[static_cast<std::size_t>(c)];
                if (size <= 0)
                    continue;
                // The last character itself is allowed here unless its kind lost a character.
                const bool sameAllowed = excluded[static_cast<std::size_t>(c)] == 0;
                const int nextCount = FCountNext[static_cast<std::size_t>(count * FClasses + c)];
                markLive(nextCount);
                TMagnitude into = others.Times(size);
                const int afterSameKind = sameAllowed ? size - 1 : size;
                if (afterSameKind > 0)
                    into += sums[static_cast<std::size_t>(c)].Times(afterSameKind);
                Add(next, into, nextCount, RunState(c, 1));
                if (!sameAllowed)
                    continue;
                for (int run = 1; run < FRun; ++run) {
                    const TMagnitude& repeated = free[base + static_cast<std::size_t>(RunState(c, run))];
                    if (!repeated.IsZero())
                        Add(next, repeated, nextCount, RunState(c, run + 1));
                }
            }
        }
    }
};

// The base-N digits of 2^bits.
TDigits PowerOfTwoDigits(int base, int bits)
{
    TLargeNumber number;
    LargeZero(number);
    number[static_cast<std::size_t>(bits / 8)] = static_cast<std::uint8_t>(1u << (bits % 8));
    std::string alphabet;
    for (int digit = 0; digit < base; ++digit)
        alphabet += static_cast<char>(digit);
    std::string numeral;
    RandomDataToPassword(alphabet, number, numeral);
    TDigits digits;
    digits.reserve(numeral.size());
    for (const char c : numeral)
        digits.push_back(static_cast<unsigned char>(c));
    return digits;
}

TDigits PadFront(const TDigits& digits, std::size_t length)
{
    TDigits padded(length > digits.size() ? length - digits.size() : 0, 0);
    padded.insert(padded.end(), digits.begin(), digits.end());
    return padded;
}

std::uint64_t Power(std::uint64_t base, std::size_t exponent)
{
    std::uint64_t result = 1;
    for (std::size_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

std::uint64_t Value(const TDigits& digits, std::size_t from, std::size_t to, std::uint64_t base)
{
    std::uint64_t value = 0;
    for (std::size_t i = from; i < to; ++i)
        value = value * base + static_cast<std::uint64_t>(digits[i]);
    return value;
}

template <typename TMagnitude>
TRuleCount Finish(const TMagnitude& valid, int requestBits)
{
    TRuleCount result;
    if (valid.IsZero())
        return result;
    result.Meetable = true;
    result.ValidValuesLog2 = valid.Log2();
    result.ValidFraction = std::exp2(std::min(0.0, result.ValidValuesLog2 - requestBits));
    return result;
}

template <typename TMagnitude>
TRuleCount Count(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules,
                 TDropped* dropped, double& weightLog2)
{
    const int base = static_cast<int>(charset.size());
    if (base < 2 || base > 255)
        return {};
    const TRuleMachine<TMagnitude> machine(charset, rules);
    const TDigits m = PowerOfTwoDigits(base, figures.RequestBits);
    const std::size_t mLength = m.size();
    const std::size_t minLength = figures.MinLength;
    // M = N^(mLength - 1) exactly: no numeral of mLength digits lies below it.
    const bool mIsPower = m[0] == 1 && std::all_of(m.begin() + 1, m.end(), [](int d) { return d == 0; });

    if (figures.Length == 0) {
        // By strength: value V gives its numeral padded to minLength digits,
        // one password per value.
        TMagnitude valid;
        if (mLength <= minLength)
            valid += machine.Count(minLength, TBound::Less, PadFront(m, minLength), false, dropped);
        else
            valid += machine.Count(minLength, TBound::All, {}, false, dropped);
        for (std::size_t length = minLength + 1; length <= mLength; ++length) {
            if (length < mLength)
                valid += machine.Count(length, TBound::All, {}, true, dropped);
            else if (!mIsPower)
                valid += machine.Count(length, TBound::Less, m, true, dropped);
        }
        weightLog2 = 0;
        TRuleCount result = Finish(valid, figures.RequestBits);
        result.EntropyBits = result.Meetable ? result.ValidValuesLog2 : 0;
        return result;
    }

    // By length: numerals of D digits lose their first f = ceil((D-L)/2) and
    // last r = floor((D-L)/2) digits. A password P is reached from the values
    // X * N^r + low with X = top * N^L + P: every top and low for the shorter
    // numerals, and below M for the longest.
    const std::size_t length = figures.Length;
    const auto n = static_cast<std::uint64_t>(base);
    std::uint64_t k = 0, w = 0, e = 0;
    bool partial = false;
    TDigits threshold;
    const std::size_t longest = std::max(minLength, mLength);
    for (std::size_t d = minLength; d <= longest; ++d) {
        const bool padded = d == minLength;
        const std::size_t f = (d - length + 1) / 2;
        const std::size_t r = (d - length) / 2;
        const std::uint64_t topMin = padded ? 0 : Power(n, f - 1);
        if (!padded && d == mLength && mIsPower)
            continue; // empty
        const bool full = d < mLength; // every numeral of d digits lies below M
        if (!padded && d > mLength)
            continue;
        if (full) {
            k += (Power(n, f) - topMin) * Power(n, r);
            continue;
        }
        // The numerals of d digits run into M: M written with d digits.
        const TDigits bound = PadFront(m, d);
        const std::uint64_t qt = Value(bound, 0, f, n);
        k += (qt - topMin) * Power(n, r);
        w = Power(n, r);
        e = Value(bound, d - r, d, n);
        threshold.assign(bound.begin() + static_cast<std::ptrdiff_t>(f),
                         bound.begin() + static_cast<std::ptrdiff_t>(f + length));
        partial = true;
    }

    struct TGroup {
        TMagnitude passwords;
        std::uint64_t values;
    };
    std::vector<TGroup> groups;
    if (partial) {
        groups.push_back({machine.Count(length, TBound::Less, threshold, false, dropped), k + w});
        groups.push_back({machine.IsValid(threshold) ? TMagnitude(1.0) : TMagnitude(), k + e});
        groups.push_back({machine.Count(length, TBound::Greater, threshold, false, dropped), k});
    } else {
        groups.push_back({machine.Count(length, TBound::All, {}, false, dropped), k});
    }
    TMagnitude valid;
    double weights = 0;
    for (const TGroup& group : groups) {
        weights += static_cast<double>(group.values);
        if (group.values != 0)
            valid += group.passwords.Times(static_cast<double>(group.values));
    }
    weightLog2 = std::log2(std::max(weights, 1.0));
    TRuleCount result = Finish(valid, figures.RequestBits);
    if (!result.Meetable)
        return result;
    double entropy = 0;
    for (const TGroup& group : groups) {
        if (group.values == 0 || group.passwords.IsZero())
            continue;
        const TMagnitude share = group.passwords.Times(static_cast<double>(group.values));
        // log2(C / c) >= 0, from the exponent of C and the small integer c.
        const double information = valid.Log2() - std::log2(static_cast<double>(group.values));
        entropy += share.Over(valid) * information;
    }
    result.EntropyBits = entropy;
    return result;
}

// The count with the negligible states set aside, checked: when what was set
// aside could reach 2^-64 of the count (or the count came out 0), it is
// counted again through every state.
template <typename TMagnitude>
TRuleCount CountQuickly(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules)
{
    TDropped dropped;
    double weightLog2 = 0;
    const TRuleCount quick = Count<TMagnitude>(charset, figures, rules, &dropped, weightLog2);
    if (dropped.Drops == 0 || (quick.Meetable && dropped.BoundLog2() + weightLog2 < quick.ValidValuesLog2 - 64))
        return quick;
    return Count<TMagnitude>(charset, figures, rules, nullptr, weightLog2);
}

} // namespace

TRuleCount CountValidPasswords(std::string_view charset, const TGenerationFigures& figures,
                               const TValidityTable& rules)
{
    if constexpr (ExtendedHoldsEveryCount)
        return CountQuickly<TExtendedMagnitude>(charset, figures, rules);
    else
        return CountQuickly<TWideMagnitude>(charset, figures, rules);
}

TRuleCount CountValidPasswordsPortably(std::string_view charset, const TGenerationFigures& figures,
                                       const TValidityTable& rules)
{
    return CountQuickly<TWideMagnitude>(charset, figures, rules);
}

TRuleCount CountValidPasswordsThroughEveryState(std::string_view charset, const TGenerationFigures& figures,
                                                const TValidityTable& rules)
{
    double weightLog2 = 0;
    if constexpr (ExtendedHoldsEveryCount)
        return Count<TExtendedMagnitude>(charset, figures, rules, nullptr, weightLog2);
    else
        return Count<TWideMagnitude>(charset, figures, rules, nullptr, weightLog2);
}

namespace {

// The count's whole input, written out: equal keys give equal counts.
std::string CountKey(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules)
{
    std::string key(charset);
    const auto append = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(figures.Bits);
    append(figures.RequestBits);
    append(figures.MinLength);
    append(figures.Length);
    // Only the characters of the set can make a difference in the table.
    for (const char c : charset)
        append(rules.Sets[static_cast<unsigned char>(c)]);
    append(rules.Required);
    append(rules.Minimum);
    append(rules.Counts);
    append(rules.NoStartEndInSpace);
    append(rules.MaxConsecutive);
    append(charset.size());
    return key;
}

class TRuleCountCache {
public:
    static constexpr std::size_t Kept = 16;

    ~TRuleCountCache()
    {
        for (TEntry& entry : FEntries)
            WipeString(entry.Key);
    }

    std::shared_future<TRuleCount> Find(const std::string& key)
    {
        const std::lock_guard lock(FMutex);
        const auto found = Locate(key);
        return found == FEntries.end() ? std::shared_future<TRuleCount>() : found->Count;
    }

    // The count for the key: made by this caller, or by the one that began
    // it first.
    TRuleCount Get(std::string key, std::string_view charset, const TGenerationFigures& figures,
                   const TValidityTable& rules)
    {
        std::promise<TRuleCount> promise;
        const TEntry* mine = nullptr;
        {
            const std::lock_guard lock(FMutex);
            if (const auto found = Locate(key); found != FEntries.end()) {
                const std::shared_future<TRuleCount> count = found->Count;
                WipeString(key);
                return count.get();
            }
            FEntries.push_front({std::move(key), promise.get_future().share()});
            mine = &FEntries.front();
            if (FEntries.size() > Kept) {
                WipeString(FEntries.back().Key);
                FEntries.pop_back();
            }
        }
        try {
            const TRuleCount count = CountValidPasswords(charset, figures, rules);
            promise.set_value(count);
            return count;
        } catch (...) {
            // Out of memory: the next caller tries again.
            promise.set_exception(std::current_exception());
            const std::lock_guard lock(FMutex);
            const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                            [mine](const TEntry& entry) { return &entry == mine; });
            if (found != FEntries.end()) {
                WipeString(found->Key);
                FEntries.erase(found);
            }
            throw;
        }
    }

private:
    struct TEntry {
        std::string Key;
        std::shared_future<TRuleCount> Count;
    };
    std::mutex FMutex;
    std::list<TEntry> FEntries; // the latest first

    std::list<TEntry>::iterator Locate(const std::string& key)
    {
        const auto found = std::find_if(FEntries.begin(), FEntries.end(), [&key](const TEntry& entry) {
            return entry.Key.size() == key.size() && std::memcmp(entry.Key.data(), key.data(), key.size()) == 0;
        });
        if (found != FEntries.end() && found != FEntries.begin())
            FEntries.splice(FEntries.begin(), FEntries, found);
        return found == FEntries.end() ? FEntries.end() : FEntries.begin();
    }
};

TRuleCountCache& Cache()
{
    static TRuleCountCache cache;
    return cache;
}

} // namespace

TRuleCount SharedRuleCount(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules)
{
    return Cache().Get(CountKey(charset, figures, rules), charset, figures, rules);
}

std::optional<TRuleCount> SharedRuleCountIfKnown(std::string_view charset, const TGenerationFigures& figures,
                                                 const TValidityTable& rules)
{
    std::string key = CountKey(charset, figures, rules);
    const std::shared_future<TRuleCount> count = Cache().Find(key);
    WipeString(key);
    if (!count.valid() || count.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return count.get();
}

bool RuleCountIsQuick(std::string_view charset, const TGenerationFigures& figures, const TValidityTable& rules)
{
    // The states the count goes through at each character, at most.
    double states = 1;
    for (int i = 0; i < RuleSetCount; ++i) {
        if ((rules.Required >> i & 1u) != 0)
            states *= rules.Minimum[static_cast<std::size_t>(i)] + 1;
    }
    if (rules.MaxConsecutive > 0)
        states *= 1 + static_cast<double>(RuleSetCount + 1) * rules.MaxConsecutive;
    const double characters = static_cast<double>(std::max<std::size_t>(figures.MinLength, figures.Length)) + 1;
    const double passes = figures.Length != 0 ? 2 : 1 + (charset.size() < 4 ? 8 : 1);
    return states * characters * passes <= 100000;
}

namespace {

// An upper bound on the chance that `length` uniform characters of the set
// break a rule: for each required set the chance of fewer characters than
// its minimum, a run longer than the longest allowed starting at any place,
// a space at either end.
double BreakChanceBound(std::string_view charset, std::size_t length, const TValidityTable& rules)
{
    const double n = static_cast<double>(charset.size());
    const double l = static_cast<double>(length);
    double chance = 0;
    for (int set = 0; set < RuleSetCount; ++set) {
        if ((rules.Required >> set & 1u) == 0)
            continue;
        const double members = static_cast<double>(std::count_if(charset.begin(), charset.end(), [&](char c) {
            return (rules.Sets[static_cast<unsigned char>(c)] >> set & 1u) != 0;
        }));
        if (members == 0)
            return 1;
        const double p = members / n;
        // P(fewer than m of `length`), term by term in logarithms.
        for (int j = 0; j < rules.Minimum[static_cast<std::size_t>(set)] && j <= static_cast<int>(length); ++j) {
            const double logTerm = std::lgamma(l + 1) - std::lgamma(j + 1.0) - std::lgamma(l - j + 1) +
                                   j * std::log(p) + (l - j) * std::log1p(-p);
            chance += p == 1 ? (j == static_cast<int>(length) ? 1 : 0) : std::exp(logTerm);
        }
    }
    if (rules.MaxConsecutive > 0 && length > static_cast<std::size_t>(rules.MaxConsecutive))
        chance += (l - rules.MaxConsecutive) * std::pow(n, -rules.MaxConsecutive);
    if (rules.NoStartEndInSpace && charset.find(' ') != std::string_view::npos)
        chance += 2 / n;
    return chance;
}

} // namespace

double ValidFractionLowerBound(std::string_view charset, const TGenerationFigures& figures,
                               const TValidityTable& rules)
{
    const int base = static_cast<int>(charset.size());
    if (base < 2 || base > 255)
        return 0;
    const double digitLog2 = std::log2(static_cast<double>(base));
    if (figures.Length == 0) {
        // By strength every drawn value V < M = 2^RequestBits gives its
        // numeral padded to MinLength digits. When N^MinLength <= M the
        // values below it are every numeral of MinLength digits, each once;
        // otherwise every value gives MinLength digits, and at most all the
        // numerals that break a rule are among them.
        const double length = static_cast<double>(figures.MinLength);
        const double breaks = std::min(1.0, BreakChanceBound(charset, figures.MinLength, rules));
        const double log2Ratio = length * digitLog2 - figures.RequestBits; // log2(N^MinLength / M)
        if (log2Ratio <= 0)
            return std::exp2(log2Ratio) * (1 - breaks);
        return std::max(0.0, 1 - breaks * std::exp2(log2Ratio));
    }
    // By length a password is reached from between k and k + max(w, e)
    // drawn values (see Count), so its share of the draws is at least
    // k / (k + max(w, e)) of its share among uniform passwords.
    const TDigits m = PowerOfTwoDigits(base, figures.RequestBits);
    const std::size_t mLength = m.size();
    const bool mIsPower = m[0] == 1 && std::all_of(m.begin() + 1, m.end(), [](int d) { return d == 0; });
    const std::size_t length = figures.Length;
    const std::size_t minLength = figures.MinLength;
    const auto n = static_cast<std::uint64_t>(base);
    double k = 0, most = 0;
    for (std::size_t d = minLength; d <= std::max(minLength, mLength); ++d) {
        const bool padded = d == minLength;
        const std::size_t f = (d - length + 1) / 2;
        const std::size_t r = (d - length) / 2;
        if (f > 6 || r > 6)
            return 0; // beyond the small powers worked out here
        if (!padded && ((d == mLength && mIsPower) || d > mLength))
            continue;
        const double topMin = padded ? 0 : static_cast<double>(Power(n, f - 1));
        if (d < mLength) {
            k += (static_cast<double>(Power(n, f)) - topMin) * static_cast<double>(Power(n, r));
            continue;
        }
        const TDigits bound = PadFront(m, d);
        k += (static_cast<double>(Value(bound, 0, f, n)) - topMin) * static_cast<double>(Power(n, r));
        most = std::max(static_cast<double>(Power(n, r)), static_cast<double>(Value(bound, d - r, d, n)));
    }
    if (k <= 0)
        return 0;
    const double breaks = BreakChanceBound(charset, length, rules);
    return std::max(0.0, (1 - breaks) * k / (k + most));
}
