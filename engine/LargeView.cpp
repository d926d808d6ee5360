/*
 * Turns a password or passphrase into pieces that can be laid out, plus a sentence describing the
 * layout. Passwords are cut by character count alone, while passphrase lines come from word spans
 * in bytes, which are converted to character positions. ViewGroupSizeInUse is applied both when
 * cutting and when describing, so the two use the same group size.
 */
#include "LargeView.h"

#include "SettingValues.h"
#include "Utf8.h"

#include <algorithm>

TViewClass ViewClassOf(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return TViewClass::Upper;
    if (c >= U'a' && c <= U'z')
        return TViewClass::Lower;
    if (c >= U'0' && c <= U'9')
        return TViewClass::Digit;
    if (c == U' ')
        return TViewClass::Space;
    // Letters, digits and the space have already returned, so what is left of this range is
    // punctuation. Control characters fall through to Other.
    if (c > U' ' && c < 0x7F)
        return TViewClass::Punctuation;
    return TViewClass::Other;
}

std::string_view ViewClassName(TViewClass viewClass)
{
    switch (viewClass) {
    case TViewClass::Upper:
        return "upper case";
    case TViewClass::Lower:
        return "lower case";
    case TViewClass::Digit:
        return "digit";
    case TViewClass::Punctuation:
        return "punctuation";
    case TViewClass::Space:
        return "space";
    case TViewClass::Other:
        return "other";
    }
    return {};
}

int ViewGroupSizeInUse(int setting)
{
    // A group of one is no group.
    if (setting < 2)
        return 0;
    return std::min(setting, MaxViewGroupSize);
}

std::vector<TViewPiece> PasswordViewGroups(std::size_t length, int groupSize)
{
    std::vector<TViewPiece> groups;
    const int size = ViewGroupSizeInUse(groupSize);
    // Without grouping the step is the whole length, so the loop makes a single group.
    const std::size_t step = size == 0 ? std::max<std::size_t>(length, 1) : static_cast<std::size_t>(size);
    // For length 10 and size 4, the groups start at 0, 4 and 8, hold 4, 4 and 2 characters, and
    // are numbered 1, 5 and 9.
    for (std::size_t first = 0; first < length; first += step)
        groups.push_back({first + 1, first, std::min(step, length - first), 0});
    return groups;
}

namespace {

// Characters in the UTF-8 text before byte `end`.
std::size_t CharactersBefore(std::string_view text, std::size_t end)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < end && at < text.size()) {
        const TUtf8Char c = DecodeUtf8(text.substr(at));
        // A decoded length of 0 still advances one byte, otherwise the loop would never end.
        at += c.Length == 0 ? 1 : c.Length;
        ++count;
    }
    return count;
}

} // namespace

std::vector<TViewPiece> PassphraseViewLines(std::string_view text, const std::vector<TWordSpan>& words)
{
    std::vector<TViewPiece> lines;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t start = CharactersBefore(text, words[i].Start);
        const std::size_t end = CharactersBefore(text, words[i].Start + words[i].Length);
        // The separator is whatever lies between this word's end and the next word's start; the
        // last word uses its own end and gets 0. In "ab-cd", the first word has start 0, end 2 and
        // next 3, so its separator length is 1.
        const std::size_t next = i + 1 < words.size() ? CharactersBefore(text, words[i + 1].Start) : end;
        lines.push_back({i + 1, start, end - start, next - end});
    }
    return lines;
}

std::string LargeViewDescription(bool passphrase, std::size_t count, int groupSize)
{
    if (passphrase)
        return std::to_string(count) + (count == 1 ? " word" : " words") +
               ", one a line, numbered, the separator after each word shown as a sign";
    const std::string characters = std::to_string(count) + (count == 1 ? " character" : " characters");
    const int size = ViewGroupSizeInUse(groupSize);
    // A password that fits in one group counts as ungrouped: with size 4, four characters are "not
    // grouped" and five are grouped.
    if (size == 0 || count <= static_cast<std::size_t>(size))
        return characters + ", not grouped";
    return characters + " in groups of " + std::to_string(size) + ", the position of each group's first character "
                                                                   "under it";
}
