/*
 * Pins down how TIniFile reads, changes and saves settings text, byte for byte. A typical test
 * writes a file into the test directory, opens it by a relative name, reads or writes through the
 * object and compares the result or the saved bytes. Writes stay in the object until UpdateFile,
 * and reads lay them over what the disk holds, so the order of writing, saving and changing the
 * file behind the object's back matters in several tests.
 */
#include "FailedSave.h"
#include "IniFile.h"
#include "IniText.h"
#include "TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::string_literals;

using IniFile = TempDirectoryTest;

TEST_F(IniFile, ReadsValuesAsProfileFilesDo)
{
    struct TCase {
        const char* Name;
        std::string Content;
        const char* Section;
        const char* Key;
        // No value means the key must not be found, so that the caller's default comes back.
        std::optional<std::string> Value;
    };
    const TCase cases[] = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"names in any case", "[oPTIONS]\ncOPYtoclipboard=1\n", "Options", "CopyToClipboard", "1"},
        {"first section wins", "[S]\nk=1\n[s]\nk=2\n", "S", "k", "1"},
        {"only the first section counts", "[S]\na=1\n[S]\nk=2\n", "S", "k", std::nullopt},
        {"first key wins", "[S]\nK=1\nk=2\n", "S", "k", "1"},
        {"CR LF", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
        {"CR alone", "[S]\rk=v\rj=w\r", "S", "j", "w"},
        {"mixed line ends", "[A]\r\nk=1\n[S]\rj=w\r\nx=y", "S", "j", "w"},
        {"blanks trimmed", "\t [ S ] \x0B\n \x0C k \x1A=\t v w \x1A\x0C\n", "S", "k", "v w"},
        {"double quotes", "[S]\nk= \"a b\" \n", "S", "k", "a b"},
        {"single quotes", "[S]\nk='a b'\n", "S", "k", "a b"},
        {"quotes kept inside", "[S]\nk=\" a \"\n", "S", "k", " a "},
        {"one pair only", "[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""},
        {"unmatched quotes stay", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
        {"lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
        {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
        {"present and empty", "[S]\nk=\n", "S", "k", ""},
        {"value holds equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"comment is no key", "[S]\n;k=1\n", "S", "k", std::nullopt},
        {"indented comment", "[S]\n  ;k=1\nk=2\n", "S", "k", "2"},
        {"line without equals", "[S]\nk\nk=2\n", "S", "k", "2"},
        {"keys before any section", "k=1\n[S]\n", "S", "k", std::nullopt},
        {"unclosed header opens nothing", "[S]\n[T\nk=1\n", "S", "k", "1"},
        {"unclosed header is no section", "[T\nk=1\n", "T", "k", std::nullopt},
        {"NUL bytes survive", "[S]\nk=a\0b\n"s, "S", "k", "a\0b"s},
        {"Latin-1 bytes survive", "[S]\nk=\xE9\xFF\x80\n", "S", "k", "\xE9\xFF\x80"},
        {"no final line end", "[S]\nk=v", "S", "k", "v"},
        {"missing section", "[S]\nk=v\n", "T", "k", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile("test.ini", c.Content);
        const TIniFile ini("test.ini");
        // The default is a text that no case holds, which tells a key that is present and empty
        // from a key that is missing.
        const std::string read = ini.ReadString(c.Section, c.Key, "<default>");
        EXPECT_EQ(read, c.Value.value_or("<default>"));
    }
}

TEST_F(IniFile, IntegersAndBooleans)
{
    struct TCase {
        const char* Text;
        std::int32_t Value; // 77 is the default
    };
    // Hexadecimal digits give the 32 bits of the result, so 0xFFFFFFFF is -1 and 0x80000000 is the
    // smallest integer. More than eight digits are refused even when the value is small:
    // 0x000000001 gives the default. Decimal text has to fit the signed range, so 2147483648 is
    // refused while -2147483648 is accepted. That smallest value is spelled -2147483647 - 1
    // because 2147483648 does not fit an int literal.
    const TCase cases[] = {
        {"0", 0}, {"42", 42}, {"+5", 5}, {"-5", -5}, {"007", 7}, {" 42 ", 42}, {"\"12\"", 12},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", 77}, {"-2147483649", 77}, {"4294967296", 77},
        {"0x20", 32}, {"0X20", 32}, {"$20", 32}, {"0xff", 255}, {"0x100", 256}, {"0x0", 0},
        {"0xFFFFFFFF", -1}, {"0x80000000", -2147483647 - 1}, {"-0x10", -16}, {"-$10", -16},
        {"0x100000000", 77}, {"0x000000001", 77}, {"0x", 77}, {"$", 77}, {"0xg", 77},
        {"12abc", 77}, {"true", 77}, {"1.5", 77}, {"", 77}, {"-", 77}, {"- 5", 77},
        {"--5", 77}, {"0x-5", 77}, {"1 2", 77}, {"1e3", 77},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteFile("test.ini", "[S]\nk="s + c.Text + "\n");
        const TIniFile ini("test.ini");
        EXPECT_EQ(ini.ReadInteger("S", "k", 77), c.Value);
        // Blanks and quotes are the file's business, not the number's.
        if (std::string_view(c.Text).find_first_of(" \"") == std::string_view::npos) {
            // The parser reports a refused text as no value, where ReadInteger gives the default.
            // So 77 in the table stands for a refusal here, and no case may use it as a real
            // number.
            EXPECT_EQ(ParseIniInteger(c.Text), c.Value == 77 ? std::nullopt : std::optional(c.Value));
        }
    }

    // ReadBool goes by the number: 2 and -1 are true and 0x0 is false. Words are not numbers, so
    // true and yes both give the default. For two, minus and zero the default is the opposite of
    // the expected result, so a read that fell back to it would be noticed.
    WriteFile("test.ini", "[S]\ntwo=2\nminus=-1\nzero=0x0\nword=true\nyes=yes\nempty=\n");
    const TIniFile ini("test.ini");
    EXPECT_TRUE(ini.ReadBool("S", "two", false));
    EXPECT_TRUE(ini.ReadBool("S", "minus", false));
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "yes", false));
    EXPECT_TRUE(ini.ReadBool("S", "empty", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
}

TEST_F(IniFile, WriteChangesOnlyItsOwnLine)
{
    const std::string before =
        "; hand-written\r\n"
        "stray=before any section\r\n"
        "\r\n"
        "[Options]\r\n"
        "  Copy = 1   \r\n"
        "Unknown=kept\r\n"
        "no equals sign here\r\n"
        "\r\n"
        "; trailing comment of Options\r\n"
        "[Other]\r\n"
        "x=\"quoted\"\r\n";
    WriteFile("test.ini", before);
    TIniFile ini("test.ini");
    // Section and key are matched without regard to case, and the spelling in the file stays. Only
    // the value changes: the indentation and the blanks round the equals sign are kept, while the
    // blanks after the old value go.
    ini.WriteString("options", "copy", "0");
    // A new key goes after the last key line of its section, here below Unknown, and not below the
    // line without an equals sign, the blank line or the trailing comment.
    ini.WriteString("OPTIONS", "Added", "new");
    ini.WriteString("Fresh", "k", "v");
    // This write comes after the one that makes Fresh, yet it still lands in the existing section.
    // The new section goes to the end of the file behind a blank line.
    ini.WriteInteger("Other", "n", -16);
    ini.WriteBool("Other", "b", true);
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"),
              "; hand-written\r\n"
              "stray=before any section\r\n"
              "\r\n"
              "[Options]\r\n"
              "  Copy = 0\r\n"
              "Unknown=kept\r\n"
              "Added=new\r\n"
              "no equals sign here\r\n"
              "\r\n"
              "; trailing comment of Options\r\n"
              "[Other]\r\n"
              "x=\"quoted\"\r\n"
              "n=-16\r\n"
              "b=1\r\n"
              "\r\n"
              "[Fresh]\r\n"
              "k=v\r\n");
}

TEST_F(IniFile, LineEndsOfTheFileAreKept)
{
    struct TCase {
        const char* Name;
        std::string Before;
        std::string After;
    };
    // Added lines copy the line end the file uses. A new file and a lone header have none to copy,
    // so their expected text goes through NewFileText. A key added after an open last line leaves
    // the end open again, but a new section closes that line first and ends with a line end of its
    // own.
    const TCase cases[] = {
        {"new file", "", NewFileText("[S]\nk=v\n")},
        {"CR only", "[S]\ra=1\r", "[S]\ra=1\rk=v\r"},
        {"no final line end", "[S]\na=1", "[S]\na=1\nk=v"},
        {"header last", "[S]", NewFileText("[S]\nk=v")},
        {"section added after open line", "[T]\nx=1", "[T]\nx=1\n\n[S]\nk=v\n"},
        {"NUL and binary lines kept", "\0\xFF\n[S]\n"s, "\0\xFF\n[S]\nk=v\n"s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file of the case before must go, because an empty Before means that there is no
        // file, not that there is an empty one.
        std::filesystem::remove("test.ini");
        if (!c.Before.empty())
            WriteFile("test.ini", c.Before);
        TIniFile ini("test.ini");
        ini.WriteString("S", "k", "v");
        ini.UpdateFile();
        EXPECT_EQ(ReadFile("test.ini"), c.After);
    }
}

TEST_F(IniFile, EveryValueReadsBackAsWritten)
{
    std::string allBytes;
    // The counter is an int because an unsigned char would wrap round before reaching 256. CR and
    // LF are left out because a value ends at a line break.
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n')
            allBytes += static_cast<char>(c);
    // Reading trims outer blanks and takes off one pair of quotes. Values that would lose
    // something that way have to be quoted when written, which the check of the file's first lines
    // below shows for k1 and k2.
    const std::string values[] = {
        "", " ", "  lead", "trail ", "\ttab", "end\x1A", "\"quoted\"", "'single'", "\"", "'",
        "\"\"", "\"mixed'", "a\"b", "=", ";not a comment", "[not a section]",
        "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~ ", allBytes,
    };
    {
        TIniFile ini("test.ini");
        for (std::size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("S", "k" + std::to_string(i), values[i]);
        ini.UpdateFile();
    }
    // A second object has no pending writes, so these values can come from the disk alone.
    const TIniFile ini("test.ini");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString("S", "k" + std::to_string(i), "<default>"), values[i]) << i;
    EXPECT_TRUE(ReadFile("test.ini").starts_with(NewFileText("[S]\nk0=\nk1=\" \"\nk2=\"")));
}

// The value is cut at its first line break. Without that, the rest of the text would become a
// section header and a key of its own when the file is read again.
TEST_F(IniFile, ALineBreakCannotSmuggleInLines)
{
    TIniFile ini("test.ini");
    ini.WriteString("S", "k", "a\n[RNG]\r\nUseRNG=1");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"), NewFileText("[S]\nk=a\n"));
    EXPECT_EQ(ini.ReadString("RNG", "UseRNG", "<default>"), "<default>");
}

TEST_F(IniFile, WritesArePendingUntilUpdateFileAndReadsSeeThem)
{
    WriteFile("test.ini", "[S]\nk=old\n");
    {
        TIniFile ini("test.ini");
        ini.WriteString("S", "k", "new");
        ini.WriteString("T", "j", "added");
        // The same key in other case replaces the pending write instead of adding a second one, so
        // the saved file holds a single k line with "newer".
        ini.WriteString("s", "K", "newer");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "newer");
        EXPECT_EQ(ini.ReadString("T", "j", ""), "added");
        EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=old\n");

        // A read also sees what changed on disk meanwhile under the writes.
        WriteFile("test.ini", "[S]\nk=old\nother=disk\n");
        EXPECT_EQ(ini.ReadString("S", "other", ""), "disk");

        // The save puts the pending writes into the file as it is now, so the line added on disk
        // after the object was made survives.
        ini.UpdateFile();
        EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=newer\nother=disk\n\n[T]\nj=added\n");
        ini.WriteString("S", "k", "dropped");
    }
    // The unsaved write died with the object.
    EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=newer\nother=disk\n\n[T]\nj=added\n");

    TIniFile idle("test.ini");
    // With nothing pending, the save leaves the file's bytes as they are.
    idle.UpdateFile();
    EXPECT_EQ(ReadFile("test.ini"), "[S]\nk=newer\nother=disk\n\n[T]\nj=added\n");
}

// The object keeps the name as given and does not turn it into a full path. After the change of
// directory the same object reads and saves the other file, so a program that changes directory
// between a read and a save touches two files.
TEST_F(IniFile, NameIsResolvedAgainstTheCurrentDirectoryEachTime)
{
    std::filesystem::create_directory("one");
    std::filesystem::create_directory("two");
    WriteFile("one/test.ini", "[S]\nk=one\n");
    WriteFile("two/test.ini", "[S]\nk=two\n");
    std::filesystem::current_path("one");
    TIniFile ini("./test.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "one");
    std::filesystem::current_path("../two");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "two");
    ini.WriteString("S", "j", "2");
    ini.UpdateFile();
    // The current directory is now "two", so the check needs paths from FDir.
    EXPECT_EQ(ReadFile(FDir / "two/test.ini"), "[S]\nk=two\nj=2\n");
    EXPECT_EQ(ReadFile(FDir / "one/test.ini"), "[S]\nk=one\n");
    EXPECT_EQ(ini.FileName(), "./test.ini");
}

TEST_F(IniFile, UnreadableFilesReadAsEmpty)
{
    std::filesystem::create_directory("dir.ini");
    const TIniFile dir("dir.ini");
    EXPECT_EQ(dir.ReadString("S", "k", "d"), "d");
#ifdef _WIN32
    // A device name opens, but is no settings file.
    const TIniFile device("NUL");
    EXPECT_EQ(device.ReadInteger("S", "k", 5), 5);
#else
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. The read has to come back with the default instead of hanging.
    ASSERT_EQ(::mkfifo("fifo.ini", 0600), 0);
    const TIniFile fifo("fifo.ini");
    EXPECT_EQ(fifo.ReadInteger("S", "k", 5), 5);
#endif
    const TIniFile missing("missing/test.ini");
    EXPECT_FALSE(missing.ReadBool("S", "k", false));
}

TEST_F(IniFile, ABatchReadsTheFileOnceAndNotesValuesItCannotRead)
{
    WriteFile("test.ini", "[S]\nn=16 ; sixteen\nbig=99999999999\nhex=$123456789\nempty=\nok=0x20\nt=text\n");
    TIniFile ini("test.ini");
    {
        const TIniFile::TReadBatch batch(ini);
        // Changed on disk after the batch began: the batch keeps its reading.
        WriteFile("test.ini", "[S]\nok=1\n");
        // A semicolon after a value starts no comment, so the whole text "16 ; sixteen" is the
        // value and is not a number.
        EXPECT_EQ(ini.ReadInteger("S", "n", 8), 8);
        EXPECT_EQ(ini.ReadInteger("S", "big", 7), 7);
        EXPECT_EQ(ini.ReadInteger("S", "hex", 6), 6);
        EXPECT_TRUE(ini.ReadBool("S", "empty", true));
        // The disk already says 1. The 32 comes from 0x20 in the text the batch read when it
        // began.
        EXPECT_EQ(ini.ReadInteger("S", "ok", 0), 32);
        EXPECT_EQ(ini.ReadString("S", "t", ""), "text");
        EXPECT_EQ(ini.ReadInteger("S", "missing", 5), 5);
        // Its own writes it sees at once.
        ini.WriteInteger("S", "ok", 3);
        EXPECT_EQ(ini.ReadInteger("S", "ok", 0), 3);
        {
            // A batch inside a batch must not read the file again, nor drop the outer reading when
            // it ends. The disk has no t any more, so either mistake would give the empty default.
            const TIniFile::TReadBatch inner(ini);
            EXPECT_EQ(ini.ReadString("S", "t", ""), "text");
        }
        EXPECT_EQ(ini.ReadString("S", "t", ""), "text");

        // Notes come in the order of the reads. A missing key makes none, and the boolean default
        // is shown as 1.
        const TIniReadReport& report = batch.Report();
        EXPECT_EQ(report.File, TReadResult::Ok);
        std::vector<std::string> lines;
        for (const TIniValueNote& note : report.Values)
            lines.push_back(IniValueNoteText(note, "./test.ini"));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "n in ./test.ini is not a number; using 8",
                             "big in ./test.ini is too large a number; using 7",
                             "hex in ./test.ini is too large a number; using 6",
                             "empty in ./test.ini is not a number; using 1",
                         }));
        EXPECT_EQ(report.Values.front().Value, "16 ; sixteen");
    }
    // Without a batch every read goes to the file again.
    EXPECT_EQ(ini.ReadString("S", "t", "gone"), "gone");
    // The write made during the batch is still pending after it, so 3 covers the 1 on disk.
    EXPECT_EQ(ini.ReadInteger("S", "ok", 0), 3);
}

TEST_F(IniFile, FileOverOneMebibyteReadsAsEmptyAndIsNeverSavedOver)
{
    const std::string head = "[S]\nk=v\n;";
    // The head is 9 bytes and the final line end 1, so the filler of MaxIniFileSize - 10 bytes
    // brings the file exactly to the limit. The filler is a comment line, which leaves k as the
    // one key.
    std::string full = head + std::string(MaxIniFileSize - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(full.size(), MaxIniFileSize);
    WriteFile("limit.ini", full);
    const TIniFile limit("limit.ini");
    EXPECT_EQ(limit.ReadString("S", "k", "d"), "v");

    // One more byte in the comment passes the limit without changing any setting.
    full.insert(head.size(), "x");
    WriteFile("over.ini", full);
    TIniFile over("over.ini");
    {
        const TIniFile::TReadBatch batch(over);
        EXPECT_EQ(over.ReadString("S", "k", "d"), "d");
        EXPECT_EQ(batch.Report().File, TReadResult::TooLarge);
    }
    over.WriteString("S", "k", "new");
    ExpectFailedSave(over, ".", "over.ini", full);

    // A sparse file of a gibibyte costs no time and no memory.
    {
        std::ofstream create("huge.ini", std::ios::binary);
    }
    std::filesystem::resize_file("huge.ini", std::uintmax_t{1} << 30);
    TIniFile huge("huge.ini");
    EXPECT_EQ(huge.ReadInteger("S", "k", 4), 4);
    huge.WriteString("S", "k", "new");
    // The old content is not given, which spares reading a gibibyte back. The file size is
    // compared instead.
    ExpectFailedSave(huge, ".", "", "");
    EXPECT_EQ(std::filesystem::file_size("huge.ini"), std::uintmax_t{1} << 30);
}

// The bytes of `text` in UTF-16 with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Units are written one by one without checking pairs, so a lone surrogate can be put into a
    // test file. For the euro sign, unit 0x20AC, little endian gives AC 20 and big endian gives 20
    // AC.
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_F(IniFile, ByteOrderMarksAreReadAsTheLayoutTheyNameAndKept)
{
    struct TCase {
        const char* Name;
        std::string Before;
        std::string After;
    };
    // A euro sign is beyond the single-byte text: it reads as "?". The value
    // written is Latin-1 e acute.
    const TCase cases[] = {
        {"UTF-8", "\xEF\xBB\xBF[S]\nk=old\np=\xE2\x82\xAC\xC2\xA3\n;\xCE\xA9\n",
         "\xEF\xBB\xBF[S]\nk=\xC3\xA9\np=\xE2\x82\xAC\xC2\xA3\n;\xCE\xA9\n\n[T]\nj=1\n"},
        {"UTF-16 LE", Utf16(u"[S]\r\nk=old\r\np=\u20AC\u00A3\r\n;\u03A9\U0001F511\r\n", false),
         Utf16(u"[S]\r\nk=\u00E9\r\np=\u20AC\u00A3\r\n;\u03A9\U0001F511\r\n\r\n[T]\r\nj=1\r\n", false)},
        {"UTF-16 BE", Utf16(u"[S]\nk=old\np=\u20AC\u00A3\n", true),
         Utf16(u"[S]\nk=\u00E9\np=\u20AC\u00A3\n\n[T]\nj=1\n", true)},
        // What no UTF-16 text can be still comes back as it was.
        {"UTF-16 with a lone surrogate and an odd last byte",
         Utf16(u"[S]\nk=old\np=\u20AC\u00A3\n;\xD800\n", false) + "x",
         Utf16(u"[S]\nk=\u00E9\np=\u20AC\u00A3\n;\xD800\n\n[T]\nj=1\n", false) + "x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile("test.ini", c.Before);
        TIniFile ini("test.ini");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
        // The pound sign fits in one byte and reads as A3. The "?" for the euro sign exists in the
        // reading alone: the saved line must keep its original bytes, so a save may not write
        // untouched lines from the converted text.
        EXPECT_EQ(ini.ReadString("S", "p", ""), "?\xA3");
        ini.WriteString("S", "k", "\xE9");
        ini.WriteInteger("T", "j", 1);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "\xE9");
        ini.UpdateFile();
        // The new value is stored in the file's own layout, E9 becoming C3 A9 in UTF-8 and E9 00
        // in UTF-16 LE. The odd last byte stays last, with the new section put before it.
        EXPECT_EQ(ReadFile("test.ini"), c.After);
        const TIniFile::TReadBatch batch(ini);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "\xE9");
        EXPECT_EQ(ini.ReadInteger("T", "j", 0), 1);
    }
}

} // namespace
