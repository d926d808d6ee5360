#include "WordList.h"

#include "Utf8.h"

#include "EmbeddedWordLists.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <unordered_set>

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
std::size_t ChangeCase(std::string& word, std::size_t i, bool toUpper)
{
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 0x80) {
        if (toUpper && byte >= 'a' && byte <= 'z')
            word[i] = static_cast<char>(byte - 0x20);
        else if (!toUpper && byte >= 'A' && byte <= 'Z')
            word[i] = static_cast<char>(byte + 0x20);
        return 1;
    }
    const std::size_t length = DecodeUtf8(std::string_view(word).substr(i)).Length;
    if (byte == 0xC3 && length == 2) {
        const auto tail = static_cast<unsigned char>(word[i + 1]);
        if (toUpper && IsLatin1LowerTail(tail))
            word[i + 1] = static_cast<char>(tail - 0x20);
        else if (!toUpper && IsLatin1UpperTail(tail))
            word[i + 1] = static_cast<char>(tail + 0x20);
    }
    return std::max<std::size_t>(length, 1);
}

std::string LowerCaseWord(std::string_view word)
{
    std::string lower(word);
    for (std::size_t i = 0; i < lower.size();)
        i += ChangeCase(lower, i, false);
    return lower;
}

// "11111<tab>abacus": every line that is not blank starts with digits and a
// blank before the word.
bool IsDiceNumbered(const std::vector<std::string_view>& lines)
{
    bool any = false;
    for (const std::string_view line : lines) {
        if (line.empty())
            continue;
        const auto digitsEnd = std::find_if(line.begin(), line.end(), [](char c) { return c < '0' || c > '9'; });
        if (digitsEnd == line.begin() || digitsEnd == line.end() || !IsBlank(*digitsEnd))
            return false;
        any = true;
    }
    return any;
}

bool IsPrefixFree(std::vector<std::string_view> words)
{
    // In sorted order a word that begins another is followed by a word that
    // begins with it.
    std::sort(words.begin(), words.end());
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].starts_with(words[i - 1]))
            return false;
    }
    return true;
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
    content.clear();
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(file.gcount()));
        if (content.size() > MaxWordListFileBytes) {
            tooLarge = true;
            return false;
        }
    }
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

TWordListStatus ParseWordList(std::string_view text, TWordList& list, std::size_t& count, std::size_t& line)
{
    list = {};
    count = 0;
    line = 0;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string converted;
    if (std::optional<std::string> utf16 = Utf16ToUtf8(text)) {
        converted = std::move(*utf16);
        text = converted;
    } else if (IsValidUtf8(text)) {
        if (text.starts_with(byteOrderMark))
            text.remove_prefix(byteOrderMark.size());
    } else {
        converted = Latin1ToUtf8(text);
        text = converted;
    }

    std::vector<std::string_view> lines;
    // Lines end at LF, CR LF or CR, as in any text file a user may have.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(Trimmed(text.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    if (IsDiceNumbered(lines)) {
        for (std::string_view& current : lines) {
            if (!current.empty())
                current = Trimmed(current.substr(current.find_first_not_of("0123456789")));
        }
    }

    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        if (HasControlCharacter(lines[i])) {
            list = {};
            line = i + 1;
            return TWordListStatus::ControlCharacter;
        }
        std::string word = LowerCaseWord(lines[i]);
        if (seen.insert(word).second) {
            std::string upper = word;
            UpperCaseFrom(upper, 0, false);
            if (upper != word)
                list.CasedWords.push_back(list.Words.size());
            list.Words.push_back(std::move(word));
        }
    }
    count = list.Words.size();
    if (count < MinWordListSize) {
        list = {};
        return TWordListStatus::TooFewWords;
    }
    list.PrefixFree = IsPrefixFree({list.Words.begin(), list.Words.end()});
    return TWordListStatus::Ok;
}

const TWordList* BuiltInWordList(std::string_view name)
{
    // Read and checked when the program was built, as a file would be when
    // it is read: only copied here.
    const auto ready = [](const TEmbeddedWords& embedded) {
        TWordList list;
        list.Words.assign(embedded.Words, embedded.Words + embedded.Count);
        list.CasedWords.resize(embedded.Count);
        std::iota(list.CasedWords.begin(), list.CasedWords.end(), std::size_t{0});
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
    load.Status = ParseWordList(content, list, load.Count, load.Line);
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
