/*
 * Finds a version block stored as a note inside an ELF file and extracts its numbers and strings.
 * ReadVersionBlock opens the file, checks that it is a regular one, and passes the descriptor and
 * size to an ELF reader. That reader first decodes the file header, which fixes the word size and
 * byte order for all later decoding, then walks the section headers or, failing those, the program
 * headers. Each note area found is scanned for the expected owner and type, and the matching
 * descriptor is decoded. Any failure on the way comes back as an empty optional.
 */
#include "VelGeneral.h"
#include "VersionBlock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view NoteOwner = KORIMBO_VERSION_NOTE_OWNER;
constexpr std::uint32_t NoteType = KORIMBO_VERSION_NOTE_TYPE;
constexpr std::uint32_t FixedSignature = 0xFEEF04BD;
constexpr std::size_t FixedWords = 13;
// 13 * 4 + 4 = 56 bytes: the language is read at offset 52, the code page at 54, and the strings
// start at 56.
constexpr std::size_t FixedSize = FixedWords * 4 + 4; // + language, code page

// Sections and segments number their types separately, so a note area is 7 in one table and 4 in
// the other.
constexpr std::uint32_t SHT_NOTE_ = 7;
constexpr std::uint32_t PT_NOTE_ = 4;

// A note area larger than this is no version note of ours; refusing it keeps
// a hostile header from making us allocate gigabytes.
constexpr std::uint64_t MaxNoteArea = 1 << 20;
// Bounds the work on a file that claims millions of headers.
constexpr std::uint64_t MaxHeaders = 1 << 16;

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // reused for another file.
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Every read is checked against the file's size, so offsets and sizes taken
// from the file itself can never reach outside it.
class TElfReader {
public:
    TElfReader(int fd, std::uint64_t size) : FFd(fd), FSize(size) {}

    bool Read(std::uint64_t offset, void* buffer, std::uint64_t count) const
    {
        // Compared by subtraction because offset + count could wrap around. With a size of 100 and
        // an offset of 90, a count of 20 exceeds the remaining 10 and is refused.
        if (offset > FSize || count > FSize - offset)
            return false;
        auto* out = static_cast<unsigned char*>(buffer);
        while (count > 0) {
            const ssize_t got = ::pread(FFd, out, count, static_cast<off_t>(offset));
            // A signal may interrupt the read before any byte arrives; the same range is then
            // asked for again.
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the file has become shorter than the size measured at opening; without
            // this exit the loop would never end.
            if (got <= 0)
                return false;
            out += got;
            offset += static_cast<std::uint64_t>(got);
            count -= static_cast<std::uint64_t>(got);
        }
        return true;
    }

    // Must succeed before FindBlock is called: it sets the word size, the byte order and the
    // places of both header tables.
    bool Open()
    {
        std::array<unsigned char, 64> header{};
        // The first 16 bytes have the same layout in every ELF file and tell how long the full
        // header is, 64 or 52 bytes, so they are read on their own first.
        if (!Read(0, header.data(), 16))
            return false;
        if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
            return false;
        if (header[4] != 1 && header[4] != 2)
            return false;
        if (header[5] != 1 && header[5] != 2)
            return false;
        F64 = header[4] == 2;
        FLittle = header[5] == 1;
        if (!Read(0, header.data(), F64 ? 64 : 52))
            return false;
        const unsigned char* h = header.data();
        if (F64) {
            FPhOff = U64(h + 32);
            FShOff = U64(h + 40);
            FPhEntSize = U16(h + 54);
            FPhNum = U16(h + 56);
            FShEntSize = U16(h + 58);
            FShNum = U16(h + 60);
        } else {
            FPhOff = U32(h + 28);
            FShOff = U32(h + 32);
            FPhEntSize = U16(h + 42);
            FPhNum = U16(h + 44);
            FShEntSize = U16(h + 46);
            FShNum = U16(h + 48);
        }
        // More than 0xFF00 sections: the real count sits in section 0.
        if (FShNum == 0 && FShOff != 0 && FShEntSize >= (F64 ? 64u : 40u)) {
            std::array<unsigned char, 64> first{};
            // If this read fails the count stays 0, and FindBlock goes on to the program headers.
            if (Read(FShOff, first.data(), F64 ? 64 : 40))
                FShNum = F64 ? U64(first.data() + 32) : U32(first.data() + 20);
        }
        return true;
    }

