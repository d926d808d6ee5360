#pragma once

#include <string_view>

// The constant character sets a password's alphabet is joined from, in the
// order they are joined. The punctuation part comes from the settings, with
// DefaultPunctuationSet as its default.
inline constexpr std::string_view UppercaseSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view LowercaseSet = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view NumbersSet = "0123456789";
inline constexpr std::string_view SpaceSet = " ";

// Every printable ASCII character that is neither a letter, a digit nor the
// space: the at sign and "[\]^_" first, then "!" to "/", ":" to "?", "`" and
// "{" to "~". The spoken representation lists punctuation in this order too.
inline constexpr std::string_view DefaultPunctuationSet = "@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~";

static_assert(DefaultPunctuationSet.size() == 32);
