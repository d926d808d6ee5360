/*
 * Turns a pattern text into passwords in stages. ParsePattern reads the text into elements with
 * repeats expanded, MakePatternRecipe resolves each element to the characters it may give and
 * refuses recipes whose results cannot be counted or drawn, and GeneratePatternPassword draws one
 * password from the recipe. The generator consumes its digits in the order PatternRadices lists
 * their radices, so a change to one of these two walks must be made in the other. Parse and recipe
 * errors travel as text, with an empty string meaning success.
 */
#include "Pattern.h"

#include "CharConsts.h"
#include "Charset.h"
#include "SettingValues.h"
#include "UniformDraw.h"
#include "WipeString.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr std::string_view HexLower = "0123456789abcdef";
constexpr std::string_view HexUpper = "0123456789ABCDEF";
// These letters are placeholders only when unescaped and outside [...]: \d gives the letter d
// itself.
constexpr std::string_view Placeholders = "dluLaAshHx";

std::string At(std::size_t position)
{
    return " at position " + std::to_string(position);
}

// Reads the inside of a [...] starting after the '['; `i` ends on the ']'.
std::string ReadSet(std::string_view text, std::size_t& i, std::size_t open, std::string& chars)
{
    // Marks the bytes the set names, so overlapping ranges or a repeated character count once.
    std::array<bool, 256> in{};
    bool negate = false;
    std::size_t k = i;
    // The ^ negates only in first place; in [a^] it is a member like the others.
    if (k < text.size() && text[k] == '^') {
        negate = true;
        ++k;
    }
    bool any = false;
    while (k < text.size() && text[k] != ']') {
        // One character, or an escaped one.
        auto take = [&](std::size_t& at, char& c) -> std::string {
            if (text[at] == '\\') {
                if (at + 1 >= text.size())
                    return "unclosed [" + At(open);
                c = text[at + 1];
                at += 2;
            } else {
                c = text[at];
                at += 1;
            }
            // The index has already moved past the character, so as a number it equals the
            // character's position counted from 1. An escaped character is tested too, so a
            // backslash does not let a control character in.
            if (IsControlCharacter(c))
                return "a control character" + At(at);
            return {};
        };
        const std::size_t start = k;
        char low = 0;
        if (std::string error = take(k, low); !error.empty())
            return error;
        char high = low;
        // A - makes a range only between two characters: [a-f] is a range, while in [a-] and [-a]
        // it stands for itself. Either end may be escaped, since both go through take.
        if (k + 1 < text.size() && text[k] == '-' && text[k + 1] != ']') {
            ++k;
            if (std::string error = take(k, high); !error.empty())
                return error;
            // Compared as unsigned bytes, so a character above 127 ranks after ASCII even where
            // char is signed.
            if (static_cast<unsigned char>(high) < static_cast<unsigned char>(low))
                return "the range " + std::string(1, low) + "-" + std::string(1, high) + At(start + 1) +
                       " runs backwards";
        }
        // The counter is wider than a byte: an unsigned char would wrap after 255 and the loop
        // would not end for a range reaching that far.
        for (unsigned c = static_cast<unsigned char>(low); c <= static_cast<unsigned char>(high); ++c)
            in[c] = true;
        any = true;
    }
    if (k >= text.size())
        return "unclosed [" + At(open);
    // Both [] and [^] end here, because the first unescaped ] closes the set even when nothing
    // came before it.
    if (!any)
        return "an empty set []" + At(open);
    i = k;
    // Emits the members in byte order whatever order they were written in, so [cab] and [a-c] both
    // give "abc". A negated set is limited to 0x20 to 0x7E, while a plain one keeps bytes above
    // ASCII.
    for (unsigned c = 0; c < 256; ++c) {
        const bool printableAscii = c >= 0x20 && c < 0x7F;
        if (negate ? printableAscii && !in[c] : in[c])
            chars += static_cast<char>(c);
    }
    // A negated set can name members and still come out empty: [^ -~] leaves out the whole
    // printable range.
    if (chars.empty())
        return "a set" + At(open) + " that holds no character";
    return {};
}

} // namespace

