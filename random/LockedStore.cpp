/*
 * Holds a mapping of bytes with one flag a page, set once a lock on that page has been tried.
 * Single writes and the locking of the whole store share these flags, so neither repeats the
 * other's work, and one refusal marks the store for good.
 */
#include "LockedStore.h"

#include "WipeString.h"

#include <algorithm>
#include <new>

TLockedStore::TLockedStore(std::size_t size) : FPageSize(PageSize())
{
    FData = Map(size);
    if (!FData)
        throw std::bad_alloc();
    FSize = size;
    // Rounded up, so that a partly used last page has its flag: 5000 bytes in pages of 4096 need
    // 2.
    FLockedPages.assign((size + FPageSize - 1) / FPageSize, false);
}

TLockedStore::~TLockedStore()
{
    Release();
}

void TLockedStore::Store(std::size_t index, std::uint8_t value)
{
    const std::size_t page = index / FPageSize;
    if (!FLockedPages[page]) {
        // Set before the outcome is known: a refused page is not tried again at every byte.
        FLockedPages[page] = true;
        if (!LockPage(FData + page * FPageSize, FPageSize))
            FLockRefused = true;
    }
    FData[index] = value;
}

bool TLockedStore::LockEveryPage()
{
    for (std::size_t page = 0; page < FLockedPages.size(); ++page) {
        if (FLockedPages[page])
            continue;
        FLockedPages[page] = true;
        const std::size_t length = std::min(FPageSize, FSize - page * FPageSize);
        if (!LockPage(FData + page * FPageSize, length))
            FLockRefused = true;
    }
    return !FLockRefused;
}

void TLockedStore::Wipe()
{
    if (!FData)
        return;
    for (const std::size_t page : TouchedPages()) {
        std::uint8_t* const start = FData + page * FPageSize;
        const std::size_t length = std::min(FPageSize, FSize - page * FPageSize);
        // A page that was only read is the kernel's shared zero page:
        // writing to it would make a private copy for nothing.
        if (std::any_of(start, start + length, [](std::uint8_t b) { return b != 0; }))
            WipeBytes(start, length);
    }
}

void TLockedStore::Release()
{
    if (!FData)
        return;
    // Wiping needs the mapping and its size, so both are given up only afterwards; a second call
    // finds no data and returns.
    Wipe();
    Unmap(FData, FSize);
    FData = nullptr;
    FSize = 0;
    FLockedPages.clear();
}
