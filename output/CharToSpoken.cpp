#include "CharToSpoken.h"

namespace {

constexpr const char* PhoneticWords[26] = {
    "Alpha", "Bravo",   "Charlie", "Delta",  "Echo",    "Foxtrot", "Golf",   "Hotel", "India",
    "Juliet", "Kilo",   "Lima",    "Mike",   "November", "Oscar",  "Papa",   "Quebec", "Romeo",
    "Sierra", "Tango",  "Uniform", "Victor", "Whiskey", "X-Ray",   "Yankee", "Zulu",
};

constexpr const char* DigitNames[10] = {
    "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine",
};

// Punctuation in the order of the default punctuation set, with the space
// between the underscore and the exclamation mark.
constexpr const char* OtherEntries[33] = {
    "@=At",
    "[=Open square bracket",
    "\\=Backslash",
    "]=Close square bracket",
    "^=Caret",
    "_=Underscore",
    " =Space",
    "!=Exclamation mark",
    "\"=Double quote",
    "#=Hash",
    "$=Dollar",
    "%=Percent",
    "&=Ampersand",
    "'=Single quote",
    "(=Open bracket",
    ")=Close bracket",
    "*=Asterisk",
    "+=Plus",
    ",=Comma",
    "-=Minus",
    ".=Dot",
    "/=Slash",
    ":=Colon",
    ";=Semi-colon",
    "<=Less than",
    "==Equals",
    ">=Greater than",
    "?=Question mark",
    "`=Backtick",
    "{=Open curly bracket",
    "|=Bar",
    "}=Close curly bracket",
    "~=Tilde",
};

} // namespace

TCharToSpoken::TCharToSpoken()
{
    FEntries.reserve(95);
    for (int i = 0; i < 26; ++i) {
        const char upper = static_cast<char>('A' + i);
        FEntries.push_back(std::string(1, upper) + "=Upper case '" + upper + "' (" + PhoneticWords[i] + ")");
    }
    for (int i = 0; i < 26; ++i) {
        const char lower = static_cast<char>('a' + i);
        FEntries.push_back(std::string(1, lower) + "=Lower case '" + lower + "' (" + PhoneticWords[i] + ")");
    }
    for (int i = 0; i < 10; ++i)
        FEntries.push_back(std::string(1, static_cast<char>('0' + i)) + "=" + DigitNames[i]);
    for (const char* entry : OtherEntries)
        FEntries.emplace_back(entry);
}

std::string TCharToSpoken::TranslateChar(char c) const
{
    // Matching only the first character, and taking the text from the third,
    // is what lets the entries for "=" and the space work like the others.
    for (const std::string& entry : FEntries) {
        if (entry[0] == c)
            return entry.substr(2);
    }
    return "UNKNOWN CHARACTER";
}
