#pragma once

#include "Cli.h"
#include "CliOutput.h"
#include "CliRandom.h"

#include <cstdint>
#include <string>
#include <vector>

/// Collects what the program writes; can be told to fail from a given write.
class TStringSink final : public TOutputSink {
public:
    std::string Text;
    int Writes = 0;
    int FailFromWrite = 0; // 1-based; 0 never
    TWriteResult Failure{TWriteStatus::Failed, 0};

    TWriteResult Write(std::string_view bytes) override
    {
        ++Writes;
        if (FailFromWrite != 0 && Writes >= FailFromWrite)
            return Failure;
        Text.append(bytes);
        return {};
    }
};

/// A fixed, endless stream of bytes from a seed, so two consumers given the
/// same seed see the same bytes. Can be told to fail from a given request.
class TStreamSource final : public TRandomSource {
public:
    explicit TStreamSource(std::uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ULL + 1) {}

    std::uint8_t NextByte()
    {
        // splitmix64: well spread bytes, fully determined by the seed.
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::uint8_t>(z ^ (z >> 31));
    }

    TOsRandomStatus Fill(std::uint8_t* destination, std::size_t count) override
    {
        ++Requests;
        if (FailFromRequest != 0 && Requests >= FailFromRequest)
            return Failure;
        for (std::size_t i = 0; i < count; ++i)
            destination[i] = NextByte();
        BytesDelivered += count;
        return TOsRandomStatus::Ok;
    }

    int Requests = 0;
    std::uint64_t BytesDelivered = 0;
    int FailFromRequest = 0; // 1-based; 0 never
    TOsRandomStatus Failure = TOsRandomStatus::NoData;

private:
    std::uint64_t FState;
};

/// A source of one repeated byte: zero gives passwords of the set's first
/// character, 0xFF of its last.
class TConstantSource final : public TRandomSource {
public:
    explicit TConstantSource(std::uint8_t value) : FValue(value) {}
    TOsRandomStatus Fill(std::uint8_t* destination, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            destination[i] = FValue;
        return TOsRandomStatus::Ok;
    }

private:
    std::uint8_t FValue;
};

/// What one run of korimbo-cli wrote, and its exit status.
struct TRunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

/// Runs korimbo-cli with `arguments` after the program's name, on `random`
/// (and `rolls` for --dice); its standard output also into `out` when given.
inline TRunResult RunCliOn(const std::vector<std::string>& arguments, TRandomSource& random,
                           TRollInput* rolls = nullptr, TCliTextEncoding encoding = TCliTextEncoding::Latin1,
                           TStringSink* out = nullptr)
{
    std::vector<const char*> argv{"korimbo-cli"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    TStringSink ownOut;
    TStringSink err;
    TStringSink& sink = out != nullptr ? *out : ownOut;
    TRunResult result;
    result.Status = RunCli(static_cast<int>(argv.size()), argv.data(), sink, err, random, rolls, encoding);
    result.Out = sink.Text;
    result.Err = err.Text;
    return result;
}
