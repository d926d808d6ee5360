#pragma once

#include "Passphrase.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the large view shows of a password or a passphrase, worked out
// without widgets: the class each character belongs to, the groups a
// password is read in and the lines of a passphrase.

/// The classes the large view tells apart, each by a colour and by a mark
/// that needs no colour.
enum class TViewClass {
    Upper,       ///< A to Z
    Lower,       ///< a to z
    Digit,       ///< 0 to 9
    Punctuation, ///< the other printable ASCII characters
    Space,       ///< the space
    Other,       ///< every character beyond ASCII
};
inline constexpr int ViewClassCount = 6;

/// The class of one character.
TViewClass ViewClassOf(char32_t c);

/// The class as the legend names it: "upper case", "lower case", "digit",
/// "punctuation", "space", "other".
std::string_view ViewClassName(TViewClass viewClass);

/// The group size the view uses for the setting ViewGroupSize: 0 (no
/// groups) for values below 2, at most MaxViewGroupSize.
int ViewGroupSizeInUse(int setting);

/// One piece the view lays out as a whole: a group of a password's
/// characters, or a word of a passphrase with the separator after it.
struct TViewPiece {
    /// What the number under or before the piece says: the position (from
    /// 1) of the group's first character, or the word's number (from 1).
    std::size_t Number = 1;
    /// The piece's characters in the text, counted in characters.
    std::size_t First = 0;
    std::size_t Length = 0;
    /// The separator after a word (characters after First + Length); 0 for
    /// passwords and the last word.
    std::size_t SeparatorLength = 0;

    friend bool operator==(const TViewPiece&, const TViewPiece&) = default;
};

/// The groups of a password of `length` characters: groupSize characters
/// each (ViewGroupSizeInUse), the last one shorter; one group for no
/// groups; none for an empty password.
std::vector<TViewPiece> PasswordViewGroups(std::size_t length, int groupSize);

/// The words of a passphrase, one a line, each with the separator that
/// follows it; positions in characters of the UTF-8 text.
std::vector<TViewPiece> PassphraseViewLines(std::string_view text, const std::vector<TWordSpan>& words);

/// What a screen reader is told of the view besides the text itself: "24
/// characters in groups of 4, each group's first position under it", "6
/// words, one a line, numbered".
std::string LargeViewDescription(bool passphrase, std::size_t count, int groupSize);
