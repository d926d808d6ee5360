#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A store of bytes for random data that is kept out of swap and given back
/// to the system after use: an anonymous mapping of its own, whose pages the
/// kernel provides (as zeros) only when first touched, so making a store of
/// megabytes costs microseconds. Each page is locked in memory when Store
/// first writes into it. When the limit on locked memory forbids the lock,
/// the store goes on without it (still kept out of core dumps and wiped);
/// Locked() then says so. The operating system's part is in
/// LockedStorePosix.cpp and LockedStoreWin.cpp.
class TLockedStore {
public:
    /// Reserves `size` bytes; the store reads as zeros.
    explicit TLockedStore(std::size_t size);
    /// Release().
    ~TLockedStore();
    TLockedStore(const TLockedStore&) = delete;
    TLockedStore& operator=(const TLockedStore&) = delete;

    /// Writes one byte, locking its page first if it is the page's first
    /// byte written through Store.
    void Store(std::size_t index, std::uint8_t value);

    /// Locks every page at once, for a store filled through data(); false
    /// when the limit on locked memory refused a page (the store goes on).
    bool LockEveryPage();

    /// Zeroes every page that may hold something, also bytes written
    /// directly through data(); pages never touched stay untouched.
    void Wipe();

    /// Wipe, then the memory goes back to the system; the store is empty
    /// (size 0) afterwards.
    void Release();

    /// False once a page could not be locked (the limit on locked memory).
    bool Locked() const { return !FLockRefused; }

    std::uint8_t* data() { return FData; }
    const std::uint8_t* data() const { return FData; }
    std::size_t size() const { return FSize; }
    std::uint8_t& operator[](std::size_t i) { return FData[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return FData[i]; }
    std::uint8_t* begin() { return FData; }
    std::uint8_t* end() { return FData + FSize; }
    const std::uint8_t* begin() const { return FData; }
    const std::uint8_t* end() const { return FData + FSize; }
    std::uint8_t& back() { return FData[FSize - 1]; }
    const std::uint8_t& back() const { return FData[FSize - 1]; }

private:
    // The platform's part.
    static std::size_t PageSize();
    static std::uint8_t* Map(std::size_t size);
    static bool LockPage(std::uint8_t* page, std::size_t pageSize);
    static void Unmap(std::uint8_t* data, std::size_t size);
    // The pages that may have been written to, as page numbers.
    std::vector<std::size_t> TouchedPages() const;

    std::uint8_t* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FPageSize = 0;
    std::vector<bool> FLockedPages;
    bool FLockRefused = false;
};
