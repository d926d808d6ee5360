/*
 * Tests the path from raw bytes to a usable word list: decoding, splitting into lines, folding
 * case, dropping repeats, and the figures worked out from the result. Hand-written texts pin the
 * parser's outcomes, and a simple set-based model checks it on long random lists. The built-in
 * lists must equal what the parser makes of their text files, and loading by name or path must
 * report failures with the right status and message. Small helpers supply numbered words, file
 * contents and UTF-16 input.
 */
#include "WordList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// `count` different ASCII words: "word0", "word1", ...
std::string NumberedWords(std::size_t count, std::string_view lineEnd = "\n")
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "word" + std::to_string(i) + std::string(lineEnd);
    return text;
}

// Splits the file at any whitespace, so it fits only lists of bare words. A file that cannot be
// opened gives an empty vector, which then fails the comparison with the built-in list.
std::vector<std::string> PackageWords(const char* name)
{
    std::ifstream file(std::string(KORIMBO_WORDLIST_DIR) + "/" + name);
    return {std::istream_iterator<std::string>(file), std::istream_iterator<std::string>()};
}

} // namespace

TEST(BuiltInWordList, HoldsTheInstalledListsWordForWord)
{
    struct Case {
        std::string_view name;
        const char* file;
        std::size_t size;
    };
    for (const Case& c : {Case{WordListEffLong, "eff-long", 7776}, Case{WordListEffShort, "eff-short", 1296}}) {
        SCOPED_TRACE(c.name);
        const TWordList* list = BuiltInWordList(c.name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(std::vector<std::string>(list->Words.begin(), list->Words.end()), PackageWords(c.file));
        EXPECT_EQ(list->Words.size(), c.size);
        // Every word has letters, so random case gives each two forms; and
        // no word begins another, so they may run together.
        EXPECT_EQ(list->CasedWords.size(), c.size);
        EXPECT_TRUE(list->PrefixFree);
        // Made ready when the program was built: what reading the file
        // gives, word for word.
        std::ifstream file(std::string(KORIMBO_WORDLIST_DIR) + "/" + c.file, std::ios::binary);
        // Binary mode and stream-buffer iterators hand the parser the file's exact bytes, line
        // ends included; formatted reading would skip whitespace.
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        TWordList parsed;
        std::size_t count = 0, line = 0;
        ASSERT_EQ(ParseWordList(text, parsed, count, line), TWordListStatus::Ok);
        EXPECT_EQ(list->Words, parsed.Words);
        EXPECT_EQ(list->CasedWords, parsed.CasedWords);
        EXPECT_EQ(list->PrefixFree, parsed.PrefixFree);
    }
    // Names are matched exactly: an unknown name and a known one in capitals both give a null
    // pointer.
    EXPECT_EQ(BuiltInWordList("eff-large"), nullptr);
    EXPECT_EQ(BuiltInWordList("EFF-LONG"), nullptr);
}

namespace {

// UTF-8 text (up to four bytes a character) as UTF-16 after `mark`.
std::string Utf16(const std::string& mark, const std::string& utf8, bool bigEndian)
{
    // The input must be well-formed UTF-8: lengths are taken from the lead byte alone, and the
    // bytes that follow are read without a check against the end.
    std::string out = mark;
    const auto put = [&out, bigEndian](std::uint32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Code points past 0xFFFF need two units. U+1F600 less 0x10000 is 0xF600, whose upper ten
        // bits give 0xD83D and lower ten 0xDE00.
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
        i += length;
    }
    return out;
}

} // namespace

TEST(ParseWordList, TakesOneWordALineInUtf8OrLatin1)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> firstWords;
        std::size_t count;
    };
    const std::string words = NumberedWords(1000);
    // The filler words bring each text up to the minimum of 1000, so the counts show what the
    // special lines add: "alpha" and "beta" make 1002, while three spellings of "alpha" and a
    // second copy of the filler make 1001. In the last case the lone surrogate stands on a line of
    // its own and counts as a word.
    const Case cases[] = {
        {"plain LF", words, {"word0", "word1"}, 1000},
        {"CR LF and no line end at the close", NumberedWords(999, "\r\n") + "last", {"word0", "word1"}, 1000},
        {"CR alone", NumberedWords(1000, "\r"), {"word0", "word1"}, 1000},
        {"byte-order mark, blanks around words, blank lines",
         "\xEF\xBB\xBF  alpha\t\n\n \t \nbeta \n" + words, {"alpha", "beta", "word0"}, 1002},
        {"repeats and words differing only in case are one word",
         "Alpha\nalpha\nALPHA\n" + words + words, {"alpha", "word0"}, 1001},
        {"UTF-8 letters, folded to lower case",
         "\xC3\x89t\xC3\xA9\n\xC3\xA9t\xC3\xA9\nstra\xC3\x9F" "e\n" + words,
         {"\xC3\xA9t\xC3\xA9", "stra\xC3\x9F" "e", "word0"}, 1002},
        {"not UTF-8: read as Latin-1", "Caf\xC9\nna\xEFve\n" + words,
         {"caf\xC3\xA9", "na\xC3\xAFve", "word0"}, 1002},
        {"dice numbers dropped", "11111\tabacus\n11112 abdomen\n\n" + [&] {
             // Every filler line needs a number too, as numbers are dropped only when each line
             // that is not blank has one.
             std::string numbered;
             for (int i = 0; i < 1000; ++i)
                 numbered += std::to_string(20000 + i) + "\tword" + std::to_string(i) + "\n";
             return numbered;
         }(), {"abacus", "abdomen", "word0"}, 1002},
        {"a number is a word when not every line has one", "12345\n" + words, {"12345", "word0"}, 1001},
        // As Windows' editors save "Unicode" text: a word beyond the first
        // plane, and a lone surrogate taken as U+FFFD.
        {"UTF-16 little-endian", Utf16("\xFF\xFE", "\xC3\xA9t\xC3\xA9\r\n\xF0\x9F\x98\x80\n" + words, false),
         {"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80", "word0"}, 1002},
        {"UTF-16 big-endian, a lone surrogate", Utf16("\xFE\xFF", "a\n" + words, true) + std::string("\xD8\x00", 2),
         {"a", "word0"}, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWordList list;
        std::size_t count = 0;
        std::size_t line = 0;
        ASSERT_EQ(ParseWordList(c.text, list, count, line), TWordListStatus::Ok);
        EXPECT_EQ(count, c.count);
        // Must stop the case on a mismatch: the range below takes words from the front without
        // checking that the list holds that many.
        ASSERT_EQ(list.Words.size(), c.count);
        EXPECT_EQ(std::vector<std::string>(list.Words.begin(), list.Words.begin() + c.firstWords.size()), c.firstWords);
    }
}

