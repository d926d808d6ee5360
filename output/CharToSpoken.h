#pragma once

#include <string>
#include <vector>

/// Turns one password character into a line by which it can be spoken: a
/// letter by its case and NATO word, a digit or punctuation mark by its name.
class TCharToSpoken {
public:
    TCharToSpoken();

    /// The spoken text of `c`, or "UNKNOWN CHARACTER" for a byte outside
    /// the 95 printable ASCII characters.
    std::string TranslateChar(char c) const;

private:
    std::vector<std::string> FEntries; // "c=spoken", in table order
};
