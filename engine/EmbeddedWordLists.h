#pragma once

#include <cstddef>
#include <string_view>

/// A built-in word list as the build made it ready (EmbedWordLists.cmake),
/// from the installed word-list package; the source tree holds no copy. The
/// words are in lower case, each once, and each begins with a letter, so
/// that every one changes when written in upper case.
struct TEmbeddedWords {
    const std::string_view* Words;
    std::size_t Count;
    /// No word is the beginning of another.
    bool PrefixFree;
};

TEmbeddedWords EmbeddedEffLongWords();
TEmbeddedWords EmbeddedEffShortWords();