// Makes one pass over the text and stops at the first error, so a message describes the leftmost
// problem. A ] or } that closes nothing is an ordinary literal.
TPatternParse ParsePattern(std::string_view text)
{
    TPatternParse parse;
    if (text.size() > MaxPatternLength) {
        parse.Error = "a pattern of more than 1,246 characters";
        return parse;
    }
    if (text.empty()) {
        parse.Error = "an empty pattern";
        return parse;
    }
    // Where the last element began in Elements, so that {n} can repeat it.
    bool canRepeat = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t position = i + 1;
        const char c = text[i];
        if (IsControlCharacter(c)) {
            parse.Error = "a control character" + At(position);
            break;
        }
        TPatternElement element;
        element.Position = position;
        if (c == '\\') {
            if (i + 1 >= text.size()) {
                parse.Error = "\\" + At(position) + " escapes nothing";
                break;
            }
            if (IsControlCharacter(text[i + 1])) {
                parse.Error = "a control character" + At(position + 1);
                break;
            }
            element.Chars = std::string(1, text[++i]);
        } else if (c == '[') {
            element.Placeholder = '[';
            std::size_t k = i + 1;
            parse.Error = ReadSet(text, k, position, element.Chars);
            if (!parse.Error.empty())
                break;
            i = k;
        } else if (c == '{') {
            // A repeat needs a fresh element before it, so both a leading {3} and the second
            // repeat in d{2}{3} are errors. The test also guarantees that Elements is not empty
            // below, where 1 is subtracted from its size and its last element is read.
            if (!canRepeat) {
                parse.Error = "{" + At(position) + " repeats nothing";
                break;
            }
            const std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) {
                parse.Error = "unclosed {" + At(position);
                break;
            }
            const std::string_view digits = text.substr(i + 1, close - i - 1);
            // Checking the digits first keeps std::stoul from throwing, and four digits at most
            // keep the number small. Leading zeros are accepted: {007} repeats 7 times.
            if (digits.empty() || digits.size() > 4 ||
                !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; })) {
                parse.Error = "the repeat {" + At(position) + " holds no number from 1 to 9999";
                break;
            }
            const std::size_t count = std::stoul(std::string(digits));
            if (count == 0) {
                parse.Error = "{0}" + At(position) + " repeats nothing";
                break;
            }
            // The element already stored counts as the first of the repeats, hence the 1 taken
            // off: a lone d{1246} gives 0 + 1246 and just fits.
            if (parse.Elements.size() - 1 + count > MaxPatternLength) {
                parse.Error = "a pattern that gives more than 1,246 characters (the repeat" + At(position) + ")";
                break;
            }
            // Each copy keeps the Position of the element as written, so later messages point at
            // the text and not at the expanded place. d{4} inserts 3 copies, d{1} none.
            const TPatternElement repeated = parse.Elements.back();
            parse.Elements.insert(parse.Elements.end(), count - 1, repeated);
            canRepeat = false;
            i = close;
            continue;
        } else if (Placeholders.find(c) != std::string_view::npos) {
            element.Placeholder = c;
        } else {
            element.Chars = std::string(1, c);
        }
        // The limit on the text does not cover this case, since repeats expand it: d{1246}a is
        // short but asks for 1,247 characters.
        if (parse.Elements.size() >= MaxPatternLength) {
            parse.Error = "a pattern that gives more than 1,246 characters";
            break;
        }
        parse.Elements.push_back(std::move(element));
        canRepeat = true;
    }
    // Elements read before the error are dropped, so a failed parse never carries half a pattern.
    if (!parse.Ok())
        parse.Elements.clear();
    return parse;
}

