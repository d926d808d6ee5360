#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The two failure messages of the operating system's source.
extern const std::string_view MsgNoRngContext;
extern const std::string_view MsgNoRngData;

enum class TOsRandomStatus {
    Ok,
    NoContext, ///< the generator cannot be reached: MsgNoRngContext
    NoData,    ///< the generator failed to deliver: MsgNoRngData
};

/// Fills `count` bytes from `destination` upward with bytes of the operating
/// system's cryptographic generator (CryptoAPI on Windows, the kernel's
/// elsewhere), in the order it produces them.
TOsRandomStatus OsGetRandomBytes(std::uint8_t* destination, std::size_t count);

/// The message for a failure, empty for Ok.
std::string_view OsRandomStatusMessage(TOsRandomStatus status);
