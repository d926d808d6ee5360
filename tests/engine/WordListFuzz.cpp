// libFuzzer target: word lists from any bytes. Whatever a file holds, a list
// that is accepted has at least 1000 different words, each valid UTF-8 in
// lower case without control characters, and its figures agree with it.
#include "WordList.h"

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

std::string ThousandWords()
{
    std::string words;
    for (int i = 0; i < 1000; ++i)
        words += "w" + std::to_string(10000 + i) + "\n";
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string padding = ThousandWords();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // As it is, and with enough words after it for the list to be taken.
    for (const std::string& input : {text, text + "\n" + padding}) {
        TWordList list;
        std::size_t count = 0;
        std::size_t line = 0;
        const TWordListStatus status = ParseWordList(input, list, count, line);
        if (status != TWordListStatus::Ok) {
            if (!list.Words.empty() || (status == TWordListStatus::ControlCharacter) != (line != 0))
                std::abort();
            continue;
        }
        if (count != list.Words.size() || count < MinWordListSize || list.CasedWords.size() > count)
            std::abort();
        const std::set<std::string> distinct(list.Words.begin(), list.Words.end());
        if (distinct.size() != count)
            std::abort();
        for (const std::string_view word : list.Words) {
            if (word.empty() || !IsValidUtf8(word) || word.front() == ' ' || word.back() == ' ')
                std::abort();
            for (const char c : word) {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    std::abort();
            }
        }
        for (const std::size_t index : list.CasedWords) {
            std::string upper(list.Words.at(index));
            UpperCaseFrom(upper, 0, false);
            if (upper == list.Words[index])
                std::abort();
        }
    }
    return 0;
}
