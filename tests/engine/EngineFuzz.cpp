// libFuzzer target: the fast conversion against long division, and the
// entropy text against the value it renders.
#include "BytewiseConversion.h"
#include "EntropyText.h"
#include "Generation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void CheckConversion(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the base; up to 32 bytes follow as the number, so
    // that the slow reference keeps the run fast. The long numbers are the
    // unit test's business.
    if (size < 1)
        return;
    const std::size_t n = 2 + data[0] % 254;
    std::string charset;
    for (std::size_t i = 0; i < n; ++i)
        charset += static_cast<char>(i);
    TLargeNumber number{};
    const std::size_t bytes = std::min<std::size_t>(size - 1, 32);
    std::memcpy(number.data(), data + 1, bytes);

    std::string fast;
    std::string reference;
    RandomDataToPassword(charset, number, fast);
    RandomDataToPasswordBytewise(charset, number, reference);
    if (fast != reference)
        std::abort();
}

void CheckEntropyText(const std::uint8_t* data, std::size_t size)
{
    double value = 0;
    if (size < sizeof value)
        return;
    std::memcpy(&value, data, sizeof value);
    const std::string text = FormatEntropy(value, ".");
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return;
    // Four decimals at most, and never further from the value than rounding allows.
    const std::size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 4)
        std::abort();
    const double shown = text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
    if (std::fabs(shown - value) > 0.00005 + std::fabs(value) * 1e-15)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        CheckConversion(data + 1, size - 1);
    else
        CheckEntropyText(data + 1, size - 1);
    return 0;
}
