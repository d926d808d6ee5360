/*
 * Tests the reader of version blocks in ELF files, first on the test program's own block and then
 * on small files built in memory. TElfLayout describes a file, NoteBytes turns it into the note
 * that holds the version block, and BuildElf puts headers around that note; the fixture writes the
 * result to a temporary directory for the reader to open. The later tests vary the layout or
 * damage the finished bytes, and the offsets they patch depend on the default layout.
 */
#include "VelGeneral.h"
#include "VersionBlock.h"
#include "VersionChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

TEST(Version, OwnBlockHoldsTheFixedPartAndStringTable)
{
    const auto block = ReadVersionBlock("");
    ASSERT_TRUE(block);
    // Each 32-bit value packs two parts of the version, the first in the upper half: 2.50 is
    // 0x00020032. In the lower value release 0 and build 82 give just 82.
    EXPECT_EQ(block->FileVersionMS, (2u << 16) | 50u);
    EXPECT_EQ(block->FileVersionLS, 82u);
    EXPECT_EQ(block->ProductVersionMS, block->FileVersionMS);
    EXPECT_EQ(block->ProductVersionLS, block->FileVersionLS);
    EXPECT_EQ(block->FileFlagsMask, 0x3Fu);
    EXPECT_EQ(block->FileFlags, 0u);
    EXPECT_EQ(block->FileOS, 4u);
    EXPECT_EQ(block->FileType, 1u);
    EXPECT_EQ(block->Language, 0x0809);
    EXPECT_EQ(block->CodePage, 1252);

    const std::pair<const char*, const char*> expected[] = {
        {"FileDescription", "Random password generator"},
        {"FileVersion", "2.50.0.82"},
        {"InternalName", "Korimbo"},
        {"OriginalFilename", "korimbo"},
        {"ProductName", "Korimbo"},
        {"ProductVersion", "2.50"},
        {"Comments", "A little utility for generating random passwords"},
        {"LegalTrademarks", ""},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        // Compared as an optional, so LegalTrademarks must be present with an empty value; a
        // missing key would not be equal.
        EXPECT_EQ(block->String(key), std::optional<std::string>(value));
    }
    // Only their presence is checked, not their text.
    EXPECT_TRUE(block->String("CompanyName"));
    EXPECT_TRUE(block->String("LegalCopyright"));
}

class VersionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so pattern holds the real directory
        // name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "korimbo-version-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    // An existing file of the same name is replaced, which lets the loops below reuse one name.
    std::string Write(const std::string& name, const std::string& content)
    {
        const auto path = FDir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::filesystem::path FDir;
};

TEST_F(VersionFiles, ElfLookalikesGiveFalseAndLeaveOutputs)
{
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    ExpectNoVersion(Write("elf-magic-only", "\x7F" "ELF"));
    ExpectNoVersion("/dev/null");
}

// A small ELF file made to measure, so that 32-bit and big-endian files and
// damaged headers can be tried without a tool chain for them.
struct TElfLayout {
    bool Is64 = true;
    bool Little = true;
    bool NotesBySection = true; // false: only a note segment, no section headers
    std::string Owner = "Korimbo";
    std::uint32_t Type = 1;
    std::uint32_t Signature = 0xFEEF04BD;
    std::uint32_t FileVersionMS = (1u << 16) | 2u;
    std::uint32_t FileVersionLS = (3u << 16) | 4u;
    // Puts an unrelated note in front, which the reader has to step over.
    bool OtherNoteFirst = false;
};

// Collects bytes in the byte order chosen at construction, whatever the order of the machine
// running the test.
class TBytes {
public:
    explicit TBytes(bool little) : FLittle(little) {}
    void U8(std::uint8_t v) { FData.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v)
    {
        const std::uint8_t lo = v & 0xFF, hi = v >> 8;
        U8(FLittle ? lo : hi);
        U8(FLittle ? hi : lo);
    }
    // Orders the two halves and leaves the bytes within them to U16: 0x00010002 becomes 02 00 01
    // 00 in little-endian order and 00 01 00 02 in big-endian order.
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(FLittle ? v & 0xFFFF : v >> 16));
        U16(static_cast<std::uint16_t>(FLittle ? v >> 16 : v & 0xFFFF));
    }
    void U64(std::uint64_t v)
    {
        U32(static_cast<std::uint32_t>(FLittle ? v & 0xFFFFFFFF : v >> 32));
        U32(static_cast<std::uint32_t>(FLittle ? v >> 32 : v & 0xFFFFFFFF));
    }
    // For fields that are 8 bytes wide in 64-bit files and 4 bytes in 32-bit ones.
    void Word(bool is64, std::uint64_t v) { is64 ? U64(v) : U32(static_cast<std::uint32_t>(v)); }
    void Text(const std::string& s) { FData += s; }
    // Pads relative to the start of this buffer. A note built on its own is still aligned in the
    // file because BuildElf places it at a multiple of 4.
    void Align(std::size_t a)
    {
        while (FData.size() % a)
            U8(0);
    }
    std::size_t Size() const { return FData.size(); }
    std::string& Data() { return FData; }