    // Returns the first block that decodes, trying note sections before note segments.
    std::optional<TVersionBlock> FindBlock() const
    {
        bool sawNoteSection = false;
        if (FShOff != 0 && FShEntSize >= (F64 ? 64u : 40u)) {
            const std::uint64_t count = std::min(FShNum, MaxHeaders);
            for (std::uint64_t i = 0; i < count; ++i) {
                std::array<unsigned char, 64> sh{};
                // The step is the entry size the file states, which may exceed the part decoded
                // here. An unreadable header ends the walk, since later ones lie further on.
                if (!Read(FShOff + i * FShEntSize, sh.data(), F64 ? 64 : 40))
                    break;
                const unsigned char* s = sh.data();
                if (U32(s + 4) != SHT_NOTE_)
                    continue;
                // Set before the scan, so once a note section has been seen the segments are not
                // searched, even if that section holds no version note.
                sawNoteSection = true;
                const std::uint64_t offset = F64 ? U64(s + 24) : U32(s + 16);
                const std::uint64_t size = F64 ? U64(s + 32) : U32(s + 20);
                const std::uint64_t align = F64 ? U64(s + 48) : U32(s + 32);
                if (auto block = ScanNotes(offset, size, align))
                    return block;
            }
        }
        // A file stripped of its section headers still has its note segments.
        if (!sawNoteSection && FPhOff != 0 && FPhEntSize >= (F64 ? 56u : 32u)) {
            const std::uint64_t count = std::min(FPhNum, MaxHeaders);
            for (std::uint64_t i = 0; i < count; ++i) {
                std::array<unsigned char, 56> ph{};
                if (!Read(FPhOff + i * FPhEntSize, ph.data(), F64 ? 56 : 32))
                    break;
                const unsigned char* p = ph.data();
                if (U32(p) != PT_NOTE_)
                    continue;
                const std::uint64_t offset = F64 ? U64(p + 8) : U32(p + 4);
                const std::uint64_t size = F64 ? U64(p + 32) : U32(p + 16);
                const std::uint64_t align = F64 ? U64(p + 48) : U32(p + 28);
                if (auto block = ScanNotes(offset, size, align))
                    return block;
            }
        }
        return std::nullopt;
    }

private:
    std::uint16_t U16(const unsigned char* p) const
    {
        // Assembles the value byte by byte, so neither the host's byte order nor the pointer's
        // alignment matters: 0x34 0x12 gives 0x1234 in a little-endian file and 0x3412 in a
        // big-endian one.
        return static_cast<std::uint16_t>(FLittle ? p[0] | p[1] << 8 : p[1] | p[0] << 8);
    }
    std::uint32_t U32(const unsigned char* p) const
    {
        const std::uint32_t lo = U16(FLittle ? p : p + 2);
        const std::uint32_t hi = U16(FLittle ? p + 2 : p);
        return hi << 16 | lo;
    }
    std::uint64_t U64(const unsigned char* p) const
    {
        const std::uint64_t lo = U32(FLittle ? p : p + 4);
        const std::uint64_t hi = U32(FLittle ? p + 4 : p);
        return hi << 32 | lo;
    }

