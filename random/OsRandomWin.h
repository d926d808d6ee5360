#pragma once

#include "OsRandom.h"

#include <windows.h>
#include <wincrypt.h>

/// The three CryptoAPI calls the source makes. They are reached through this
/// table so that the tests can make each of them fail, which the real
/// provider never does on demand.
struct TCryptoApi {
    BOOL(WINAPI* AcquireContext)(HCRYPTPROV* provider, LPCSTR container, LPCSTR providerName,
                                 DWORD providerType, DWORD flags);
    BOOL(WINAPI* GenRandom)(HCRYPTPROV provider, DWORD length, BYTE* buffer);
    BOOL(WINAPI* ReleaseContext)(HCRYPTPROV provider, DWORD flags);
};

/// advapi32's own functions.
extern const TCryptoApi SystemCryptoApi;

/// OsGetRandomBytes through `api`: a context of its own for this one call
/// (no key container, the default provider, PROV_RSA_FULL,
/// CRYPT_VERIFYCONTEXT), the bytes from `destination` upward, and the context
/// released with flags 0 whether or not the bytes came.
TOsRandomStatus OsGetRandomBytesThrough(const TCryptoApi& api, std::uint8_t* destination,
                                        std::size_t count);
