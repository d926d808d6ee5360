#pragma once

#include <cstddef>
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

/// The words a passphrase is drawn from, each once, in UTF-8 and in lower
/// case: the case modes decide how a word is written, so words that differ
/// only in case are one word.
struct TWordList {
    std::vector<std::string> Words;
    /// The places in Words of the words that change when written in upper
    /// case: random case gives each of them two forms and the rest one.
    std::vector<std::size_t> CasedWords;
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