private:
    bool FLittle;
    std::string FData;
};

// Builds the descriptor first, since the note header must state its size: 13 numbers of 4 bytes,
// two of 2 bytes and 20 bytes of strings, 76 in all.
std::string NoteBytes(const TElfLayout& layout)
{
    TBytes desc(layout.Little);
    desc.U32(layout.Signature);
    desc.U32(0x00010000);
    desc.U32(layout.FileVersionMS);
    desc.U32(layout.FileVersionLS);
    desc.U32(layout.FileVersionMS);
    desc.U32(layout.FileVersionLS);
    for (std::uint32_t v : {0x3Fu, 0u, 4u, 1u, 0u, 0u, 0u})
        desc.U32(v);
    desc.U16(0x0809);
    desc.U16(1252);
    // The explicit length of 20 keeps the null after the key and the one after the value; without
    // it the string would end at the first null.
    desc.Text(std::string("ProductName\0Korimbo\0", 20));

    TBytes note(layout.Little);
    // The name size counts the closing null, but neither size counts the padding. "Korimbo" takes
    // 8 bytes after the 12-byte header, so its descriptor starts 20 bytes into the note.
    auto add = [&](const std::string& owner, std::uint32_t type, const std::string& body) {
        note.U32(static_cast<std::uint32_t>(owner.size() + 1));
        note.U32(static_cast<std::uint32_t>(body.size()));
        note.U32(type);
        note.Text(owner);
        note.U8(0);
        note.Align(4);
        note.Text(body);
        note.Align(4);
    };
    if (layout.OtherNoteFirst)
        add("GNU", 3, std::string(20, '\x11'));
    add(layout.Owner, layout.Type, desc.Data());
    return note.Data();
}

// Layout: ELF header, [program header], note, [section headers].
std::string BuildElf(const TElfLayout& layout)
{
    const bool w = layout.Is64;
    const std::size_t ehSize = w ? 64 : 52, phSize = w ? 56 : 32, shSize = w ? 64 : 40;
    const std::string note = NoteBytes(layout);
    const std::size_t noteAt = layout.NotesBySection ? ehSize : ehSize + phSize;
    std::size_t shAt = noteAt + note.size();
    // Rounds up to a multiple of 8 and must agree with the Align(8) before the section headers: in
    // a 32-bit file, 52 + 96 = 148 becomes 152.
    shAt = (shAt + 7) / 8 * 8;

    TBytes f(layout.Little);
    f.Text("\x7F" "ELF");
    f.U8(w ? 2 : 1);
    f.U8(layout.Little ? 1 : 2);
    f.U8(1);
    // Fills the identification bytes up to the 16 that ELF reserves for them.
    f.Align(16);
    f.U16(2);      // executable
    f.U16(w ? 62 : 3);
    f.U32(1);
    f.Word(w, 0);  // entry
    // Only one of the two tables exists; the other gets offset 0 here and count 0 below.
    f.Word(w, layout.NotesBySection ? 0 : ehSize);
    f.Word(w, layout.NotesBySection ? shAt : 0);
    f.U32(0);
    f.U16(static_cast<std::uint16_t>(ehSize));
    f.U16(static_cast<std::uint16_t>(phSize));
    f.U16(layout.NotesBySection ? 0 : 1);
    f.U16(static_cast<std::uint16_t>(shSize));
    f.U16(layout.NotesBySection ? 2 : 0);
    f.U16(0);
    if (!layout.NotesBySection) {
        f.U32(4); // PT_NOTE
        if (w) {
            // The segment flags. They stand second in a 64-bit program header but next to last in
            // a 32-bit one, so the two branches differ in order as well as in width.
            f.U32(4);
            f.U64(noteAt);
            f.U64(0);
            f.U64(0);
            f.U64(note.size());
            f.U64(note.size());
            f.U64(4);
        } else {
            f.U32(static_cast<std::uint32_t>(noteAt));
            f.U32(0);
            f.U32(0);
            f.U32(static_cast<std::uint32_t>(note.size()));
            f.U32(static_cast<std::uint32_t>(note.size()));
            f.U32(4);
            f.U32(4);
        }
    }
    f.Text(note);
    if (layout.NotesBySection) {
        f.Align(8);
        f.Text(std::string(shSize, '\0')); // the null section
        f.U32(0);
        f.U32(7); // SHT_NOTE
        f.Word(w, 2); // SHF_ALLOC
        f.Word(w, 0);
        f.Word(w, noteAt);
        f.Word(w, note.size());
        f.U32(0);
        f.U32(0);
        f.Word(w, 4);
        f.Word(w, 0);
    }
    return f.Data();
}

