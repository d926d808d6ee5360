/*
 * Turns typed dice rolls into word numbers and evenly distributed bytes. ScanRolls splits the text
 * and ReadRoll values each piece; TDiceCollector::Add stores a valid roll and passes those after
 * the words to AddToNumber. There a value and its range grow together until the bytes can be cut
 * out or the remainder is recounted. The stored rolls remain the basis for everything, so taking
 * one back rebuilds the number from them.
 */
#include "Dice.h"

#include "WipeString.h"

#include <algorithm>
#include <cmath>

namespace {

// A roll as a digit of the number: 1 is 0, the die's highest face is sides - 1.
std::uint32_t Digit(int roll)
{
    return static_cast<std::uint32_t>(roll - 1);
}

// The fewest rolls that take `range` to 2^bits or beyond.
int RollsToReach(const TBigNumber& range, int sides, int bits)
{
    // The range must not be zero, as multiplying would never widen it and the loop would not end.
    // Works on a copy, so the caller's range stays as it is.
    TBigNumber reach;
    reach.Reserve(bits + 8);
    reach.CopyFrom(range);
    int rolls = 0;
    while (reach.BitWidth() <= bits) {
        reach.MultiplyBy(static_cast<std::uint32_t>(sides));
        ++rolls;
    }
    return rolls;
}

// log2 of a number from its top 64 bits, close enough for a figure shown
// with one decimal.
double Log2(const TBigNumber& number)
{
    const int width = number.BitWidth();
    if (width == 0)
        return 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width + 7) / 8);
    number.ToBytes(bytes.data(), bytes.size());
    double top = 0;
    const std::size_t first = bytes.size() > 8 ? bytes.size() - 8 : 0;
    for (std::size_t i = bytes.size(); i-- > first;)
        top = top * 256 + bytes[i];
    // Each low byte left out is worth 8 bits: a ten-byte number is read from bytes 9 down to 2,
    // and 16 is added.
    return std::log2(top) + 8.0 * static_cast<double>(first);
}

} // namespace

bool IsDiceSides(int sides)
{
    return std::find(DiceSidesChoices.begin(), DiceSidesChoices.end(), sides) != DiceSidesChoices.end();
}

int DiceSidesOf(int stored)
{
    return IsDiceSides(stored) ? stored : DefaultDiceSides;
}

std::string DieName(int sides)
{
    switch (sides) {
    case 2: return "a coin";
    case 4: return "a four-sided die";
    case 6: return "a six-sided die";
    case 8: return "an eight-sided die";
    case 10: return "a ten-sided die";
    case 12: return "a twelve-sided die";
    default: return "a " + std::to_string(sides) + "-sided die";
    }
}

double BitsPerRoll(int sides)
{
    return std::log2(static_cast<double>(sides));
}

bool IsRollSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

int ReadRoll(std::string_view text, int sides)
{
    // Three digits are more than any die has; more would only overflow.
    if (text.empty() || text.size() > 3 || !IsDiceSides(sides))
        return 0;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    // The test is on the value, so "0", "00" and "10" all read as 10 on a ten-sided die.
    if (value == 0 && sides == 10)
        return 10;
    return value >= 1 && value <= sides ? value : 0;
}

std::vector<TRollToken> ScanRolls(std::string_view text, int sides)
{
    std::vector<TRollToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsRollSeparator(text[i])) {
            ++i;
            continue;
        }
        // The text here is not a separator, so the token has at least one character and the scan
        // moves on. "6,,3 x" gives three tokens with rolls 6, 3 and 0; the one that is no roll
        // stays in the list.
        TRollToken token;
        token.Start = i;
        while (i < text.size() && !IsRollSeparator(text[i]))
            ++i;
        token.Length = i - token.Start;
        token.Roll = ReadRoll(text.substr(token.Start, token.Length), sides);
        tokens.push_back(token);
    }
    return tokens;
}

