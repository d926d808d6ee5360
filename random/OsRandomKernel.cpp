#include "OsRandom.h"

#include <cerrno>

#include <sys/random.h>

TOsRandomStatus OsGetRandomBytes(std::uint8_t* destination, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(destination + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // No system call at all, or a sandbox that forbids it: the
            // generator is out of reach, which is the "no context" case.
            if (errno == ENOSYS || errno == EPERM)
                return TOsRandomStatus::NoContext;
            return TOsRandomStatus::NoData;
        }
        // The kernel never answers a non-empty request with nothing; if it
        // ever did, looping on it would hang the window for good.
        if (got == 0)
            return TOsRandomStatus::NoData;
        filled += static_cast<std::size_t>(got);
    }
    return TOsRandomStatus::Ok;
}
