/*
 * Turns a passphrase into lines to read aloud, in the order of the text. The separator is spelled
 * out once, and that same line is put before each word but the first. The words are cut from the
 * passphrase's text by their spans, which must therefore lie inside it.
 */
#include "PassphraseSpoken.h"

#include "Utf8.h"

#include <algorithm>

namespace {

// A character the translator has no name for is given as it stands: a
// separator may be any text.
std::string SeparatorLine(std::string_view separator, const TCharToSpoken& spoken)
{
    std::string line;
    for (std::size_t i = 0; i < separator.size();) {
        const auto byte = static_cast<unsigned char>(separator[i]);
        // A byte that begins no character is given on its own.
        const std::size_t length = std::max<std::size_t>(DecodeUtf8(separator.substr(i)).Length, 1);
        if (!line.empty())
            line += ", ";
        // Only printable ASCII goes to the translator, so its "UNKNOWN CHARACTER" never gets into
        // the line: a separator "- " gives "Minus, Space".
        if (byte >= 0x20 && byte < 0x7F)
            line += spoken.TranslateChar(separator[i]);
        else
            line += "'" + std::string(separator.substr(i, length)) + "'";
        i += length;
    }
    return line;
}

} // namespace

std::vector<std::string> PassphraseSpokenLines(const TPassphrase& passphrase, std::string_view separator,
                                               const TCharToSpoken& spoken)
{
    std::vector<std::string> lines;
    lines.reserve(passphrase.Words.size() * 2);
    const std::string between = SeparatorLine(separator, spoken);
    for (std::size_t i = 0; i < passphrase.Words.size(); ++i) {
        const TWordSpan& span = passphrase.Words[i];
        if (i > 0 && !between.empty())
            lines.push_back(between);
        std::string line = passphrase.Text.substr(span.Start, span.Length);
        if (span.Case == TWordCase::Upper)
            line += " (all upper case)";
        else if (span.Case == TWordCase::Title)
            line += " (first letter upper case)";
        // The digit is not counted in the span's length: for a word at 0 of length 5 it is
        // Text[5].
        if (span.Digit)
            line += ", then " + spoken.TranslateChar(passphrase.Text[span.Start + span.Length]);
        lines.push_back(std::move(line));
    }
    return lines;
}
