#include "CliOutput.h"

#include "WipeString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The C runtime's write takes an unsigned count and returns an int. A pipe
// whose reader has gone fails with one of the system errors below, which the
// runtime turns into EINVAL; they are the EPIPE of other systems.
long long WriteSome(int fd, const char* data, std::size_t count)
{
    const int written = _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX / 2)));
    constexpr unsigned long BrokenPipe = 109;   // ERROR_BROKEN_PIPE
    constexpr unsigned long PipeClosing = 232;  // ERROR_NO_DATA
    constexpr unsigned long NoReader = 233;     // ERROR_PIPE_NOT_CONNECTED
    if (written < 0) {
        const unsigned long error = _doserrno;
        if (error == BrokenPipe || error == PipeClosing || error == NoReader)
            errno = EPIPE;
    }
    return written;
}
#else
long long WriteSome(int fd, const char* data, std::size_t count)
{
    return ::write(fd, data, count);
}
#endif

} // namespace

TWriteResult TFdSink::Write(std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left != 0) {
        const long long written = WriteSome(FFd, data, left);
        if (written > 0) {
            data += written;
            left -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            return {TWriteStatus::ReaderGone, EPIPE};
        // write(2) makes no progress without saying why only on odd devices;
        // looping on it would never end.
        return {TWriteStatus::Failed, written < 0 ? errno : EIO};
    }
    return {};
}

TBatchWriter::TBatchWriter(TOutputSink& sink) : FSink(sink), FBuffer(new char[Capacity]) {}

TBatchWriter::~TBatchWriter()
{
    // Flush wipes what it writes; only an unwritten rest is left. Wiping the
    // whole buffer would touch pages a short run never used.
    WipeBytes(FBuffer.get(), FUsed);
}

void TBatchWriter::Append(std::string_view bytes)
{
    while (!bytes.empty() && !Stopped()) {
        if (FUsed == Capacity)
            Flush();
        const std::size_t part = std::min(bytes.size(), Capacity - FUsed);
        std::memcpy(FBuffer.get() + FUsed, bytes.data(), part);
        FUsed += part;
        bytes.remove_prefix(part);
    }
}

void TBatchWriter::Flush()
{
    if (FUsed != 0 && !Stopped())
        FResult = FSink.Write(std::string_view(FBuffer.get(), FUsed));
    WipeBytes(FBuffer.get(), FUsed);
    FUsed = 0;
}
