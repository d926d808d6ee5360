#include "CliOutput.h"

#include "CliSystem.h"
#include "WipeString.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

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
