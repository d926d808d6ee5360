// Feeds arbitrary command lines to korimbo-cli's option parser, the arguments
// separated by NUL bytes as they would be in argv, and checks what the rest
// of the program relies on: a result that is either options or a reason,
// never both, and options that keep their promises.
#include "CliOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    if (size > 0)
        arguments.emplace_back();
    for (std::size_t i = 0; i < size && arguments.size() <= 64; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }

    const TCliParseResult result = ParseCliOptions(arguments);
    Check(result.Ok == result.Error.empty());

    const TCliParseResult again = ParseCliOptions(arguments);
    Check(again.Ok == result.Ok && again.Error == result.Error);
    if (!result.Ok)
        return 0;

    const TCliOptions& options = result.Options;
    // --help, --version and --list-layouts end the parsing where they stand.
    const auto stopped = [](const TCliOptions& parsed) { return parsed.Help || parsed.Version || parsed.ListLayouts; };
    Check(options.Count >= 1);
    Check(!options.Length || *options.Length >= 0);
    Check(!options.Strength || *options.Strength >= 0);
    Check(!options.Words || *options.Words >= 0);
    if (!stopped(options)) {
        // The alternatives are refused together, however they are spelt.
        Check(!(options.Length && options.Strength));
        Check(!(options.Words && (options.Length || options.Strength)));
    }

    // "--" ends the options: whatever follows it is an operand, and there
    // are none, so a command line that parsed is refused with one after it.
    if (!stopped(options) && (arguments.empty() || arguments.back() != "--")) {
        std::vector<std::string> withOperand = arguments;
        withOperand.push_back("--");
        withOperand.push_back("operand");
        const TCliParseResult refused = ParseCliOptions(withOperand);
        Check(!refused.Ok || stopped(refused.Options));
    }
    return 0;
}
