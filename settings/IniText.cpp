/*
 * Splits INI text into lines, sorts them into section headers, keys and others, and answers reads
 * and edits on that list; joining the line texts and line ends gives the file back. Reads and
 * edits find a header through an index of folded names, then work up to the next header. Edits
 * change the line list, so they must also adjust the index or mark it invalid. Values are encoded
 * on the way in, and reading takes the added quotes off again. The integer parsing at the end
 * shares no state with the lines.
 */
#include "IniText.h"

#include <limits>

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsIniBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsIniBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool EnclosedInQuotes(std::string_view text)
{
    // The length check keeps a lone quote from counting as both its own opening and closing mark.
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

// Names are ASCII; bytes above 0x7F compare as they are, since their case
// depends on a code page the file does not name.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameIniName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool IsIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\x0B' || c == '\x0C' || c == '\x1A';
}

TIniText::TIniText(std::string_view content)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\n' && c != '\r')
            continue;
        // CR LF is one line end of two bytes. In "a\r\nb" the CR at 1 gives length 2, the step
        // below moves i to the LF at 2, and the next line starts at 3.
        const std::size_t endLength = c == '\r' && i + 1 < content.size() && content[i + 1] == '\n' ? 2 : 1;
        FLines.push_back(MakeLine(std::string(content.substr(start, i - start)),
                                  std::string(content.substr(i, endLength))));
        i += endLength - 1;
        start = i + 1;
    }
    // Text after the last break becomes a line with an empty End; text that ends in a break adds
    // no line. So only the last line can lack an End, which SetValue relies on.
    if (start < content.size())
        FLines.push_back(MakeLine(std::string(content.substr(start)), {}));
}

TIniText::TLine TIniText::MakeLine(std::string text, std::string end)
{
    TLine line;
    // This view points into text, which may therefore be moved into the line only after the name
    // has been copied out.
    const std::string_view trimmed = TrimBlanks(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        // A header without its closing bracket opens nothing: the keys after
        // it stay in the section before, as they would for the profile API.
        const std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            line.Kind = TLineKind::Section;
            line.Name = std::string(TrimBlanks(trimmed.substr(1, close - 1)));
        }
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        // The first '=' ends the name, so a value may hold more of them: "a = b=c" gives the name
        // "a" and ValueStart 3. The search runs over the untrimmed text because ValueStart counts
        // from the start of Text.
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            line.Kind = TLineKind::Key;
            line.Name = std::string(TrimBlanks(std::string_view(text).substr(0, equals)));
            line.ValueStart = equals + 1;
        }
    }
    line.Text = std::move(text);
    line.End = std::move(end);
    return line;
}

namespace {

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

} // namespace