std::string RollRefusedMessage(std::string_view token, int sides)
{
    constexpr std::size_t shown = 12;
    std::string quoted = "\"" + std::string(token.substr(0, shown)) + (token.size() > shown ? "..." : "") + "\"";
    if (sides == 2)
        return quoted + " is not a toss of a coin (1 for heads, 2 for tails)";
    std::string range = "1 to " + std::to_string(sides);
    if (sides == 10)
        range += ", or 0 for 10";
    return quoted + " is not a roll of " + DieName(sides) + " (" + range + ")";
}

int RollsForBytes(int sides, int bytes)
{
    // One byte takes four rolls of a six-sided die: 6^3 = 216 falls short of 256, 6^4 = 1296 does
    // not.
    TBigNumber one;
    one.SetOne();
    return RollsToReach(one, sides, 8 * bytes);
}

TDiceCollector::TDiceCollector(const TDiceRequest& request) : FRequest(request)
{
    FRequest.Words = std::clamp(FRequest.Words, 0, 100);
    FRequest.RollsPerWord = std::clamp(FRequest.RollsPerWord, 0, 5);
    FRequest.Bytes = std::clamp(FRequest.Bytes, 0, 1024);
    if (!IsDiceSides(FRequest.Sides))
        FRequest.Sides = DefaultDiceSides;
    // Must follow the clamps, since WordRolls and the reserves below work from the corrected
    // request.
    FRollsAtFirst = WordRolls() + (FRequest.Bytes > 0 ? RollsForBytes(FRequest.Sides, FRequest.Bytes) : 0);
    // The rolls and the number never move once made: storage that grew
    // would leave the old copy behind unwiped. Room for a few recounts; one
    // more is rarer than one in a million for any request.
    FRolls.reserve(static_cast<std::size_t>(FRollsAtFirst) * 2 + 64);
    // The range is at most 8 x Bytes bits wide before a roll multiplies it by 20 or less, which
    // adds no more than 5 bits; 8 spare bits cover that.
    const int bits = 8 * FRequest.Bytes + 8;
    FValue.Reserve(bits);
    FRange.Reserve(bits);
    // Sets the range to one. Left at zero, it would stay zero whatever was rolled.
    Clear();
}

TDiceCollector::~TDiceCollector()
{
    Clear();
}

void TDiceCollector::Clear()
{
    // Wiped before the clear, while the size still covers the rolls.
    WipeBytes(FRolls.data(), FRolls.size());
    FRolls.clear();
    FValue.SetZero();
    FRange.SetOne();
    FRecounts = 0;
    // A request without bytes has nothing to wait for here, so Complete then depends on the word
    // rolls alone.
    FBytesReady = FRequest.Bytes == 0;
}

bool TDiceCollector::Complete() const
{
    return RollsTaken() >= WordRolls() && FBytesReady;
}

bool TDiceCollector::Add(int roll)
{
    if (Complete() || roll < 1 || roll > FRequest.Sides)
        return false;
    if (FRolls.size() == FRolls.capacity()) {
        // Beyond the room made: move into new storage and wipe the old.
        std::vector<std::uint8_t> larger;
        larger.reserve(FRolls.capacity() * 2);
        larger.assign(FRolls.begin(), FRolls.end());
        WipeBytes(FRolls.data(), FRolls.size());
        FRolls.swap(larger);
    }
    FRolls.push_back(static_cast<std::uint8_t>(roll));
    // The new roll is already counted: with two words of five rolls, the 11th roll is the first
    // digit of the number.
    if (RollsTaken() > WordRolls())
        AddToNumber(roll);
    return true;
}

// Example with six-sided dice and one byte: four rolls make W = 1296 and M = 1280. Rolls 1, 2, 3,
// 4 are digits 0, 1, 2, 3, so R = 51 and the byte is 51. Rolls 6, 6, 6, 5 give R = 1294, which is
// not below M; R becomes 14 and W becomes 16, and later rolls extend these.
void TDiceCollector::AddToNumber(int roll)
{
    const int bits = 8 * FRequest.Bytes;
    FValue.MultiplyAdd(static_cast<std::uint32_t>(FRequest.Sides), Digit(roll));
    FRange.MultiplyBy(static_cast<std::uint32_t>(FRequest.Sides));
    // Below 2^bits M would be 0, and no R could lie under it.
    if (FRange.BitWidth() <= bits)
        return;
    // R < M exactly when R and W agree on nothing above the low bits: M is
    // W with its low bits cleared, and R < W.
    if (FValue.IsLessAbove(bits, FRange)) {
        FBytesReady = true;
        FValue.KeepLowBits(bits);
        return;
    }
    // R >= M: R - M and W - M are R and W without their high parts.
    FValue.KeepLowBits(bits);
    // The range cannot become zero: R is at least M and below W, so W - M is at least 1.
    FRange.KeepLowBits(bits);
    ++FRecounts;
}

