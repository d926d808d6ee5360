/*
 * Runs OsGetRandomBytesThrough against a table of three fake provider functions, so each outcome
 * can be forced without a real provider. The fakes are plain function pointers with no argument
 * for test data, so they find their answers and their record through gFake, which must point at a
 * live TFakeProvider during the call.
 */
#include "OsRandomWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// A provider whose two answers are set by the test and which records every
// call made to it.
struct TFakeProvider {
    bool AcquireSucceeds = true;
    bool GenerateSucceeds = true;
    std::vector<std::string> Calls;
    // The two pointers start non-null and ReleaseFlags starts at 99, so the later checks for
    // nullptr and 0 pass only if a fake was really handed those values.
    const void* Container = &Calls;
    const void* ProviderName = &Calls;
    DWORD ProviderType = 0;
    DWORD AcquireFlags = 0;
    DWORD Length = 0;
    BYTE* Buffer = nullptr;
    HCRYPTPROV Released = 0;
    DWORD ReleaseFlags = 99;
};

TFakeProvider* gFake = nullptr;
constexpr HCRYPTPROV FakeHandle = 0x5EED;

BOOL WINAPI FakeAcquire(HCRYPTPROV* provider, LPCSTR container, LPCSTR providerName,
                        DWORD providerType, DWORD flags)
{
    gFake->Calls.push_back("acquire");
    gFake->Container = container;
    gFake->ProviderName = providerName;
    gFake->ProviderType = providerType;
    gFake->AcquireFlags = flags;
    if (!gFake->AcquireSucceeds)
        return FALSE;
    *provider = FakeHandle;
    return TRUE;
}

BOOL WINAPI FakeGenerate(HCRYPTPROV provider, DWORD length, BYTE* buffer)
{
    // A wrong handle changes the recorded text, so comparing the call lists also checks the
    // handle.
    gFake->Calls.push_back(provider == FakeHandle ? "generate" : "generate with a stray handle");
    gFake->Length = length;
    gFake->Buffer = buffer;
    if (!gFake->GenerateSucceeds)
        return FALSE;
    // Counting from 1 makes each of the five bytes differ from the zeroed buffer: 1, 2, 3, 4, 5.
    for (DWORD i = 0; i < length; ++i)
        buffer[i] = static_cast<BYTE>(i + 1);
    return TRUE;
}

BOOL WINAPI FakeRelease(HCRYPTPROV provider, DWORD flags)
{
    gFake->Calls.push_back("release");
    gFake->Released = provider;
    gFake->ReleaseFlags = flags;
    return TRUE;
}

const TCryptoApi FakeApi = {&FakeAcquire, &FakeGenerate, &FakeRelease};

TEST(OsRandomWin, EachOutcomeMakesItsCallsAndReleasesWhatItAcquired)
{
    struct TCase {
        const char* Name;
        bool Acquire;
        bool Generate;
        TOsRandomStatus Status;
        std::vector<std::string> Calls;
    };
    // A failed acquire leaves no handle, so neither generate nor release may follow; a failed
    // generate must still release.
    const TCase cases[] = {
        {"success", true, true, TOsRandomStatus::Ok, {"acquire", "generate", "release"}},
        {"no context", false, true, TOsRandomStatus::NoContext, {"acquire"}},
        {"no data", true, false, TOsRandomStatus::NoData, {"acquire", "generate", "release"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeProvider fake;
        fake.AcquireSucceeds = c.Acquire;
        fake.GenerateSucceeds = c.Generate;
        gFake = &fake;
        std::array<std::uint8_t, 6> buffer{};
        EXPECT_EQ(OsGetRandomBytesThrough(FakeApi, buffer.data(), 5), c.Status);
        gFake = nullptr;

        EXPECT_EQ(fake.Calls, c.Calls);
        EXPECT_EQ(fake.Container, nullptr);
        EXPECT_EQ(fake.ProviderName, nullptr);
        EXPECT_EQ(fake.ProviderType, static_cast<DWORD>(PROV_RSA_FULL));
        EXPECT_EQ(fake.AcquireFlags, static_cast<DWORD>(CRYPT_VERIFYCONTEXT));
        // Without a context, generate and release are not called, and these fields keep their
        // starting values.
        if (c.Acquire) {
            EXPECT_EQ(fake.Length, 5u);
            EXPECT_EQ(fake.Buffer, buffer.data());
            EXPECT_EQ(fake.Released, FakeHandle);
            EXPECT_EQ(fake.ReleaseFlags, 0u);
        }
        if (c.Status == TOsRandomStatus::Ok) {
            // The sixth byte was not asked for and must stay 0.
            const std::array<std::uint8_t, 6> expected{1, 2, 3, 4, 5, 0};
            EXPECT_EQ(buffer, expected);
        }
    }
}

} // namespace