// Gives the position in FLines of the topmost header with this name; try_emplace leaves an earlier
// entry alone when a name repeats. The index is filled on demand, so this const method may write
// the mutable members.
std::optional<std::size_t> TIniText::FindSection(std::string_view section) const
{
    if (!FSectionIndexValid) {
        FSectionIndex.clear();
        for (std::size_t i = 0; i < FLines.size(); ++i)
            if (FLines[i].Kind == TLineKind::Section)
                FSectionIndex.try_emplace(FoldedName(FLines[i].Name), i);
        FSectionIndexValid = true;
    }
    const auto found = FSectionIndex.find(FoldedName(section));
    if (found == FSectionIndex.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> TIniText::Sections() const
{
    std::vector<std::string> names;
    for (const TLine& line : FLines)
        if (line.Kind == TLineKind::Section)
            names.push_back(line.Name);
    return names;
}

void TIniText::EraseSection(std::string_view section)
{
    const auto header = FindSection(section);
    if (!header)
        return;
    const std::size_t end = SectionEnd(*header);
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(*header), FLines.begin() + static_cast<std::ptrdiff_t>(end));
    // The headers below have moved up and a second section of the same name may now be the first,
    // so the index is rebuilt at the next lookup rather than adjusted.
    FSectionIndexValid = false;
}

std::size_t TIniText::SectionEnd(std::size_t header) const
{
    std::size_t end = header + 1;
    while (end < FLines.size() && FLines[end].Kind != TLineKind::Section)
        ++end;
    return end;
}

namespace {

// A file the program starts itself ends its lines as the platform's editors
// expect: Notepad of old shows a file of bare LFs as one long line.
#ifdef _WIN32
constexpr std::string_view NewTextLineEnd = "\r\n";
#else
constexpr std::string_view NewTextLineEnd = "\n";
#endif

} // namespace

std::string TIniText::LineEnd() const
{
    if (!FLines.empty() && !FLines.front().End.empty())
        return FLines.front().End;
    for (const TLine& line : FLines)
        if (!line.End.empty())
            return line.End;
    return std::string(NewTextLineEnd);
}

std::optional<std::string> TIniText::Value(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    // The first matching key wins, as in SetValue, so a value set is the one read back even when a
    // key stands twice.
    for (std::size_t i = *header + 1; i < end; ++i) {
        const TLine& line = FLines[i];
        if (line.Kind != TLineKind::Key || !SameIniName(line.Name, key))
            continue;
        std::string_view value = TrimBlanks(std::string_view(line.Text).substr(line.ValueStart));
        if (EnclosedInQuotes(value))
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

void TIniText::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string encoded = EncodeIniValue(value);
    const std::string lineEnd = LineEnd();
    const auto header = FindSection(section);
    if (!header) {
        if (!FLines.empty()) {
            if (FLines.back().End.empty())
                FLines.back().End = lineEnd;
            // A blank line before each added section keeps the file easy to
            // read and edit by hand.
            if (!TrimBlanks(FLines.back().Text).empty())
                FLines.push_back(MakeLine({}, lineEnd));
        }
        FLines.push_back(MakeLine("[" + std::string(section) + "]", lineEnd));
        if (FSectionIndexValid)
            FSectionIndex.try_emplace(FoldedName(FLines.back().Name), FLines.size() - 1);
        FLines.push_back(MakeLine(std::string(key) + "=" + encoded, lineEnd));
        return;
    }
    const std::size_t end = SectionEnd(*header);
    // Moves past each key found, so a new key goes after the last one and before trailing blank or
    // comment lines; in a section without keys it goes right under the header.
    std::size_t insertAt = *header + 1;
    for (std::size_t i = *header + 1; i < end; ++i) {
        TLine& line = FLines[i];
        if (line.Kind != TLineKind::Key)
            continue;
        if (SameIniName(line.Name, key)) {
            // Keep the key as the file spells it and the spacing after "=".
            std::size_t valueAt = line.ValueStart;
            while (valueAt < line.Text.size() && IsIniBlank(line.Text[valueAt]))
                ++valueAt;
            line = MakeLine(line.Text.substr(0, valueAt) + encoded, std::move(line.End));
            return;
        }
        insertAt = i + 1;
    }
    TLine added = MakeLine(std::string(key) + "=" + encoded, lineEnd);
    // At the very end of a file without a final line break the new line
    // takes over that style and the line before it gets a break.
    TLine& before = FLines[insertAt - 1];
    if (before.End.empty()) {
        before.End = lineEnd;
        added.End.clear();
    }
    // With a header at 0, a key at 1, a blank line at 2 and the next header at 3, insertAt is 2
    // and that header's index entry becomes 4.
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
    // The headers after the new line have moved down by one.
    for (auto& [name, line] : FSectionIndex)
        if (line >= insertAt)
            ++line;
}

std::string TIniText::Content() const
{
    std::string content;
    for (const TLine& line : FLines) {
        content += line.Text;
        content += line.End;
    }
    return content;
}

std::string EncodeIniValue(std::string_view value)
{
    value = value.substr(0, value.find_first_of("\r\n"));
    if (value.empty())
        return {};
    // A value that is "x" with its quotes is stored as ""x""; Value takes off one pair and returns
    // it with its own quotes.
    if (IsIniBlank(value.front()) || IsIniBlank(value.back()) || EnclosedInQuotes(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

namespace {

// The parts of an integer as the settings file writes it: its sign, its
// base and its digits, not yet checked.
struct TIniIntegerForm {
    bool Negative = false;
    bool Hex = false;
    std::string_view Digits;
};

// Takes off at most one sign and then one base prefix: "-0x10" gives Negative, Hex and the digits
// "10", while "--5" leaves "-5" for AllDigits to refuse. Digits points into text and must not
// outlive it.
TIniIntegerForm SplitIniInteger(std::string_view text)
{
    TIniIntegerForm form;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        form.Negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        form.Hex = true;
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        form.Hex = true;
        text.remove_prefix(1);
    }
    form.Digits = text;
    return form;
}

bool AllDigits(const TIniIntegerForm& form)
{
    if (form.Digits.empty())
        return false;
    for (const char c : form.Digits) {
        if (form.Hex ? HexDigit(c) < 0 : c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text)
{
    const TIniIntegerForm form = SplitIniInteger(text);
    if (!AllDigits(form))
        return std::nullopt;
    if (form.Hex) {
        // Leading zeros count: "0x000000001" has nine digits and is refused although its value is
        // 1.
        if (form.Digits.size() > 8)
            return std::nullopt;
        std::uint32_t bits = 0;
        for (const char c : form.Digits)
            bits = bits << 4 | static_cast<std::uint32_t>(HexDigit(c));
        // Unsigned negation wraps, so 16 becomes 0xFFFFFFF0 and the cast below yields -16; the
        // same step turns "-0xFFFFFFFF" into 1.
        if (form.Negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" is not.
    // The limit is worked out in 64 bits because 2147483648 does not fit a signed 32-bit integer.
    const std::int64_t limit = form.Negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                             : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (const char c : form.Digits) {
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps magnitude within 64 bits however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(form.Negative ? -magnitude : magnitude);
}

bool IsIniIntegerOutOfRange(std::string_view text)
{
    return AllDigits(SplitIniInteger(text)) && !ParseIniInteger(text);
}
