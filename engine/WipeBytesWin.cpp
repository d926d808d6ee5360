/*
 * Zeroes memory through SecureZeroMemory; size 0 returns before data is used.
 */
#include "WipeString.h"

#include <windows.h>

void WipeBytes(void* data, std::size_t size)
{
    if (size == 0)
        return;
    SecureZeroMemory(data, size);
}
