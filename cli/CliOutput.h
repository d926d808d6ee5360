#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class TWriteStatus {
    Ok,
    ReaderGone, ///< the other end of a pipe was closed: a quiet end, not an error
    Failed,     ///< any other failure; Error holds the errno value
};

struct TWriteResult {
    TWriteStatus Status = TWriteStatus::Ok;
    int Error = 0;
};

/// Where the program's bytes go: a file descriptor in the program, a string
/// in the tests.
class TOutputSink {
public:
    virtual ~TOutputSink() = default;
    /// Writes all of `bytes` or says why it could not.
    virtual TWriteResult Write(std::string_view bytes) = 0;
};

/// Writes to a file descriptor with write(2), going on after EINTR and short
/// writes. EPIPE is ReaderGone; SIGPIPE must be ignored for it to be seen.
class TFdSink final : public TOutputSink {
public:
    explicit TFdSink(int fd) : FFd(fd) {}
    TWriteResult Write(std::string_view bytes) override;

private:
    int FFd;
};

/// Collects passwords and hands them to the sink in large batches, one write
/// per batch. Everything that passes through the buffer is wiped once it has
/// been written. After the first failed write nothing more is written and
/// the failure stays in Result().
class TBatchWriter {
public:
    static constexpr std::size_t Capacity = 64 * 1024;

    explicit TBatchWriter(TOutputSink& sink);
    ~TBatchWriter();
    TBatchWriter(const TBatchWriter&) = delete;
    TBatchWriter& operator=(const TBatchWriter&) = delete;

    void Append(std::string_view bytes);
    void Append(char c) { Append(std::string_view(&c, 1)); }
    /// Writes what the buffer holds.
    void Flush();
    TWriteResult Result() const { return FResult; }
    bool Stopped() const { return FResult.Status != TWriteStatus::Ok; }

private:
    TOutputSink& FSink;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    TWriteResult FResult;
};