    static std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment)
    {
        // Rounds up to a multiple of the alignment, which must not be 0: for 5 and 4, (5 + 3) / 4
        // * 4 = 8.
        return (value + alignment - 1) / alignment * alignment;
    }

    // Walks the notes of one area, each a 12-byte header, a padded name and a padded descriptor.
    // The area is read whole, so the later checks only concern its buffer.
    std::optional<TVersionBlock> ScanNotes(std::uint64_t offset, std::uint64_t size,
                                           std::uint64_t sectionAlign) const
    {
        if (size < 12 || size > MaxNoteArea)
            return std::nullopt;
        std::vector<unsigned char> area(size);
        if (!Read(offset, area.data(), size))
            return std::nullopt;
        // Notes are padded to 4 bytes, except in areas aligned to 8 (such as
        // the GNU property note), whose entries are padded to 8.
        const std::uint64_t align = sectionAlign == 8 ? 8 : 4;
        std::uint64_t at = 0;
        // The position never passes the size, as the check below ensures, so this subtraction
        // cannot wrap.
        while (size - at >= 12) {
            const unsigned char* n = area.data() + at;
            const std::uint64_t nameSize = U32(n);
            const std::uint64_t descSize = U32(n + 4);
            const std::uint32_t type = U32(n + 8);
            const std::uint64_t nameAt = at + 12;
            // With 4-byte padding, a note at 0 with an 8-byte name and a 60-byte descriptor has
            // its name at 12, its descriptor at 20 and the next note at 80.
            const std::uint64_t descAt = nameAt + AlignUp(nameSize, align);
            if (descAt > size || AlignUp(descSize, align) > size - descAt)
                return std::nullopt;
            // The stored name size counts the terminating zero, hence the + 1. The bounds check
            // above has already placed the whole name inside the area.
            if (type == NoteType && nameSize == NoteOwner.size() + 1
                && std::memcmp(area.data() + nameAt, NoteOwner.data(), NoteOwner.size()) == 0
                && area[nameAt + NoteOwner.size()] == 0) {
                // A matching note whose descriptor is refused does not end the scan; a later one
                // may still decode.
                if (auto block = ParseDescriptor(area.data() + descAt, descSize))
                    return block;
            }
            at = descAt + AlignUp(descSize, align);
        }
        return std::nullopt;
    }

    std::optional<TVersionBlock> ParseDescriptor(const unsigned char* d, std::uint64_t size) const
    {
        // The size is tested first, so the signature and the fixed fields below are read only when
        // all 56 bytes are there.
        if (size < FixedSize || U32(d) != FixedSignature)
            return std::nullopt;
        TVersionBlock block;
        block.FileVersionMS = U32(d + 8);
        block.FileVersionLS = U32(d + 12);
        block.ProductVersionMS = U32(d + 16);
        block.ProductVersionLS = U32(d + 20);
        block.FileFlagsMask = U32(d + 24);
        block.FileFlags = U32(d + 28);
        block.FileOS = U32(d + 32);
        block.FileType = U32(d + 36);
        block.Language = U16(d + 52);
        block.CodePage = U16(d + 54);
        // The string table is optional to the numbers: a damaged one ends the
        // list where the damage starts.
        const char* text = reinterpret_cast<const char*>(d + FixedSize);
        std::string_view rest(text, size - FixedSize);
        // Keys and values alternate, each ended by a zero byte. For "A\0B\0" the key ends at 1 and
        // the value at 3, so 4 bytes are dropped and the loop finishes.
        while (!rest.empty()) {
            const std::size_t keyEnd = rest.find('\0');
            if (keyEnd == std::string_view::npos)
                break;
            const std::size_t valueEnd = rest.find('\0', keyEnd + 1);
            if (valueEnd == std::string_view::npos)
                break;
            block.Strings.emplace_back(std::string(rest.substr(0, keyEnd)),
                                       std::string(rest.substr(keyEnd + 1, valueEnd - keyEnd - 1)));
            rest.remove_prefix(valueEnd + 1);
        }
        return block;
    }

    int FFd;
    std::uint64_t FSize;
    bool F64 = false;
    bool FLittle = true;
    std::uint64_t FPhOff = 0;
    std::uint64_t FShOff = 0;
    std::uint64_t FPhEntSize = 0;
    std::uint64_t FPhNum = 0;
    std::uint64_t FShEntSize = 0;
    std::uint64_t FShNum = 0;
};

} // namespace

// Compares keys exactly, including case; among duplicates the first stored wins.
std::optional<std::string> TVersionBlock::String(std::string_view key) const
{
    for (const auto& [name, value] : Strings)
        if (name == key)
            return value;
    return std::nullopt;
}

std::optional<TVersionBlock> ReadVersionBlock(const std::string& fileName)
{
    // On Linux this link leads to the running executable, whatever path or working directory it
    // was started with.
    const std::string path = fileName.empty() ? std::string("/proc/self/exe") : fileName;
    // O_NONBLOCK so that a FIFO or device given by name cannot stall us
    // before the regular-file check below turns it away.
    TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        return std::nullopt;
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one read. Refusing sizes
    // of 0 or less also keeps the cast to unsigned below meaningful.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return std::nullopt;
    TElfReader reader(fd.Get(), static_cast<std::uint64_t>(info.st_size));
    if (!reader.Open())
        return std::nullopt;
    return reader.FindBlock();
}

bool GetFileVersionNumbers(const std::string& fileName, int& major, int& minor, int& release,
                           int& build)
{
    const auto block = ReadVersionBlock(fileName);
    if (!block)
        return false;
    // Each 32-bit word packs two 16-bit numbers, the higher-ranking one in the upper half:
    // 0x00020032 gives major 2 and minor 50, and 0x00000052 gives release 0 and build 82.
    major = static_cast<int>(block->FileVersionMS >> 16);
    minor = static_cast<int>(block->FileVersionMS & 0xFFFF);
    release = static_cast<int>(block->FileVersionLS >> 16);
    build = static_cast<int>(block->FileVersionLS & 0xFFFF);
    return true;
}
