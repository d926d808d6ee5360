/*
 * Checks how a passphrase is turned into spoken lines. Phrase builds the text together with its
 * word spans, as PassphraseSpokenLines needs both, and the table compares the lines for different
 * cases, digits and separators.
 */
#include "PassphraseSpoken.h"

#include <gtest/gtest.h>

namespace {

// Words joined by `separator`, each with its case and an optional digit.
TPassphrase Phrase(const std::vector<std::pair<std::string, TWordCase>>& words, std::string_view separator,
                   int digitAfter = -1, char digit = '0')
{
    TPassphrase passphrase;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            passphrase.Text += separator;
        // The start is taken after the separator has been added, and the length leaves out the
        // digit. "yo-yo" with a 7 starts at 0 with length 5, and "zoom" after "7-" starts at 7.
        TWordSpan span{passphrase.Text.size(), words[i].first.size(), static_cast<int>(i) == digitAfter,
                       words[i].second};
        passphrase.Text += words[i].first;
        if (span.Digit)
            passphrase.Text += digit;
        passphrase.Words.push_back(span);
    }
    return passphrase;
}

} // namespace

TEST(PassphraseSpokenLines, OneLineAWordAndOneForEachSeparator)
{
    const TCharToSpoken spoken;
    struct Case {
        TPassphrase passphrase;
        std::string separator;
        std::vector<std::string> expected;
    };
    // "yo-yo" holds the separator itself and must stay one word. An empty separator gives no line,
    // several characters share one line, and a character outside ASCII is quoted whole.
    const Case cases[] = {
        {Phrase({{"correct", TWordCase::Lower}, {"horse", TWordCase::Lower}}, " "), " ",
         {"correct", "Space", "horse"}},
        {Phrase({{"CORRECT", TWordCase::Upper}, {"Horse", TWordCase::Title}, {"battery", TWordCase::Lower}}, ""), "",
         {"CORRECT (all upper case)", "Horse (first letter upper case)", "battery"}},
        {Phrase({{"yo-yo", TWordCase::Lower}, {"zoom", TWordCase::Lower}}, "-", 0, '7'), "-",
         {"yo-yo, then Seven", "Minus", "zoom"}},
        {Phrase({{"a", TWordCase::Lower}, {"b", TWordCase::Lower}}, ". \xC3\xB7"), ". \xC3\xB7",
         {"a", "Dot, Space, '\xC3\xB7'", "b"}},
        {Phrase({{"only", TWordCase::Title}}, " ", 0, '0'), " ", {"only (first letter upper case), then Zero"}},
        {TPassphrase{}, " ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passphrase.Text);
        EXPECT_EQ(PassphraseSpokenLines(c.passphrase, c.separator, spoken), c.expected);
    }
}