TEST(ParseWordList, RefusesShortListsAndControlCharacters)
{
    struct Case {
        const char* what;
        std::string text;
        TWordListStatus status;
        std::size_t count;
        std::size_t line;
    };
    const Case cases[] = {
        {"999 different words", NumberedWords(999) + NumberedWords(999), TWordListStatus::TooFewWords, 999, 0},
        {"999 and a case variant", NumberedWords(999) + "WORD7\n", TWordListStatus::TooFewWords, 999, 0},
        {"empty", "", TWordListStatus::TooFewWords, 0, 0},
        {"a NUL byte", std::string("ok\n\nba\0d\n", 9) + NumberedWords(1000), TWordListStatus::ControlCharacter, 0, 3},
        {"an escape", NumberedWords(1000) + "\x1B[31m\n", TWordListStatus::ControlCharacter, 0, 1001},
        {"a C1 control in UTF-8", "a\xC2\x85" "b\n" + NumberedWords(1000), TWordListStatus::ControlCharacter, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWordList list;
        std::size_t count = 0;
        std::size_t line = 0;
        EXPECT_EQ(ParseWordList(c.text, list, count, line), c.status);
        EXPECT_TRUE(list.Words.empty());
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(line, c.line);
    }
}

TEST(ParseWordList, FindsWordsThatBeginOthers)
{
    const std::string words = NumberedWords(1000);
    struct Case {
        std::string text;
        bool prefixFree;
    };
    // "word1" begins "word10": numbered words are not prefix-free.
    std::string padded;
    // The numbers 1000 to 1999 all have four digits, so these words are equally long and none can
    // begin another. Any prefix found below comes from the words a case adds.
    for (int i = 0; i < 1000; ++i)
        padded += "w" + std::to_string(1000 + i) + "\n";
    // "w10" begins "w1000", and "w1000" begins "w1000x", so the added word is tried on both sides
    // of the relation. "x" shares no beginning with the filler and changes nothing.
    const Case cases[] = {
        {words, false},
        {padded, true},
        {padded + "w10\n", false},
        {padded + "w1000x\n", false},
        {padded + "x\n", true},
        // Around the eight bytes the sort looks at before the words' text.
        {padded + "abcdefg\nabcdefgh\n", false},
        {padded + "abcdefgh\nabcdefghi\n", false},
        {padded + "abcdefgh\nabcdefgi\nabcdefg\xC3\xA9\n", true},
        {padded + "\xC3\xA9t\xC3\xA9s\n\xC3\xA9t\xC3\xA9\n", false},
        {padded + "abcdefghij\nABCDEFGHIJ\nabcdefghik\n", true}, // a repeat in capitals is no prefix
    };
    for (const Case& c : cases) {
        TWordList list;
        std::size_t count = 0;
        std::size_t line = 0;
        ASSERT_EQ(ParseWordList(c.text, list, count, line), TWordListStatus::Ok);
        // The cases differ at the end of their texts, so the last ten bytes identify the one that
        // failed.
        EXPECT_EQ(list.PrefixFree, c.prefixFree) << c.text.substr(c.text.size() - 10);
    }
}

// Long lists go through the sort by buckets and bytes; a plain model with a
// set of strings must agree word for word: first places kept, in order.
TEST(ParseWordList, KeepsFirstPlacesInLongListsAsASetWould)
{
    struct Case {
        const char* name;
        std::string common; // what every word begins with
        std::size_t words;
    };
    // A spread over many buckets; one bucket too large to be sorted by bytes;
    // words alike in their first eight bytes, told apart by their text.
    const Case cases[] = {
        {"spread", "", 60000},
        {"one large bucket", "ab", 90000},
        {"long common beginning", "commonbeginning", 30000},
    };
    for (const Case& c : cases) {
        // The fixed seed, set anew for each case, makes a failure repeatable and independent of
        // the other cases.
        std::mt19937 random(7);
        std::string text;
        for (std::size_t i = 0; i < c.words; ++i) {
            std::string word = c.common;
            // Zero to six letters out of six allow at most 55,987 different endings, so long lists
            // hold many repeats for the parser to drop.
            const std::size_t length = random() % 7;
            for (std::size_t k = 0; k < length; ++k)
                word += static_cast<char>('a' + random() % 6);
            // An empty word would be a blank line, which the parser skips but the model below
            // would count as a word.
            if (word.empty())
                word = "x";
            // About one word in five starts with a capital, so repeats also have to be found
            // across case.
            if (random() % 5 == 0)
                word[0] = static_cast<char>(word[0] - 0x20);
            text += word + (random() % 3 == 0 ? "\r\n" : "\n");
        }
        std::vector<std::string> expected;
        std::set<std::string> seen;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Plain tolower is enough because the generated text is pure ASCII.
            for (char& ch : line)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Only the first sighting of a word is inserted, so expected keeps the order of first
            // places while the set stays sorted for the prefix check.
            if (seen.insert(line).second)
                expected.push_back(line);
        }
        bool prefixFree = true;
        // Comparing neighbours is enough: in sorted order the words that begin with a given word
        // follow it directly. If "ab" begins "abf", whatever stands between them begins with "ab"
        // as well. The set must not be empty, or next(begin()) would step past its end.
        for (auto it = seen.begin(); std::next(it) != seen.end(); ++it)
            prefixFree = prefixFree && !std::next(it)->starts_with(*it);

        TWordList list;
        std::size_t count = 0, line = 0;
        ASSERT_EQ(ParseWordList(text, list, count, line), TWordListStatus::Ok) << c.name;
        EXPECT_EQ(std::vector<std::string>(list.Words.begin(), list.Words.end()), expected) << c.name;
        // Each generated word contains a letter, so all of them have a second form in capitals.
        EXPECT_EQ(list.CasedWords.size(), expected.size()) << c.name;
        EXPECT_EQ(list.PrefixFree, prefixFree) << c.name;
    }
}

