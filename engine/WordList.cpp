#include "WordList.h"

#include "Utf8.h"

#include "EmbeddedWordLists.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

const std::string_view WordListAttribution =
    "The word lists \"eff-long\" and \"eff-short\" are the EFF's Dice-Generated Passphrase word lists, "
    "(c) 2016 Electronic Frontier Foundation <https://www.eff.org/dice>, used under the Creative Commons "
    "Attribution 3.0 United States licence <https://creativecommons.org/licenses/by/3.0/us/>.";

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// C0 and C1 controls and DEL: they would make a passphrase that cannot be
// typed, and in a file they mean it is not a word list.
bool HasControlCharacter(std::string_view word)
{
    for (std::size_t i = 0; i < word.size();) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            continue;
        }
        const TUtf8Char c = DecodeUtf8(word.substr(i));
        if (c.Length == 0)
            return false; // the text is valid UTF-8 by now
        if (IsControlCode(c.Code))
            return true;
        i += c.Length;
    }
    return false;
}

// Latin-1's letters in UTF-8 are C3 80 to C3 BE; those from C3 A0 up are the
// lower-case ones, 0x20 above their capitals, but for the division sign
// (C3 B7) and the multiplication sign (C3 97). The sharp s (C3 9F) and y with
// diaeresis (C3 BF) have no capital in Latin-1 and stay.
bool IsLatin1UpperTail(unsigned char tail)
{
    return tail >= 0x80 && tail <= 0x9E && tail != 0x97;
}

bool IsLatin1LowerTail(unsigned char tail)
{
    return tail >= 0xA0 && tail <= 0xBE && tail != 0xB7;
}

// Changes the character at `i` to the other case and returns its length.
std::size_t ChangeCase(std::span<char> word, std::size_t i, bool toUpper)
{
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 0x80) {
        if (toUpper && byte >= 'a' && byte <= 'z')
            word[i] = static_cast<char>(byte - 0x20);
        else if (!toUpper && byte >= 'A' && byte <= 'Z')
            word[i] = static_cast<char>(byte + 0x20);
        return 1;
    }
    const std::size_t length = DecodeUtf8(std::string_view(word.data(), word.size()).substr(i)).Length;
    if (byte == 0xC3 && length == 2) {
        const auto tail = static_cast<unsigned char>(word[i + 1]);
        if (toUpper && IsLatin1LowerTail(tail))
            word[i + 1] = static_cast<char>(tail - 0x20);
        else if (!toUpper && IsLatin1UpperTail(tail))
            word[i + 1] = static_cast<char>(tail + 0x20);
    }
    return std::max<std::size_t>(length, 1);
}

// Writes the word in lower case where it is; true when upper case would
// change it again, as UpperCaseFrom does (a letter of ASCII or of Latin-1
// with a capital).
bool LowerCaseWord(std::span<char> lower)
{
    bool cased = false;
    for (std::size_t i = 0; i < lower.size();) {
        const auto byte = static_cast<unsigned char>(lower[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z')
                lower[i] = static_cast<char>(byte + 0x20);
            cased = cased || (lower[i] >= 'a' && lower[i] <= 'z');
            ++i;
            continue;
        }
        const std::size_t length = ChangeCase(lower, i, false);
        cased = cased || (byte == 0xC3 && length == 2 && IsLatin1LowerTail(static_cast<unsigned char>(lower[i + 1])));
        i += length;
    }
    return cased;
}

// Valid UTF-8, its ASCII looked at eight bytes at once: most lists are all
// ASCII, and the text is long.
bool IsValidUtf8Text(std::string_view text)
{
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + at, 8);
        if ((eight & 0x8080808080808080u) != 0)
            break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return IsValidUtf8(text.substr(at));
}

// How often `byte` occurs in the text, eight bytes at a time.
std::size_t CountByte(std::string_view text, char byte)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u, Lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t pattern = Ones * static_cast<unsigned char>(byte);
    std::size_t count = 0, at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + at, 8);
        const std::uint64_t zeroWhereEqual = eight ^ pattern;
        // The high bit of each byte that is 0, exactly (no carries between bytes).
        const std::uint64_t zero = ~(((zeroWhereEqual & Lows) + Lows) | zeroWhereEqual | Lows);
        // Each byte's flag moved to its lowest bit, and all eight summed in
        // the top byte (std::popcount is a library call without POPCNT).
        count += static_cast<std::size_t>(((zero >> 7) * Ones) >> 56);
    }
    for (; at < text.size(); ++at)
        count += text[at] == byte ? 1 : 0;
    return count;
}

