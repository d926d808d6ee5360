/*
 * Turns lines of text, from standard input or another source, into dice rolls, and the rolls into
 * random bytes and word indices for one request after another. A request takes tokens from a queue
 * that is refilled one line at a time, so rolls left over on a line serve the next request. On a
 * terminal the same path also prompts for rolls and shows the words found. Text that held rolls is
 * overwritten after use, since the rolls determine the result.
 */
#include "CliDice.h"

#include "CliSystem.h"
#include "WipeString.h"
#include "WordList.h"

#include <algorithm>

TStandardRollInput::TStandardRollInput() : FInteractive(IsTerminal(StandardInput)) {}

TStandardRollInput::~TStandardRollInput()
{
    WipeString(FPending);
}

bool TStandardRollInput::ReadLine(std::string& line)
{
    WipeString(line);
    line.clear();
    for (;;) {
        const std::size_t end = FPending.find('\n');
        if (end != std::string::npos) {
            line.assign(FPending, 0, end);
            // Shifted down in place, so that no copy of the rolls is left in
            // freed memory.
            std::copy(FPending.begin() + static_cast<std::ptrdiff_t>(end + 1), FPending.end(), FPending.begin());
            // With "3 4\n5" pending, end is 3 and kept becomes 1: the 5 moves to the front and the
            // 4 bytes after it are wiped before the resize.
            const std::size_t kept = FPending.size() - end - 1;
            WipeBytes(FPending.data() + kept, FPending.size() - kept);
            FPending.resize(kept);
            return true;
        }
        if (FEnd) {
            // Input that ends without a line break still yields its last line once; the call after
            // that finds nothing pending and returns false.
            if (FPending.empty())
                return false;
            line = FPending;
            WipeString(FPending);
            FPending.clear();
            return true;
        }
        char buffer[4096];
        const long long count = ReadSome(StandardInput, buffer, sizeof buffer);
        // Zero and negative counts both end the input; the next pass of the loop then hands out
        // what is still pending.
        if (count <= 0) {
            FEnd = true;
        } else {
            if (FPending.capacity() < FPending.size() + static_cast<std::size_t>(count)) {
                // Grown by hand, so that the old storage is wiped.
                std::string larger;
                larger.reserve(2 * (FPending.size() + static_cast<std::size_t>(count)));
                larger = FPending;
                WipeString(FPending);
                FPending.swap(larger);
            }
            FPending.append(buffer, static_cast<std::size_t>(count));
        }
        WipeBytes(buffer, sizeof buffer);
    }
}

TCliDice::TCliDice(int sides, TRollInput& input, TOutputSink& prompts)
    : FSides(DiceSidesOf(sides)), FInput(input), FPrompts(prompts)
{
}

TCliDice::~TCliDice()
{
    for (std::string& token : FTokens)
        WipeString(token);
}

bool TCliDice::NextToken(std::string& token, int stillNeeded)
{
    // A loop, because a line that yields no tokens has to lead to another prompt and another read.
    while (FTokens.empty()) {
        if (FInput.Interactive()) {
            if (!FIntroduced) {
                FPrompts.Write("Type the rolls of " + DieName(FSides) +
                               (FSides == 10 ? " (0 counts as 10)" : FSides == 2 ? " (1 for heads, 2 for tails)" : "") +
                               ", separated by spaces, commas or line breaks.\n");
                FIntroduced = true;
            }
            FPrompts.Write(std::to_string(stillNeeded) + (stillNeeded == 1 ? " roll" : " rolls") + " still needed: ");
        }
        std::string line;
        if (!FInput.ReadLine(line))
            return false;
        for (const TRollToken& found : ScanRolls(line, FSides))
            FTokens.push_back(line.substr(found.Start, found.Length));
        WipeString(line);
    }
    token = std::move(FTokens.front());
    FTokens.pop_front();
    return true;
}

bool TCliDice::Take(const TDiceRequest& request, const TWordList* list, std::uint8_t* destination,
                    std::vector<std::size_t>& words)
{
    TDiceRequest asked = request;
    // The die is fixed for the whole run, so it overrides whatever sides the request carries.
    asked.Sides = FSides;
    TDiceCollector collector(asked);
    std::string token;
    int wordsShown = 0;
    while (!collector.Complete()) {
        if (!NextToken(token, collector.RollsStillNeeded())) {
            const int missing = collector.RollsStillNeeded();
            FFailure = "too few rolls: at least " + std::to_string(missing) + (missing == 1 ? " more is" : " more are") +
                       " needed";
            if (FInput.Interactive())
                FPrompts.Write("\n");
            return false;
        }
        // Counted over the whole run and before the roll is checked, so that a refusal names the
        // place in the input and not in this request.
        ++FPosition;
        const int roll = ReadRoll(token, FSides);
        if (roll == 0) {
            FFailure = "roll " + std::to_string(FPosition) + ": " + RollRefusedMessage(token, FSides);
            WipeString(token);
            return false;
        }
        WipeString(token);
        collector.Add(roll);
        ++FRollsUsed;
        // On a terminal each word is shown as it is found, to be checked
        // against the printed list.
        for (; FInput.Interactive() && wordsShown < collector.WordsFound(); ++wordsShown) {
            const std::uint32_t index = collector.WordIndex(wordsShown);
            FPrompts.Write("  word " + std::to_string(wordsShown + 1) + ": " + collector.WordNumber(wordsShown) + " " +
                           (list && index < list->Words.size() ? std::string(list->Words[index]) : std::string()) + "\n");
        }
    }
    // Reached only with a complete collector, so a failed call leaves destination and words as
    // they were, though its rolls are used up.
    collector.CopyBytes(destination);
    words.clear();
    for (int i = 0; i < collector.WordsFound(); ++i)
        words.push_back(collector.WordIndex(i));
    return true;
}

int TCliDice::TakeRollsUsed()
{
    const int used = FRollsUsed;
    FRollsUsed = 0;
    return used;
}

std::size_t TCliDice::RollsLeftOver()
{
    std::size_t left = FTokens.size();
    // Reads the input to its end, so this belongs after the last Take. A terminal is left out
    // because reading would wait for more typing.
    if (!FInput.Interactive()) {
        std::string line;
        while (FInput.ReadLine(line))
            left += ScanRolls(line, FSides).size();
        WipeString(line);
    }
    return left;
}