void TDiceCollector::RemoveLast()
{
    if (FRolls.empty())
        return;
    // Zeroed first, because Clear wipes only the rolls within the size and this one leaves it.
    FRolls.back() = 0;
    FRolls.pop_back();
    Replay();
}

// Starts over instead of undoing one step, because KeepLowBits has dropped the high parts that
// going back would need. FRolls also holds the rolls from before a recount, so the same recounts
// come out again.
void TDiceCollector::Replay()
{
    const std::size_t count = FRolls.size();
    FValue.SetZero();
    FRange.SetOne();
    FRecounts = 0;
    FBytesReady = FRequest.Bytes == 0;
    for (std::size_t i = static_cast<std::size_t>(WordRolls()); i < count; ++i)
        AddToNumber(FRolls[i]);
}

int TDiceCollector::RollsStillNeeded() const
{
    if (Complete())
        return 0;
    const int wordsLeft = std::max(0, WordRolls() - RollsTaken());
    if (FRequest.Bytes == 0)
        return wordsLeft;
    // While words are still being rolled the range is one, which gives the full count for the
    // bytes. After a recount it starts from what is left: from 16, two six-sided rolls reach 576
    // and so one byte.
    return wordsLeft + RollsToReach(FRange, FRequest.Sides, 8 * FRequest.Bytes);
}

double TDiceCollector::BitsGathered() const
{
    const double perRoll = BitsPerRoll(FRequest.Sides);
    const int wordRolls = std::min(RollsTaken(), WordRolls());
    // Once the bytes are cut, they count as exactly 8 bits each; what the range held beyond them
    // is no longer included.
    if (FBytesReady)
        return wordRolls * perRoll + 8.0 * FRequest.Bytes;
    return wordRolls * perRoll + Log2(FRange);
}

double TDiceCollector::BitsNeeded() const
{
    return WordRolls() * BitsPerRoll(FRequest.Sides) + 8.0 * FRequest.Bytes;
}

int TDiceCollector::WordsFound() const
{
    if (FRequest.RollsPerWord == 0)
        return 0;
    // Whole division, so a word with some of its rolls missing is not counted.
    return std::min(RollsTaken(), WordRolls()) / FRequest.RollsPerWord;
}

// Reads the word's rolls as digits in base Sides, first roll highest: 24255 on six-sided dice is
// digits 1, 3, 1, 4, 4, or 1296 + 648 + 36 + 24 + 4 = 2008. The word must be below WordsFound, as
// the access to FRolls is unchecked.
std::uint32_t TDiceCollector::WordIndex(int word) const
{
    std::uint32_t index = 0;
    for (int i = 0; i < FRequest.RollsPerWord; ++i)
        index = index * static_cast<std::uint32_t>(FRequest.Sides)
            + Digit(FRolls[static_cast<std::size_t>(word * FRequest.RollsPerWord + i)]);
    return index;
}

// A roll of 10 or more adds two characters, so the text can be longer than RollsPerWord. The same
// limit on the word applies as in WordIndex.
std::string TDiceCollector::WordNumber(int word) const
{
    std::string number;
    for (int i = 0; i < FRequest.RollsPerWord; ++i)
        number += std::to_string(FRolls[static_cast<std::size_t>(word * FRequest.RollsPerWord + i)]);
    return number;
}

// The destination needs room for Request().Bytes, the count after clamping. It is left untouched
// while the request is incomplete.
void TDiceCollector::CopyBytes(std::uint8_t* destination) const
{
    if (Complete())
        FValue.ToBytes(destination, static_cast<std::size_t>(FRequest.Bytes));
}
