#include "OsRandomWin.h"

#include <algorithm>

const TCryptoApi SystemCryptoApi = {&CryptAcquireContextA, &CryptGenRandom, &CryptReleaseContext};

TOsRandomStatus OsGetRandomBytesThrough(const TCryptoApi& api, std::uint8_t* destination,
                                        std::size_t count)
{
    HCRYPTPROV provider = 0;
    if (!api.AcquireContext(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return TOsRandomStatus::NoContext;
    TOsRandomStatus status = TOsRandomStatus::Ok;
    // The length is a DWORD; our requests are far below that, but a larger
    // one must not silently wrap to a short fill.
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
        if (!api.GenRandom(provider, part, destination)) {
            status = TOsRandomStatus::NoData;
            break;
        }
        destination += part;
        count -= part;
    }
    api.ReleaseContext(provider, 0);
    return status;
}

TOsRandomStatus OsGetRandomBytes(std::uint8_t* destination, std::size_t count)
{
    return OsGetRandomBytesThrough(SystemCryptoApi, destination, count);
}
