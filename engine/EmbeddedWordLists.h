#pragma once

#include <string_view>

// The texts of the built-in word lists, taken from the installed word-list
// package when the program is built (EmbedWordLists.cmake); the source tree
// holds no copy of them.
std::string_view EmbeddedEffLongWordList();
std::string_view EmbeddedEffShortWordList();
