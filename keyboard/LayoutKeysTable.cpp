/*
 * Answers the layout queries from the table compiled into the program, searching its rows in
 * order, so nothing is read from the system at run time.
 */
#include "LayoutKeys.h"
#include "LayoutTable.h"

bool LayoutKeysAvailable()
{
    return true;
}

std::optional<TLayoutKeys> LoadLayoutKeys(const std::string& layout, const std::string& variant)
{
    for (std::size_t i = 0; i < LayoutTableSize; ++i) {
        // Both names must match exactly; an empty variant finds only the row whose variant is
        // empty.
        if (layout == LayoutTable[i].Layout && variant == LayoutTable[i].Variant)
            return LayoutTable[i].Keys;
    }
    return std::nullopt;
}

std::vector<TLayoutEntry> LoadLayoutEntries()
{
    std::vector<TLayoutEntry> entries;
    entries.reserve(LayoutTableSize);
    for (std::size_t i = 0; i < LayoutTableSize; ++i)
        entries.push_back({LayoutTable[i].Layout, LayoutTable[i].Variant, LayoutTable[i].Description});
    return entries;
}
