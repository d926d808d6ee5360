// The store on Linux: mmap, mlock, mincore, munmap.
#include "LockedStore.h"

#include <sys/mman.h>
#include <unistd.h>

std::size_t TLockedStore::PageSize()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::uint8_t* TLockedStore::Map(std::size_t size)
{
    void* const data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    // Random data has no business in a core dump, locked or not.
    madvise(data, size, MADV_DONTDUMP);
    return static_cast<std::uint8_t*>(data);
}

bool TLockedStore::LockPage(std::uint8_t* page, std::size_t pageSize)
{
    return mlock(page, pageSize) == 0;
}

void TLockedStore::Unmap(std::uint8_t* data, std::size_t size)
{
    // Unmapping also unlocks.
    munmap(data, size);
}

std::vector<std::size_t> TLockedStore::TouchedPages() const
{
    // Resident pages are those touched; a page touched and then swapped out
    // (only when the lock was refused) was written through Store, and so is
    // marked as well.
    std::vector<unsigned char> resident(FLockedPages.size(), 0);
    const bool known = mincore(FData, FSize, resident.data()) == 0;
    std::vector<std::size_t> pages;
    for (std::size_t page = 0; page < FLockedPages.size(); ++page) {
        if (FLockedPages[page] || !known || (resident[page] & 1) != 0)
            pages.push_back(page);
    }
    return pages;
}