namespace {

// The order of the returned characters decides which one a drawn digit selects. A set of its own
// does not come through here, because its characters are held in the element.
std::string PlaceholderChars(char placeholder, const TPatternSets& sets)
{
    const std::string upper(UppercaseSet), lower(LowercaseSet), digits(NumbersSet);
    switch (placeholder) {
    case 'd': return digits;
    case 'l': return lower;
    case 'u': return upper;
    case 'L': return upper + lower;
    case 'a': return lower + digits;
    case 'A': return upper + lower + digits;
    case 's': return sets.Punctuation;
    case 'h': return std::string(HexLower);
    case 'H': return std::string(HexUpper);
    case 'x': return sets.Selected;
    default: return {};
    }
}

std::string Named(const TPatternPosition& position)
{
    const std::string name = position.Placeholder == '[' ? "the set [...]" : std::string(1, position.Placeholder);
    return name + At(position.Source);
}

using TMembers = std::array<bool, 256>;

// The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
TMembers Members(const std::string& chars)
{
    TMembers members{};
    for (const char c : chars)
        members[static_cast<unsigned char>(c)] = true;
    return members;
}

} // namespace

namespace {

// Builds the recipe in place and may return with it half filled; MakePatternRecipe clears it then.
// The checks on entropy and draw size come last because they need every position.
std::string FillPatternRecipe(const TPatternParse& parse, const TPatternSets& sets, bool shuffle,
                              TPatternRecipe& recipe)
{
    recipe = TPatternRecipe();
    recipe.Shuffle = shuffle;
    if (!parse.Ok())
        return parse.Error;
    for (const TPatternElement& element : parse.Elements) {
        TPatternPosition position;
        position.Source = element.Position;
        position.Placeholder = element.Placeholder;
        if (element.Placeholder == 0) {
            position.Literal = true;
            position.Chars = element.Chars;
        } else {
            const std::string from =
                element.Placeholder == '[' ? element.Chars : PlaceholderChars(element.Placeholder, sets);
            // Each character must occur once: a duplicate would be drawn more often than the
            // others and would make the set's size overstate the entropy. Exclusions apply here to
            // [...] sets as well as to placeholder letters.
            std::array<bool, 256> seen{};
            for (const char c : from) {
                const auto byte = static_cast<unsigned char>(c);
                if (!sets.Excluded[byte] && !seen[byte]) {
                    seen[byte] = true;
                    position.Chars += c;
                }
            }
            if (position.Chars.empty())
                return "every character of " + Named(position) + " is left out";
        }
        recipe.Positions.push_back(std::move(position));
    }
    if (shuffle) {
        // Sets that share some characters but not all would let two orders
        // give one password, and the distinct results could not be told
        // from the orders.
        std::vector<std::pair<TMembers, const TPatternPosition*>> distinct;
        for (const TPatternPosition& position : recipe.Positions) {
            if (position.Literal)
                continue;
            const TMembers members = Members(position.Chars);
            bool known = false;
            // Every two sets kept in distinct are disjoint, so a new one must equal one of them or
            // share nothing with all. For example d with d passes and d with l passes, but d with
            // h fails, as h holds the digits and also a to f.
            for (const auto& [other, first] : distinct) {
                if (other == members) {
                    known = true;
                    break;
                }
                for (std::size_t c = 0; c < 256; ++c) {
                    if (other[c] && members[c])
                        return "with the shuffle, " + Named(*first) + " and " + Named(position) +
                               " share some characters but not all";
                }
            }
            if (!known)
                distinct.emplace_back(members, &position);
        }
    }
    // A pattern of literals alone gives 0 bits and is refused here, as is one whose sets each hold
    // a single character. One set of two characters gives exactly 1 bit and passes.
    if (PatternEntropy(recipe) < 1)
        return "a pattern that gives fewer than 1 bit";
    // A result of 0 is taken to mean that the radices do not fit in one draw.
    if (UniformDrawRequestBits(PatternRadices(recipe)) == 0)
        return "a pattern that needs more than " + std::to_string(MaxStrengthBits) + " random bits in one draw";
    return {};
}

} // namespace

