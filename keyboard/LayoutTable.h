#pragma once

#include "LayoutKeys.h"

#include <cstddef>

// The table a build for a system without XKB data carries: made when the
// program is built, by korimbo-layout-table from the build machine's XKB
// data through libxkbcommon, one row per layout and variant that compiles.

struct TLayoutTableRow {
    const char* Layout;
    const char* Variant;
    const char* Description;
    TLayoutKeys Keys;
};

extern const TLayoutTableRow LayoutTable[];
extern const std::size_t LayoutTableSize;
