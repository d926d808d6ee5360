// The mouse dialog's store: memory only for the pages written, those pages
// locked, everything written wiped, and the memory given back, also by the
// dialog itself.
#include "LockedStore.h"
#include "RandomGenerator.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t StoreSize = 8388608;

// AddressSanitizer replaces mlock by a call that locks nothing and reports
// success.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MlockLocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MlockLocks = false;
#else
constexpr bool MlockLocks = true;
#endif
#else
constexpr bool MlockLocks = true;
#endif

struct TMappingFigures {
    long RssKb = 0;
    long LockedKb = 0;
};

// The figures /proc/self/smaps gives for the mappings within the store's
// bytes (locking a page splits the store's mapping in parts); none when
// nothing is mapped there.
std::optional<TMappingFigures> MappingOf(const void* address, std::size_t size = StoreSize)
{
    const auto first = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t last = first + size;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    std::optional<TMappingFigures> figures;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream header(line);
        if (header >> std::hex >> start >> dash >> end && dash == '-' && header.peek() == ' ') {
            inside = start < last && first < end;
            if (inside && !figures)
                figures.emplace();
            continue;
        }
        if (!inside)
            continue;
        std::istringstream field(line);
        std::string name;
        long kb = 0;
        field >> name >> kb;
        if (name == "Rss:")
            figures->RssKb += kb;
        else if (name == "Locked:")
            figures->LockedKb += kb;
    }
    return figures;
}

bool Mapped(const void* address)
{
    unsigned char resident = 0;
    const auto page = reinterpret_cast<std::uintptr_t>(address) & ~static_cast<std::uintptr_t>(getpagesize() - 1);
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0 || errno != ENOMEM;
}

long PageKb()
{
    return getpagesize() / 1024;
}

} // namespace

TEST(LockedStore, TakesAndLocksOnlyThePagesItHoldsDataIn)
{
    TLockedStore store(StoreSize);
    ASSERT_EQ(store.size(), StoreSize);
    std::optional<TMappingFigures> figures = MappingOf(store.data());
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->RssKb, 0) << "a new store must not be filled";

    store.Store(0, 0x11);
    store.Store(1, 0x22);
    store.Store(StoreSize - 1, 0x33);
    EXPECT_EQ(store[0], 0x11);
    EXPECT_EQ(store[1], 0x22);
    EXPECT_EQ(store.back(), 0x33);
    figures = MappingOf(store.data());
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->RssKb, 2 * PageKb());
    ASSERT_TRUE(store.Locked()) << "two pages are within any limit on locked memory";
    if (!MlockLocks)
        GTEST_SKIP() << "AddressSanitizer makes mlock lock nothing";
    EXPECT_EQ(figures->LockedKb, 2 * PageKb());
}

TEST(LockedStore, WipesWhatWasWrittenAndGivesTheMemoryBack)
{
    auto store = std::make_unique<TLockedStore>(StoreSize);
    for (std::size_t i = 0; i < 5000; ++i)
        store->Store(i, static_cast<std::uint8_t>(i | 1));
    // Written past Store: the wipe must find it all the same.
    (*store)[StoreSize / 2] = 0x5A;
    const std::uint8_t* const data = store->data();

    store->Wipe();
    for (const std::size_t i : {std::size_t(0), std::size_t(4999), StoreSize / 2})
        EXPECT_EQ((*store)[i], 0) << i;
    const std::optional<TMappingFigures> figures = MappingOf(data);
    ASSERT_TRUE(figures);
    EXPECT_LE(figures->RssKb, 3 * PageKb()) << "the wipe must not touch pages never written";

    ASSERT_TRUE(Mapped(data));
    store.reset();
    EXPECT_FALSE(Mapped(data));
    EXPECT_FALSE(Mapped(data + StoreSize / 2));
    EXPECT_FALSE(MappingOf(data));
}

TEST(LockedStore, GoesOnUnlockedWhenTheLimitForbidsLocking)
{
    if (!MlockLocks)
        GTEST_SKIP() << "mlock cannot fail under AddressSanitizer";
    // In a child, which gives up the right to lock beyond the limit (root
    // has it) and sets the limit to nothing.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        if (syscall(SYS_capget, &header, caps) == 0) {
            caps[CAP_IPC_LOCK / 32].effective &= ~(1u << (CAP_IPC_LOCK % 32));
            syscall(SYS_capset, &header, caps);
        }
        rlimit limit{};
        getrlimit(RLIMIT_MEMLOCK, &limit);
        limit.rlim_cur = 0;
        if (setrlimit(RLIMIT_MEMLOCK, &limit) != 0)
            _exit(10);
        TLockedStore store(StoreSize);
        store.Store(7, 0x42);
        if (store.Locked())
            _exit(11);
        if (store[7] != 0x42)
            _exit(12);
        store.Wipe();
        _exit(store[7] == 0 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: limit not set, 11: locked anyway, 12: byte lost, 13: not wiped";
}

TEST(RandomGenerator, TheStoreGoesBackToTheSystemWithTheDialog)
{
    // Opened twice, as two generations do: each dialog's pages are unmapped
    // when it goes, so nothing stays resident from one to the next.
    for (int use = 0; use < 2; ++use) {
        auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
        dialog->BitsRequired = 16;
        dialog->show();
        QApplication::processEvents();
        dialog->MouseRNGByteGenerated(nullptr, 0xC1);
        dialog->MouseRNGByteGenerated(nullptr, 0xC2);
        std::uint8_t out[2] = {};
        dialog->CopyRandomData(16, out);
        EXPECT_EQ(out[0], 0xC2);
        const std::uint8_t* const store = dialog->CollectedBytes.data();
        unsigned char resident = 0;
        ASSERT_EQ(mincore(const_cast<std::uint8_t*>(store), 1, &resident), 0);
        dialog.reset();
        EXPECT_EQ(mincore(const_cast<std::uint8_t*>(store), 1, &resident), -1);
        EXPECT_EQ(errno, ENOMEM);
    }
}