// Calls `visit(line, number)` for each line, blanks around it removed,
// numbered from 1, until it returns false. Lines end at LF, CR LF or CR, as in
// any text file a user may have.
template <typename TVisit>
void ForEachLine(std::string_view text, TVisit&& visit)
{
    std::size_t number = 0;
    // Without a CR anywhere a line ends at the next LF, which memchr finds
    // many bytes at a time.
    if (std::memchr(text.data(), '\r', text.size()) == nullptr) {
        while (!text.empty()) {
            const void* const stop = std::memchr(text.data(), '\n', text.size());
            const std::size_t end =
                stop == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(stop) - text.data());
            if (!visit(Trimmed(text.substr(0, end)), ++number) || end == std::string_view::npos)
                return;
            text.remove_prefix(end + 1);
        }
        return;
    }
    while (!text.empty()) {
        // Not find_first_of, which looks each byte up in the set of two.
        const auto stop = std::find_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; });
        const std::size_t end = stop == text.end() ? std::string_view::npos : static_cast<std::size_t>(stop - text.begin());
        if (!visit(Trimmed(text.substr(0, end)), ++number) || end == std::string_view::npos)
            return;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

// "11111<tab>abacus": every line that is not blank starts with digits and a
// blank before the word.
bool IsDiceNumbered(std::string_view text)
{
    bool any = false;
    bool all = true;
    ForEachLine(text, [&](std::string_view line, std::size_t) {
        if (line.empty())
            return true;
        const auto digitsEnd = std::find_if(line.begin(), line.end(), [](char c) { return c < '0' || c > '9'; });
        all = digitsEnd != line.begin() && digitsEnd != line.end() && IsBlank(*digitsEnd);
        any = true;
        return all;
    });
    return any && all;
}

