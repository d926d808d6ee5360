// The store on Windows: VirtualAlloc with write watching, VirtualLock,
// VirtualFree.
#include "LockedStore.h"

#include <windows.h>

std::size_t TLockedStore::PageSize()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

std::uint8_t* TLockedStore::Map(std::size_t size)
{
    // Committed pages take memory only once touched; the write watch tells
    // which ones were written.
    return static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_WRITE_WATCH, PAGE_READWRITE));
}

bool TLockedStore::LockPage(std::uint8_t* page, std::size_t pageSize)
{
    return VirtualLock(page, pageSize) != 0;
}

void TLockedStore::Unmap(std::uint8_t* data, std::size_t)
{
    VirtualFree(data, 0, MEM_RELEASE);
}

std::vector<std::size_t> TLockedStore::TouchedPages() const
{
    std::vector<PVOID> written(FLockedPages.size());
    ULONG_PTR count = written.size();
    DWORD granularity = 0;
    std::vector<std::size_t> pages;
    if (GetWriteWatch(0, FData, FSize, written.data(), &count, &granularity) != 0) {
        for (std::size_t page = 0; page < FLockedPages.size(); ++page)
            pages.push_back(page);
        return pages;
    }
    for (ULONG_PTR i = 0; i < count; ++i)
        pages.push_back(static_cast<std::size_t>(static_cast<std::uint8_t*>(written[i]) - FData) / FPageSize);
    return pages;
}
