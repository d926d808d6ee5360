#pragma once

#include "CliOutput.h"
#include "Dice.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct TWordList;

/// Where korimbo-cli reads the rolls of --dice: standard input in the
/// program, a text in the tests.
class TRollInput {
public:
    virtual ~TRollInput() = default;
    /// The next line without its end; false at the end of the input.
    virtual bool ReadLine(std::string& line) = 0;
    /// A person types the rolls as they are asked for.
    virtual bool Interactive() const = 0;
};

/// Standard input, read as it comes; a terminal is interactive.
class TStandardRollInput final : public TRollInput {
public:
    TStandardRollInput();
    ~TStandardRollInput() override;
    bool ReadLine(std::string& line) override;
    bool Interactive() const override { return FInteractive; }

private:
    bool FInteractive = false;
    bool FEnd = false;
    std::string FPending;
};

/// The rolls of one run: read roll by roll as requests come, each request
/// made from the rolls after the last one's. On a terminal each line is
/// asked for with the rolls still needed.
class TCliDice {
public:
    TCliDice(int sides, TRollInput& input, TOutputSink& prompts);
    ~TCliDice();
    TCliDice(const TCliDice&) = delete;
    TCliDice& operator=(const TCliDice&) = delete;

    int Sides() const { return FSides; }

    /// Collects the rolls of `request`: its bytes into `destination`, its
    /// words (places in `list`) into `words`. False, with Failure() set, when
    /// the input ends first or holds something that is not a roll.
    bool Take(const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
              std::vector<std::size_t>& words);

    /// Why Take failed: "too few rolls: at least 12 more are needed", or
    /// "roll 7: \"9\" is not a roll of a six-sided die (1 to 6)"; empty
    /// while nothing failed.
    const std::string& Failure() const { return FFailure; }

    /// The rolls taken since the last call, for the result they made.
    int TakeRollsUsed();

    /// The rolls read that no request needed, counting the rest of an input
    /// that is not a terminal.
    std::size_t RollsLeftOver();

private:
    bool NextToken(std::string& token, int stillNeeded);

    int FSides;
    TRollInput& FInput;
    TOutputSink& FPrompts;
    std::deque<std::string> FTokens;
    std::uint64_t FPosition = 0;
    int FRollsUsed = 0;
    bool FIntroduced = false;
    std::string FFailure;
};
