#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Names of the two lists built into the program, as the settings file and
// korimbo-cli's --wordlist spell them; anything else names a file.
inline constexpr std::string_view WordListEffLong = "eff-long";
inline constexpr std::string_view WordListEffShort = "eff-short";

/// A list needs this many different words: below it a passphrase of a few
/// words is too easy to search, and a list that short is more likely a
/// wrong file than a word list.
inline constexpr std::size_t MinWordListSize = 1000;

/// The largest word-list file read, far beyond any real list.
inline constexpr std::size_t MaxWordListFileBytes = 64u << 20;

/// Words held as one text and the places where each begins, rather than a
/// string each: a list of millions of words costs little more than its text.
class TWordTable {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TWordTable* table, std::size_t at) : FTable(table), FAt(at) {}
        std::string_view operator*() const { return (*FTable)[FAt]; }
        std::string_view operator[](difference_type n) const { return (*FTable)[FAt + static_cast<std::size_t>(n)]; }
        const_iterator& operator++() { ++FAt; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++FAt; return was; }
        const_iterator& operator--() { --FAt; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --FAt; return was; }
        const_iterator& operator+=(difference_type n) { FAt += static_cast<std::size_t>(n); return *this; }
        const_iterator& operator-=(difference_type n) { FAt -= static_cast<std::size_t>(n); return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.FAt) - static_cast<difference_type>(b.FAt);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.FAt == b.FAt; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.FAt <=> b.FAt; }

    private:
        const TWordTable* FTable = nullptr;
        std::size_t FAt = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    std::size_t size() const { return FStarts.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const
    {
        return std::string_view(FText).substr(FStarts[i], FStarts[i + 1] - FStarts[i]);
    }
    std::string_view at(std::size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("word list index");
        return (*this)[i];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(std::string_view word)
    {
        FText += word;
        FStarts.push_back(static_cast<std::uint32_t>(FText.size()));
    }
    /// The last word, to be changed where it is (its length stays).
    std::span<char> LastWord()
    {
        return std::span<char>(FText).subspan(FStarts[FStarts.size() - 2]);
    }
    /// Takes the last word away again.
    void pop_back()
    {
        FStarts.pop_back();
        FText.resize(FStarts.back());
    }
    template <typename TIterator>
    void assign(TIterator first, TIterator last)
    {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }
    void clear()
    {
        FText.clear();
        FStarts.assign(1, 0);
    }
    void reserve(std::size_t bytes, std::size_t words)
    {
        FText.reserve(bytes);
        FStarts.reserve(words + 1);
    }
    /// Takes away the words whose place is marked in `drop`, keeping the
    /// order of the others.
    void Remove(const std::vector<bool>& drop)
    {
        std::size_t text = 0, kept = 0;
        for (std::size_t i = 0; i < size(); ++i) {
            if (drop[i])
                continue;
            const std::uint32_t from = FStarts[i], length = FStarts[i + 1] - FStarts[i];
            // Words only move towards the front.
            if (text != from)
                std::copy(FText.begin() + from, FText.begin() + from + length, FText.begin() + static_cast<std::ptrdiff_t>(text));
            FStarts[kept] = static_cast<std::uint32_t>(text);
            text += length;
            ++kept;
        }
        FStarts[kept] = static_cast<std::uint32_t>(text);
        FStarts.resize(kept + 1);
        FText.resize(text);
    }
    /// Gives back what reserve took beyond what the words need, where that
    /// is worth a copy: a few bytes more are cheaper than moving a long
    /// list's text once more.
    void shrink_to_fit()
    {
        if (FText.capacity() - FText.size() > FText.size() / 8)
            FText.shrink_to_fit();
        if (FStarts.capacity() - FStarts.size() > FStarts.size() / 8)
            FStarts.shrink_to_fit();
    }
    friend bool operator==(const TWordTable& a, const TWordTable& b)
    {
        return a.FText == b.FText && a.FStarts == b.FStarts;
    }

private:
    std::string FText;
    std::vector<std::uint32_t> FStarts{0};
};

/// The words a passphrase is drawn from, each once, in UTF-8 and in lower
/// case: the case modes decide how a word is written, so words that differ
/// only in case are one word.
struct TWordList {
    TWordTable Words;
    /// The places in Words of the words that change when written in upper
    /// case: random case gives each of them two forms and the rest one.
    std::vector<std::uint32_t> CasedWords;
    /// No word is the beginning of another, so words run together without a
    /// separator can be told apart again.
    bool PrefixFree = false;
};

enum class TWordListStatus {
    Ok,
    Missing,          ///< the file cannot be opened or read
    TooLarge,         ///< the file is larger than MaxWordListFileBytes
    ControlCharacter, ///< a word holds a control character
    TooFewWords,      ///< fewer than MinWordListSize different words
};

/// Makes a word list from a file's text: UTF-16 after its byte-order mark,
/// UTF-8 (with or without a byte-order mark) when it is valid UTF-8,
/// otherwise Latin-1. One word a line, lines ending
/// at LF, CR LF or CR; blanks around a word are removed; blank lines and repeated words
/// are dropped. When every line is a dice number, a blank and a word (the
/// form word lists for dice are published in), the numbers are dropped.
/// `count` receives the number of different words and, for
/// ControlCharacter, `line` the first line at fault.
TWordListStatus ParseWordList(std::string_view text, TWordList& list, std::size_t& count, std::size_t& line);

/// Names the list the WordList setting gives: one of the built-in lists by
/// its name, or a file. Refused lists come back with the status and leave
/// `list` empty.
struct TWordListLoad {
    TWordListStatus Status = TWordListStatus::Missing;
    std::size_t Count = 0; ///< different words found (TooFewWords)
    std::size_t Line = 0;  ///< first line at fault (ControlCharacter)
};
TWordListLoad LoadWordList(std::string_view setting, TWordList& list);

/// The message for a refused list, naming the setting's value; empty for Ok.
std::string WordListStatusMessage(const TWordListLoad& load, std::string_view setting);

/// The built-in list of that name, parsed on first use; nullptr for any
/// other name.
const TWordList* BuiltInWordList(std::string_view name);

/// Writes the UTF-8 text from `start` to its end in upper case, all of it or
/// its first character only. The letters of ASCII and of Latin-1 change, any
/// other character stays as it is.
void UpperCaseFrom(std::string& text, std::size_t start, bool firstOnly);

/// The attribution the built-in lists are published under.
extern const std::string_view WordListAttribution;