std::string MakePatternRecipe(const TPatternParse& parse, const TPatternSets& sets, bool shuffle,
                              TPatternRecipe& recipe)
{
    std::string error = FillPatternRecipe(parse, sets, shuffle, recipe);
    if (!error.empty())
        recipe = TPatternRecipe();
    return error;
}

// The count under the shuffle is exact only because FillPatternRecipe refuses sets that partly
// overlap. For uudd it is 26 * 26 * 10 * 10 passwords times 4! / (2! 2!) = 6 orders, about 16.04 +
// 2.58 = 18.63 bits.
double PatternEntropy(const TPatternRecipe& recipe)
{
    long double bits = 0;
    std::map<std::string, std::size_t> counts;
    std::size_t drawn = 0;
    for (const TPatternPosition& position : recipe.Positions) {
        if (position.Literal)
            continue;
        bits += std::log2(static_cast<long double>(position.Chars.size()));
        ++drawn;
        if (recipe.Shuffle) {
            // Sorted, so that two positions with the same characters in a different order count as
            // one set.
            std::string key = position.Chars;
            std::sort(key.begin(), key.end());
            ++counts[key];
        }
    }
    if (recipe.Shuffle) {
        // log2 of n! / (c1! c2! ...), term by term.
        for (std::size_t k = 2; k <= drawn; ++k)
            bits += std::log2(static_cast<long double>(k));
        for (const auto& [key, count] : counts) {
            for (std::size_t k = 2; k <= count; ++k)
                bits -= std::log2(static_cast<long double>(k));
        }
    }
    return static_cast<double>(bits);
}

std::vector<std::uint32_t> PatternRadices(const TPatternRecipe& recipe)
{
    std::vector<std::uint32_t> radices;
    for (const TPatternPosition& position : recipe.Positions) {
        if (!position.Literal)
            radices.push_back(static_cast<std::uint32_t>(position.Chars.size()));
    }
    // The shuffle's radices follow all the character radices and run downwards, matching the
    // generator's loop: uudd gives 26, 26, 10, 10, 4, 3, 2.
    if (recipe.Shuffle) {
        for (std::size_t k = radices.size(); k > 1; --k)
            radices.push_back(static_cast<std::uint32_t>(k));
    }
    return radices;
}

bool GeneratePatternPassword(const TPatternRecipe& recipe, std::string& password,
                             const TGetRandomData& getRandomData)
{
    // Wiping comes before clear, which only sets the length to 0 and would leave the old
    // characters in the buffer.
    WipeString(password);
    password.clear();
    const std::vector<std::uint32_t> radices = PatternRadices(recipe);
    THeldDigits held;
    if (!DrawUniformDigits(radices, held.Values, getRandomData))
        return false;
    const std::vector<std::uint32_t>& digits = held.Values;
    // The password is built in a buffer of its final size, so no shorter copy
    // of it is left behind in freed memory.
    password.assign(recipe.Positions.size(), '\0');
    // Indexes of the drawn characters in the password; literals are not listed, so the shuffle
    // cannot move them. In uu-dd the slots are 0, 1, 3 and 4, and the dash stays at 2.
    std::vector<std::size_t> slots;
    std::size_t d = 0;
    for (std::size_t i = 0; i < recipe.Positions.size(); ++i) {
        const TPatternPosition& position = recipe.Positions[i];
        if (position.Literal) {
            password[i] = position.Chars[0];
        } else {
            password[i] = position.Chars[digits[d++]];
            slots.push_back(i);
        }
    }
    if (recipe.Shuffle) {
        // Fisher and Yates over the drawn characters: slot k - 1 swaps with
        // one of the first k, each equally likely.
        for (std::size_t k = slots.size(); k > 1; --k) {
            // Continues with the digit after the last character's. The digit may equal k - 1,
            // which leaves the character where it is; ruling that out would make some orders
            // unreachable.
            const std::size_t j = digits[d++];
            std::swap(password[slots[k - 1]], password[slots[j]]);
        }
    }
    return true;
}
