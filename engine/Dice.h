#pragma once

#include "BigNumber.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Dice the user rolls as the random source. The rolls are digits of one
// number in base `sides`; bytes are cut from it only where every byte value
// is exactly equally likely, and every bit a roll gives is counted.

/// The dice a user may roll: 2 is a coin (heads 1, tails 2).
inline constexpr std::array<int, 7> DiceSidesChoices{2, 4, 6, 8, 10, 12, 20};
inline constexpr int DefaultDiceSides = 6;

/// True for the sides of DiceSidesChoices.
bool IsDiceSides(int sides);

/// The die a DiceSides setting names: its sides when they are one of
/// DiceSidesChoices, otherwise DefaultDiceSides.
int DiceSidesOf(int stored);

/// "a coin", "a six-sided die", "a 20-sided die".
std::string DieName(int sides);

/// log2(sides): the bits one roll gives.
double BitsPerRoll(int sides);

/// True for the characters between rolls: spaces, tabs, commas, line breaks.
bool IsRollSeparator(char c);

/// The roll a typed number stands for, 1 to `sides`, or 0 when it is none.
/// Digits only; for ten-sided dice, whose faces run 0 to 9, 0 is read as 10.
int ReadRoll(std::string_view text, int sides);

/// One roll as typed: where it stands in the text and what it reads as
/// (0 when it is not a roll of the die).
struct TRollToken {
    std::size_t Start = 0;
    std::size_t Length = 0;
    int Roll = 0;
};

/// The rolls of a text in order, each a run of characters between
/// separators.
std::vector<TRollToken> ScanRolls(std::string_view text, int sides);

/// Why a typed roll was not taken: "\"7\" is not a roll of a six-sided die
/// (1 to 6)". The token is shown only up to a few characters.
std::string RollRefusedMessage(std::string_view token, int sides);

/// The fewest rolls whose number reaches 2^(8 x bytes): sides^k >= 2^(8 x bytes).
int RollsForBytes(int sides, int bytes);

/// What one request asks of the dice.
struct TDiceRequest {
    int Sides = DefaultDiceSides;
    /// Words found by their dice numbers, taken first: this many words of
    /// RollsPerWord rolls each, the first roll the first digit.
    int Words = 0;
    int RollsPerWord = 0;
    /// Bytes made from the rolls after the words, every value equally likely.
    int Bytes = 0;
};

/// Collects the rolls of one request and turns them into its words and bytes.
///
/// The rolls after the words are the digits, most significant first, of a
/// number R below W = sides^k. Once W reaches 2^(8 x bytes), with M the
/// largest multiple of 2^(8 x bytes) not above W, an R below M gives
/// R mod 2^(8 x bytes) as the bytes, each value exactly as likely as any
/// other. An R from M up cannot; it is recounted as the number R - M below
/// W - M, itself exactly uniform, which further rolls extend, so no bit of
/// those rolls is thrown away. On the first check this is the plain rule:
/// k rolls, R < M, the bytes are R mod 2^(8 x bytes).
class TDiceCollector {
public:
    /// Requests are kept within what the storage was made for: at most
    /// 1024 bytes and MaxPassphraseWords words of 5 rolls.
    explicit TDiceCollector(const TDiceRequest& request);
    /// Wipes the rolls.
    ~TDiceCollector();
    TDiceCollector(const TDiceCollector&) = delete;
    TDiceCollector& operator=(const TDiceCollector&) = delete;

    const TDiceRequest& Request() const { return FRequest; }

    /// Takes one roll, 1 to Sides. False, taking nothing, once the request
    /// is complete or for a roll that is not one of the die.
    bool Add(int roll);
    /// Takes the last roll back.
    void RemoveLast();
    /// Forgets every roll and all that was made of them.
    void Clear();

    bool Complete() const;
    int RollsTaken() const { return static_cast<int>(FRolls.size()); }
    /// The rolls still needed at the least; more after a recount.
    int RollsStillNeeded() const;
    /// The rolls a request needs when nothing falls to be recounted.
    int RollsAtFirst() const { return FRollsAtFirst; }
    /// How many times the bytes' rolls fell from M up and were recounted.
    int Recounts() const { return FRecounts; }

    /// The bits the rolls so far have given and still hold: log2 of the
    /// number of equally likely values they stand for.
    double BitsGathered() const;
    /// The bits the request needs: its words' and its bytes'.
    double BitsNeeded() const;

    /// Words whose rolls are all in.
    int WordsFound() const;
    /// The place of word i in a list in dice order (11111 is 0).
    std::uint32_t WordIndex(int word) const;
    /// The dice number of word i as the rolls read ("24255").
    std::string WordNumber(int word) const;

    /// Writes the request's bytes once Complete, least significant first:
    /// in a TLargeNumber the first roll is the most significant digit.
    void CopyBytes(std::uint8_t* destination) const;

private:
    int WordRolls() const { return FRequest.Words * FRequest.RollsPerWord; }
    void Replay();
    void AddToNumber(int roll);

    TDiceRequest FRequest;
    int FRollsAtFirst = 0;
    std::vector<std::uint8_t> FRolls;
    // The bytes' part: R below W, and whether R < M was reached.
    TBigNumber FValue;
    TBigNumber FRange;
    bool FBytesReady = false;
    int FRecounts = 0;
};
