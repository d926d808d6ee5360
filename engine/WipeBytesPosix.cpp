/*
 * Zeroes memory through explicit_bzero; with size 0, data may be null.
 */
#include "WipeString.h"

#include <string.h>

void WipeBytes(void* data, std::size_t size)
{
    if (size == 0)
        return;
    explicit_bzero(data, size);
}
