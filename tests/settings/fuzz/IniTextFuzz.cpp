// Feeds arbitrary bytes to the INI text layer as file content and checks what
// users of the settings file rely on: nothing is lost by reading, whatever
// byte-order mark the file begins with, a write reads back exactly, and it
// changes no other key.
#include "IniEncoding.h"
#include "IniText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr std::array<const char*, 6> Sections = {"Options", "oPTIONS", "RNG", "Generate", "", "S"};
constexpr std::array<const char*, 5> Keys = {"UseRNG", "userng", "PasswordLength", "k", ""};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.PickValueInArray(Sections);
    const std::string key = input.PickValueInArray(Keys);
    const std::string otherSection = input.PickValueInArray(Sections);
    const std::string otherKey = input.PickValueInArray(Keys);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string content = input.ConsumeRemainingBytesAsString();

    const TIniFileText file = DecodeIniFile(content);
    Check(EncodeIniFile(file) == content);
    // What the program writes as single-byte text it reads back unchanged.
    Check(IniValueToSingleByte(file.Encoding, IniValueFromSingleByte(file.Encoding, value)) == value);

    TIniText text(content);
    Check(text.Content() == content);

    const auto otherBefore = text.Value(otherSection, otherKey);
    text.SetValue(section, key, value);
    const std::string expected = value.substr(0, value.find_first_of("\r\n"));
    Check(text.Value(section, key) == expected);

    const TIniText reread(text.Content());
    Check(reread.Value(section, key) == expected);
    if (!(SameIniName(section, otherSection) && SameIniName(key, otherKey)))
        Check(reread.Value(otherSection, otherKey) == otherBefore);

    if (const auto number = ParseIniInteger(value))
        Check(ParseIniInteger(std::to_string(*number)) == number);
    return 0;
}