// Takes the repeats of words away, each word's first place kept, and tells
// whether the list is then prefix-free. One sort serves both: repeats lie
// side by side, and a word that begins another is followed by a word that
// begins with it. Sorted by their first eight bytes held beside their place,
// most comparisons never reach the text, which lies all over a long list's
// memory; a set of strings would cost a string and a node a word.
bool DropRepeatsAndCheckPrefixes(TWordTable& words, std::vector<bool>& cased)
{
#pragma pack(push, 4)
    struct TSortKey {
        std::uint64_t Head;
        std::uint32_t Word;
    };
#pragma pack(pop)
    // Big-endian, so that heads compare as the words' beginnings do.
    const auto headOf = [&words](std::uint32_t i) {
        const std::string_view word = words[i];
        std::uint64_t head = 0;
        std::memcpy(&head, word.data(), std::min<std::size_t>(word.size(), 8));
        if constexpr (std::endian::native == std::endian::little) {
            head = (head & 0x00000000FFFFFFFFu) << 32 | (head & 0xFFFFFFFF00000000u) >> 32;
            head = (head & 0x0000FFFF0000FFFFu) << 16 | (head & 0xFFFF0000FFFF0000u) >> 16;
            head = (head & 0x00FF00FF00FF00FFu) << 8 | (head & 0xFF00FF00FF00FF00u) >> 8;
        }
        return head;
    };
    // Placed by their first two bytes first, then each bucket sorted on its
    // own: small sorts that stay in the cache, where one sort of millions
    // would wait on memory at every step.
    constexpr int BucketShift = 48;
    const auto bucketOf = [&words](std::uint32_t i) {
        const std::string_view word = words[i];
        const unsigned first = word.empty() ? 0u : static_cast<unsigned char>(word[0]);
        const unsigned second = word.size() < 2 ? 0u : static_cast<unsigned char>(word[1]);
        return first << 8 | second;
    };
    std::vector<std::uint32_t> bucketStart((std::size_t{1} << 16) + 1, 0);
    for (std::uint32_t i = 0; i < words.size(); ++i)
        ++bucketStart[bucketOf(i) + 1];
    std::partial_sum(bucketStart.begin(), bucketStart.end(), bucketStart.begin());
    std::vector<TSortKey> keys(words.size());
    {
        std::vector<std::uint32_t> next(bucketStart.begin(), bucketStart.end() - 1);
        for (std::uint32_t i = 0; i < words.size(); ++i) {
            const std::uint64_t head = headOf(i);
            keys[next[head >> BucketShift]++] = {head, i};
        }
    }
    // No word holds a NUL (a control character), so a head whose last byte
    // is 0 is a whole word of fewer than eight bytes, padded.
    const auto whole = [](std::uint64_t head) { return (head & 0xFF) == 0; };
    const auto before = [&words, &whole](const TSortKey& a, const TSortKey& b) {
        if (a.Head != b.Head)
            return a.Head < b.Head;
        const int order = whole(a.Head) ? 0 : words[a.Word].compare(words[b.Word]);
        return order != 0 ? order < 0 : a.Word < b.Word;
    };
    // A bucket is sorted by the other six bytes of its heads a byte at a
    // time, from the last: no comparisons, and each pass keeps the order of
    // the one before, so equal heads stay in the order of their words' places
    // (the buckets were filled in that order). Only words that share all
    // eight bytes are then compared by their text. A bucket too large for
    // the cache (a list whose words mostly begin alike) is sorted as a whole
    // instead, so that the room beside it stays small.
    constexpr std::size_t RadixBucketLimit = std::size_t{1} << 16;
    std::vector<TSortKey> spare;
    spare.reserve(std::min(RadixBucketLimit, keys.size()));
    const auto radixSort = [&spare](TSortKey* first, std::size_t count) {
        spare.resize(count);
        TSortKey* from = first;
        TSortKey* to = spare.data();
        // Every pass's counts in one look at the bucket.
        constexpr int Passes = BucketShift / 8;
        std::uint32_t places[Passes][256] = {};
        for (std::size_t k = 0; k < count; ++k) {
            for (int pass = 0; pass < Passes; ++pass)
                ++places[pass][(first[k].Head >> (8 * pass)) & 0xFF];
        }
        for (int pass = 0; pass < Passes; ++pass) {
            std::uint32_t* const place = places[pass];
            const int shift = 8 * pass;
            // A byte all heads share orders nothing.
            if (place[(from[0].Head >> shift) & 0xFF] == count)
                continue;
            std::uint32_t sum = 0;
            for (int b = 0; b < 256; ++b)
                sum += std::exchange(place[b], sum);
            for (std::size_t k = 0; k < count; ++k)
                to[place[(from[k].Head >> shift) & 0xFF]++] = from[k];
            std::swap(from, to);
        }
        if (from != first)
            std::copy(from, from + count, first);
    };
    for (std::size_t bucket = 0; bucket + 1 < bucketStart.size(); ++bucket) {
        TSortKey* const first = keys.data() + bucketStart[bucket];
        const std::size_t count = bucketStart[bucket + 1] - bucketStart[bucket];
        if (count < 2)
            continue;
        if (count > RadixBucketLimit) {
            std::sort(first, first + count, before);
            continue;
        }
        radixSort(first, count);
        for (std::size_t k = 0; k + 1 < count;) {
            std::size_t end = k + 1;
            while (end < count && first[end].Head == first[k].Head)
                ++end;
            if (end - k > 1 && !whole(first[k].Head))
                std::sort(first + k, first + end, before);
            k = end;
        }
    }
    spare = {};
    std::vector<bool> repeat(words.size());
    bool prefixFree = true;
    std::size_t kept = 0; // the last word kept, in keys
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::uint64_t first = keys[kept].Head, second = keys[i].Head;
        bool same = false, begins = false;
        if (whole(first)) {
            // Decided by the heads alone: the earlier word is all there.
            int length = 0;
            while (length < 8 && ((first >> (56 - 8 * length)) & 0xFF) != 0)
                ++length;
            const std::uint64_t mask = length == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * length);
            same = first == second;
            begins = (first & mask) == (second & mask);
        } else if (first == second) {
            const std::string_view earlier = words[keys[kept].Word], word = words[keys[i].Word];
            same = word == earlier;
            begins = word.starts_with(earlier);
        }
        if (same) {
            repeat[keys[i].Word] = true;
            continue;
        }
        prefixFree = prefixFree && !begins;
        kept = i;
    }
    keys = {};
    if (std::find(repeat.begin(), repeat.end(), true) == repeat.end())
        return prefixFree;
    words.Remove(repeat);
    std::size_t to = 0;
    for (std::size_t i = 0; i < cased.size(); ++i) {
        if (!repeat[i])
            cased[to++] = cased[i];
    }
    cased.resize(to);
    return prefixFree;
}

