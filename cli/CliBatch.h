#pragma once

#include "CliRandom.h"
#include "GenerationPlan.h"
#include "LockedStore.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

/// Attempts made a block at a time for a large batch: the random bytes of a
/// block are taken from the pool in the order one attempt after the other
/// would take them, and the attempts are converted and checked on several
/// threads at once. Attempt i of the stream is given exactly the bytes it
/// would be given alone, so each password is the one TCliGenerator gives;
/// the caller goes through the attempts in order and applies the retry rule.
/// The bytes and the passwords live in locked stores, wiped block by block.
///
/// Where the output is one password a line and nothing more, the threads
/// also write each valid password's line, so that the thread that writes
/// the output only copies: the lines of a block's valid attempts lie one
/// after the other, in order, within each thread's share of the block.
class TBatchAttempts {
public:
    enum class TLines {
        None,   ///< passwords only
        AsIs,   ///< the password's bytes and a line end
        Latin1ToUtf8, ///< the password's Latin-1 characters in UTF-8 and a line end
    };

    /// For `plan`, which must be usable and outlive the batch.
    TBatchAttempts(const TGenerationPlan& plan, TRandomPool& pool, unsigned threads, TLines lines = TLines::None);
    ~TBatchAttempts();
    TBatchAttempts(const TBatchAttempts&) = delete;
    TBatchAttempts& operator=(const TBatchAttempts&) = delete;

    /// The most attempts one block holds for this plan (up to about 1 MiB
    /// of random bytes).
    std::size_t BlockCapacity() const { return FCapacity; }

    /// Wipes the block before and makes the next `attempts` attempts (at
    /// most BlockCapacity); false when the source failed (RandomStatus).
    bool Make(std::size_t attempts);
    /// Make in two halves: Start takes the bytes (from a pool that hands
    /// them out in order) and sets the threads going; Finish waits for them
    /// and says whether the block is there (false also when none was
    /// started). Another block can be copied out meanwhile.
    void Start(std::size_t attempts);
    bool Finish();
    bool Started() const { return FStarted; }
    std::size_t Size() const { return FSize; }
    bool Valid(std::size_t attempt) const { return FValid[attempt] != 0; }
    std::string_view Password(std::size_t attempt) const;
    /// A valid attempt's line (with lines asked for).
    std::string_view Line(std::size_t attempt) const
    {
        return {reinterpret_cast<const char*>(FLines.data()) + FLineStarts[attempt], FLineLengths[attempt]};
    }
    /// True when a valid attempt's password has notices (PasswordNotices).
    bool Noticed(std::size_t attempt) const { return FNoticed[attempt] != 0; }
    TOsRandomStatus RandomStatus() const { return FRandomStatus; }

private:
    // Fetches its share's bytes itself when `fetch` (the source fills in
    // parallel); false when that fails, the status in `status`.
    bool Convert(std::size_t share, std::size_t from, std::size_t to, bool fetch, TOsRandomStatus& status);
    void WipeBlock();
    void Work(unsigned thread);

    const TGenerationPlan& FPlan;
    TRandomPool& FPool;
    unsigned FThreads;
    std::size_t FBytesPerAttempt;
    std::size_t FSlot; // the longest password an attempt can give
    std::size_t FCapacity;
    std::size_t FSize = 0;
    std::size_t FShare = 0; // attempts in each thread's share
    TLockedStore FBytes;
    TLockedStore FPasswords;
    TLines FLineKind;
    std::size_t FLineSlot;
    TLockedStore FLines;
    std::vector<std::size_t> FLengths;
    std::vector<std::size_t> FLineStarts;
    std::vector<std::size_t> FLineLengths;
    std::vector<char> FValid;
    std::vector<char> FNoticed;
    std::vector<std::size_t> FLineEnds; // where each share's lines end
    std::vector<TOsRandomStatus> FStatuses; // each share's
    bool FStarted = false;
    // The threads, started with the first block and kept to the end.
    std::vector<std::thread> FWorkers;
    std::mutex FMutex;
    std::condition_variable FWake; // a block was started, or the batch ends
    std::condition_variable FDone; // the last share of a block is done
    std::uint64_t FRound = 0;      // blocks started
    unsigned FActive = 0;          // threads with a share of this block
    unsigned FPending = 0;         // shares not yet done
    bool FFetchInShares = false;
    bool FStop = false;
    TOsRandomStatus FRandomStatus = TOsRandomStatus::Ok;
};

/// How many threads a batch of `count` passwords uses: one for small
/// batches, up to the processors there are (at most 8) for large ones.
unsigned BatchThreads(std::uint64_t count);
