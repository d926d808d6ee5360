#pragma once

#include "CliRandom.h"
#include "GenerationPlan.h"
#include "LockedStore.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

/// Attempts made a block at a time for a large batch: the random bytes of a
/// block are taken from the pool in the order one attempt after the other
/// would take them, and the attempts are converted and checked on several
/// threads at once. Attempt i of the stream is given exactly the bytes it
/// would be given alone, so each password is the one TCliGenerator gives;
/// the caller goes through the attempts in order and applies the retry rule.
/// The bytes and the passwords live in locked stores, wiped block by block.
class TBatchAttempts {
public:
    /// For `plan`, which must be usable and outlive the batch.
    TBatchAttempts(const TGenerationPlan& plan, TRandomPool& pool, unsigned threads);
    ~TBatchAttempts();
    TBatchAttempts(const TBatchAttempts&) = delete;
    TBatchAttempts& operator=(const TBatchAttempts&) = delete;

    /// The most attempts one block holds for this plan (up to about 1 MiB
    /// of random bytes).
    std::size_t BlockCapacity() const { return FCapacity; }

    /// Wipes the block before and makes the next `attempts` attempts (at
    /// most BlockCapacity); false when the source failed (RandomStatus).
    bool Make(std::size_t attempts);
    std::size_t Size() const { return FSize; }
    bool Valid(std::size_t attempt) const { return FValid[attempt] != 0; }
    std::string_view Password(std::size_t attempt) const;
    TOsRandomStatus RandomStatus() const { return FRandomStatus; }

private:
    void Convert(std::size_t from, std::size_t to);

    const TGenerationPlan& FPlan;
    TRandomPool& FPool;
    unsigned FThreads;
    std::size_t FBytesPerAttempt;
    std::size_t FSlot; // the longest password an attempt can give
    std::size_t FCapacity;
    std::size_t FSize = 0;
    TLockedStore FBytes;
    TLockedStore FPasswords;
    std::vector<std::size_t> FLengths;
    std::vector<char> FValid;
    TOsRandomStatus FRandomStatus = TOsRandomStatus::Ok;
};

/// How many threads a batch of `count` passwords uses: one for small
/// batches, up to the processors there are (at most 4) for large ones.
unsigned BatchThreads(std::uint64_t count);