bool ReadWholeFile(const std::string& path, std::string& content, bool& tooLarge)
{
    tooLarge = false;
    // A pipe or a device would hold the program up, or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Read straight into the room for the whole file, not through a buffer
    // and not twice its size from doubling; one byte more than the limit
    // tells a file too large, also one that grew since its size was asked.
    std::size_t room = 65536;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error)
        room = static_cast<std::size_t>(std::min<std::uintmax_t>(size, MaxWordListFileBytes)) + 1;
    content.resize(room);
    std::size_t have = 0;
    while (file.read(content.data() + have, static_cast<std::streamsize>(content.size() - have)) || file.gcount() > 0) {
        have += static_cast<std::size_t>(file.gcount());
        if (have > MaxWordListFileBytes) {
            tooLarge = true;
            std::string().swap(content);
            return false;
        }
        if (have == content.size())
            content.resize(std::min(content.size() * 2, MaxWordListFileBytes + 1));
    }
    content.resize(have);
    return !file.bad();
}

} // namespace

void UpperCaseFrom(std::string& text, std::size_t start, bool firstOnly)
{
    for (std::size_t i = start; i < text.size();) {
        i += ChangeCase(text, i, true);
        if (firstOnly)
            break;
    }
}

namespace {

// Text that begins with a UTF-16 byte-order mark (as Windows' editors save
// "Unicode" text, and as the settings file may be), as UTF-8; nothing for
// any other text. A lone surrogate becomes U+FFFD.
std::optional<std::string> Utf16ToUtf8(std::string_view text)
{
    const bool little = text.starts_with("\xFF\xFE");
    if (!little && !text.starts_with("\xFE\xFF"))
        return std::nullopt;
    const auto unit = [&text, little](std::size_t at) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(text[at]), second = static_cast<unsigned char>(text[at + 1]);
        return little ? (second << 8 | first) : (first << 8 | second);
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t at = 2; at + 1 < text.size(); at += 2) {
        std::uint32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < text.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace

namespace {

// ParseWordList; `owned`, when given, holds the text and is let go of once the
// words are read, before the sort that needs memory of its own.
TWordListStatus ParseWords(std::string_view text, std::string* owned, TWordList& list, std::size_t& count,
                           std::size_t& line)
{
    list = {};
    count = 0;
    line = 0;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string converted;
    if (std::optional<std::string> utf16 = Utf16ToUtf8(text)) {
        converted = std::move(*utf16);
        text = converted;
    } else if (IsValidUtf8Text(text)) {
        if (text.starts_with(byteOrderMark))
            text.remove_prefix(byteOrderMark.size());
    } else {
        converted = Latin1ToUtf8(text);
        text = converted;
    }

    const bool diceNumbered = IsDiceNumbered(text);
    // Room for the words, counted by their line ends: LF, or CR in a file
    // of old Mac line ends.
    std::size_t lines = CountByte(text, '\n');
    if (lines == 0)
        lines = CountByte(text, '\r');
    ++lines;
    // A line's end is no part of its word.
    list.Words.reserve(text.size() - (lines - 1), lines);
    std::vector<bool> cased;
    cased.reserve(lines);
    bool control = false;
    ForEachLine(text, [&](std::string_view current, std::size_t number) {
        if (diceNumbered && !current.empty())
            current = Trimmed(current.substr(current.find_first_not_of("0123456789")));
        if (current.empty())
            return true;
        // Most words are printable ASCII: checked and lowered in one look.
        list.Words.push_back(current);
        const std::span<char> stored = list.Words.LastWord();
        bool ascii = true, asciiCased = false;
        for (char& c : stored) {
            const auto byte = static_cast<unsigned char>(c);
            ascii = ascii && byte >= 0x20 && byte < 0x7F;
            const auto lower = static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte);
            asciiCased = asciiCased || (lower >= 'a' && lower <= 'z');
            c = static_cast<char>(lower);
        }
        if (ascii) {
            cased.push_back(asciiCased);
            return true;
        }
        list.Words.pop_back();
        if (HasControlCharacter(current)) {
            control = true;
            line = number;
            return false;
        }
        list.Words.push_back(current);
        cased.push_back(LowerCaseWord(list.Words.LastWord()));
        return true;
    });
    if (control) {
        list = {};
        return TWordListStatus::ControlCharacter;
    }
    // Swapped out, not assigned: assigning an empty string keeps the buffer.
    text = {};
    std::string().swap(converted);
    if (owned != nullptr)
        std::string().swap(*owned);
    list.PrefixFree = DropRepeatsAndCheckPrefixes(list.Words, cased);
    list.Words.shrink_to_fit();
    for (std::uint32_t i = 0; i < cased.size(); ++i) {
        if (cased[i])
            list.CasedWords.push_back(i);
    }
    count = list.Words.size();
    if (count < MinWordListSize) {
        list = {};
        return TWordListStatus::TooFewWords;
    }
    return TWordListStatus::Ok;
}

} // namespace

TWordListStatus ParseWordList(std::string_view text, TWordList& list, std::size_t& count, std::size_t& line)
{
    return ParseWords(text, nullptr, list, count, line);
}

const TWordList* BuiltInWordList(std::string_view name)
{
    // Read and checked when the program was built, as a file would be when
    // it is read: only copied here.
    const auto ready = [](const TEmbeddedWords& embedded) {
        TWordList list;
        list.Words.assign(embedded.Words, embedded.Words + embedded.Count);
        list.CasedWords.resize(embedded.Count);
        std::iota(list.CasedWords.begin(), list.CasedWords.end(), 0u);
        list.PrefixFree = embedded.PrefixFree;
        return list;
    };
    if (name == WordListEffLong) {
        static const TWordList effLong = ready(EmbeddedEffLongWords());
        return &effLong;
    }
    if (name == WordListEffShort) {
        static const TWordList effShort = ready(EmbeddedEffShortWords());
        return &effShort;
    }
    return nullptr;
}

TWordListLoad LoadWordList(std::string_view setting, TWordList& list)
{
    TWordListLoad load;
    list = {};
    if (const TWordList* builtIn = BuiltInWordList(setting)) {
        list = *builtIn;
        load.Status = TWordListStatus::Ok;
        load.Count = list.Words.size();
        return load;
    }
    std::string content;
    bool tooLarge = false;
    if (setting.empty() || !ReadWholeFile(std::string(setting), content, tooLarge)) {
        load.Status = tooLarge ? TWordListStatus::TooLarge : TWordListStatus::Missing;
        return load;
    }
    load.Status = ParseWords(content, &content, list, load.Count, load.Line);
    return load;
}

std::string WordListStatusMessage(const TWordListLoad& load, std::string_view setting)
{
    const std::string name = "The word list \"" + std::string(setting) + "\"";
    switch (load.Status) {
    case TWordListStatus::Ok:
        return {};
    case TWordListStatus::Missing:
        return name + " cannot be read. Give the name of a text file with one word a line, or \"" +
               std::string(WordListEffLong) + "\" or \"" + std::string(WordListEffShort) + "\".";
    case TWordListStatus::TooLarge:
        return name + " is larger than " + std::to_string(MaxWordListFileBytes >> 20) +
               " MiB: it cannot be a word list.";
    case TWordListStatus::ControlCharacter:
        return name + " has a control character on line " + std::to_string(load.Line) +
               ": it cannot be a word list.";
    case TWordListStatus::TooFewWords:
        return name + " holds " + std::to_string(load.Count) + " different words; a passphrase needs a list of at least " +
               std::to_string(MinWordListSize) + ", or its strength would be less than it seems.";
    }
    return {};
}
