#pragma once

#include <string>

/// Overwrites the string's characters in place so the old text cannot be read
/// from memory afterwards, then makes its value a run of NUL characters of the
/// old length plus 5. Used on every working copy of a password or an alphabet
/// just before it goes out of use.
void WipeString(std::string& s);

/// Overwrites `size` bytes at `data` in a way the optimiser cannot remove.
void WipeBytes(void* data, std::size_t size);
