#include "WipeString.h"

void WipeString(std::string& s)
{
    const std::size_t oldLength = s.size();
    // Wipe the whole buffer, not only the text: a shorter value may have been
    // stored over a longer one and left its tail behind the terminator.
    // Growing to the capacity never reallocates.
    s.resize(s.capacity());
    WipeBytes(s.data(), s.size());
    // The new value is longer than the capacity only when the old text filled
    // it; the reallocation then releases a buffer that is already wiped.
    s.assign(oldLength + 5, '\0');
}