TEST_F(VersionFiles, ReadsBlocksOfEveryElfKind)
{
    for (bool is64 : {true, false})
        for (bool little : {true, false})
            for (bool bySection : {true, false}) {
                TElfLayout layout;
                layout.Is64 = is64;
                layout.Little = little;
                layout.NotesBySection = bySection;
                // The segment variants also carry the unrelated note, so both ways of finding
                // notes are tried and one of them has to skip an entry.
                layout.OtherNoteFirst = !bySection;
                const std::string path = Write("made.elf", BuildElf(layout));
                SCOPED_TRACE(testing::Message() << "64-bit " << is64 << ", little " << little
                                                << ", by section " << bySection);
                EXPECT_EQ(GetFileVersionString(path), "1.02.03.0004");
                const auto block = ReadVersionBlock(path);
                ASSERT_TRUE(block);
                EXPECT_EQ(block->String("ProductName"), std::optional<std::string>("Korimbo"));
            }
}

TEST_F(VersionFiles, ForeignOrDamagedBlocksAreRefused)
{
    using TMutation = std::function<void(TElfLayout&, std::string&)>;
    // A row changes either the layout or the finished bytes. The offsets fit the default 64-bit
    // little-endian file: the class is at 4, the section table offset at 40, the section count at
    // 60, and the note's name and descriptor sizes at 64 and 68. The short descriptor claims 0x28
    // = 40 bytes, fewer than the 52 its numbers alone take. The huge section count also cuts off
    // the last 64 bytes, which are the header of the note section.
    const std::pair<const char*, TMutation> cases[] = {
        {"other owner", [](TElfLayout& s, std::string&) { s.Owner = "Korimbx"; }},
        {"longer owner", [](TElfLayout& s, std::string&) { s.Owner = "Korimbo2"; }},
        {"other type", [](TElfLayout& s, std::string&) { s.Type = 2; }},
        {"bad signature", [](TElfLayout& s, std::string&) { s.Signature = 0xFEEF04BE; }},
        {"not ELF", [](TElfLayout&, std::string& f) { f[1] = 'X'; }},
        {"bad class", [](TElfLayout&, std::string& f) { f[4] = 3; }},
        {"huge name size", [](TElfLayout&, std::string& f) { f.replace(64, 4, "\xFF\xFF\xFF\xFF"); }},
        {"huge descriptor size", [](TElfLayout&, std::string& f) { f.replace(68, 4, "\xFF\xFF\xFF\x7F"); }},
        {"short descriptor", [](TElfLayout&, std::string& f) { f.replace(68, 4, std::string("\x28\0\0\0", 4)); }},
        {"section table past the end", [](TElfLayout&, std::string& f) { f.replace(40, 8, "\xF0\xFF\xFF\xFF\xFF\xFF\xFF\x0F"); }},
        {"huge section count", [](TElfLayout&, std::string& f) { f.replace(60, 2, "\xFF\xFF"); f.resize(f.size() - 64); }},
    };
    for (const auto& [name, mutate] : cases) {
        SCOPED_TRACE(name);
        TElfLayout layout;
        std::string bytes = BuildElf(layout);
        mutate(layout, bytes);
        // Bytes equal to the default file mean that the row changed only the layout, so the file
        // is built again from it. A row that patched the bytes keeps its patch.
        if (bytes == BuildElf(TElfLayout{}))
            bytes = BuildElf(layout);
        ExpectNoVersion(Write("damaged.elf", bytes));
    }
}

TEST_F(VersionFiles, TruncatedFilesNeverReadPastTheirEnd)
{
    for (bool bySection : {true, false}) {
        TElfLayout layout;
        layout.NotesBySection = bySection;
        const std::string whole = BuildElf(layout);
        // Tries each length from 0 up to one byte short of the whole file: 288 cuts with section
        // headers and 216 with a segment. The whole file is left out because it does hold a
        // version.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const std::string path = Write("cut.elf", whole.substr(0, length));
            int major = 0, minor = 0, release = 0, build = 0;
            // Both layouts end with what the reader needs last: the section
            // headers, or the note itself.
            EXPECT_FALSE(GetFileVersionNumbers(path, major, minor, release, build)) << length;
        }
    }
}

} // namespace