TEST(UpperCaseFrom, ChangesTheLettersOfAsciiAndLatin1)
{
    struct Case {
        std::string text;
        std::size_t start;
        bool firstOnly;
        std::string expected;
    };
    // The start is a byte offset: 8 is the "h" of "horse". In the two-byte letters only the second
    // byte changes, by 0x20, as from C3 A9 to C3 89. With firstOnly the single character at the
    // start is tried, not the first letter after it, so "3d" stays as it is.
    const Case cases[] = {
        {"correct horse", 0, false, "CORRECT HORSE"},
        {"correct horse", 8, true, "correct Horse"},
        {"\xC3\xA9t\xC3\xA9", 0, true, "\xC3\x89t\xC3\xA9"},
        {"\xC3\xA0\xC3\xBE", 0, false, "\xC3\x80\xC3\x9E"},
        // Sharp s, y with diaeresis and the division sign have no capital
        // here; Greek is outside Latin-1 and stays.
        {"\xC3\x9F\xC3\xBF\xC3\xB7", 0, false, "\xC3\x9F\xC3\xBF\xC3\xB7"},
        {"\xCE\xB1x", 0, false, "\xCE\xB1X"},
        {"3d", 0, true, "3d"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        UpperCaseFrom(text, c.start, c.firstOnly);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(LoadWordList, BuiltInNamesOrAFile)
{
    TWordList list;
    TWordListLoad load = LoadWordList("eff-short", list);
    EXPECT_EQ(load.Status, TWordListStatus::Ok);
    EXPECT_EQ(list.Words.size(), 1296u);

    // The seed and the address of a local variable go into the name, so that runs sharing the
    // temporary folder are unlikely to meet in one directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("korimbo-wordlist-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
           + std::to_string(reinterpret_cast<std::uintptr_t>(&list)));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.txt").string();
    const std::string short500 = (dir / "500.txt").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(good, std::ios::binary) << NumberedWords(1200);
    std::ofstream(short500, std::ios::binary) << NumberedWords(500);

    load = LoadWordList(good, list);
    EXPECT_EQ(load.Status, TWordListStatus::Ok);
    EXPECT_EQ(list.Words.size(), 1200u);
    EXPECT_EQ(WordListStatusMessage(load, good), "");

    load = LoadWordList(short500, list);
    EXPECT_EQ(load.Status, TWordListStatus::TooFewWords);
    // The list still held 1200 words from the load before, so this shows that a failed load
    // empties it.
    EXPECT_TRUE(list.Words.empty());
    EXPECT_EQ(WordListStatusMessage(load, short500),
              "The word list \"" + short500 + "\" holds 500 different words; a passphrase needs a list of "
              "at least 1000, or its strength would be less than it seems.");

    const std::string missing = (dir / "missing.txt").string();
    load = LoadWordList(missing, list);
    EXPECT_EQ(load.Status, TWordListStatus::Missing);
    EXPECT_EQ(WordListStatusMessage(load, missing),
              "The word list \"" + missing + "\" cannot be read. Give the name of a text file with one word a "
              "line, or \"eff-long\" or \"eff-short\".");
    EXPECT_EQ(LoadWordList("", list).Status, TWordListStatus::Missing);
    // A folder is no word list either, and a pipe is not waited on.
    EXPECT_EQ(LoadWordList(dir.string(), list).Status, TWordListStatus::Missing);
#ifndef _WIN32
    // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
    // loader that simply opened the path would hang the test instead of failing it.
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(LoadWordList(pipe, list).Status, TWordListStatus::Missing);
#endif
    std::filesystem::remove_all(dir);
}
