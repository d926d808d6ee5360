/*
 * Turns a comma-separated list of layout names into the set of characters that the named layouts
 * all type from exactly the same places. The text is parsed into layout and variant pairs, each
 * pair's key table comes from a shared cache or is loaded, several at a time on threads, and the
 * tables are then compared character by character. One mutex guards the cache, while the sorted
 * list of installed layouts is built once and then only read. The engine reaches the comparison
 * through the function handed to SetLayoutSafetySource.
 */
#include "KeyboardLayouts.h"

#include "LayoutKeys.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// Plain ASCII ranges, so the locale has no say and a byte of a UTF-8 sequence is refused.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsName(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string NameOf(const TLayoutName& name)
{
    return name.Variant.empty() ? name.Layout : name.Layout + "(" + name.Variant + ")";
}

// Reading a layout compiles a whole keymap (a few milliseconds): each is read
// once, and what the layout types is kept for the rest of the run.
std::mutex CacheLock;
// Guarded by CacheLock. An empty optional is a result too: a layout that could not be loaded is
// not tried again until ForgetReadLayouts.
std::map<std::pair<std::string, std::string>, std::optional<TLayoutKeys>> Cache;

// The result has one entry per name, in the same order, so callers match the two by index. The
// lock is not held while loading: two callers may load the same layout at once, and emplace then
// keeps the entry stored first.
std::vector<std::optional<TLayoutKeys>> LayoutsKeys(const std::vector<TLayoutName>& names)
{
    std::vector<std::optional<TLayoutKeys>> keys(names.size());
    std::vector<std::size_t> missing;
    {
        const std::lock_guard lock(CacheLock);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto found = Cache.find({names[i].Layout, names[i].Variant});
            if (found != Cache.end())
                keys[i] = found->second;
            else
                missing.push_back(i);
        }
    }
    // Each call writes only its own element of a vector that no longer changes size, so the
    // threads need no lock.
    const auto load = [&](std::size_t i) { keys[i] = LoadLayoutKeys(names[i].Layout, names[i].Variant); };
    if (missing.size() == 1) {
        load(missing.front());
    } else if (!missing.empty()) {
        // Every keymap has its own context: side by side they are safe.
        std::vector<std::thread> threads;
        // Reserved so that the vector need not grow while earlier threads run: destroying a
        // joinable thread ends the program.
        threads.reserve(missing.size());
        for (const std::size_t i : missing) {
            try {
                threads.emplace_back(load, i);
            } catch (const std::system_error&) {
                // The system gave no further thread, so this layout is loaded on the calling one.
                load(i);
            }
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::lock_guard lock(CacheLock);
    for (const std::size_t i : missing)
        Cache.emplace(std::pair{names[i].Layout, names[i].Variant}, keys[i]);
    return keys;
}

} // namespace

const std::vector<TKeyboardLayout>& InstalledKeyboardLayouts()
{
    static const std::vector<TKeyboardLayout> layouts = [] {
        std::vector<TKeyboardLayout> list;
        for (TLayoutEntry& entry : LoadLayoutEntries())
            list.push_back({NameOf({entry.Layout, entry.Variant}), std::move(entry.Description)});
        // Compares bytes, so a description starting with a letter beyond ASCII sorts after those
        // in A to Z; equal descriptions keep the system's order.
        std::stable_sort(list.begin(), list.end(), [](const TKeyboardLayout& a, const TKeyboardLayout& b) {
            return a.Description < b.Description;
        });
        return list;
    }();
    return layouts;
}

// An empty list gives an empty vector, not nullopt, and a repeated entry is kept once: "us,de,us"
// gives us and de.
std::optional<std::vector<TLayoutName>> ParseLayoutList(std::string_view list, std::string* bad)
{
    std::vector<TLayoutName> names;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view entry = Trimmed(list.substr(0, comma));
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
        if (entry.empty())
            continue;
        TLayoutName name;
        const std::size_t open = entry.find('(');
        if (open == std::string_view::npos) {
            name.Layout = entry;
        } else {
            name.Layout = Trimmed(entry.substr(0, open));
            // In "fr(azerty)" open is 2 and the size 10, so six characters from place 3 are taken.
            // Without the closing parenthesis the variant stays empty and the check below refuses
            // the entry, as it does "us()".
            if (entry.back() == ')')
                name.Variant = Trimmed(entry.substr(open + 1, entry.size() - open - 2));
        }
        if (!IsName(name.Layout) || (open != std::string_view::npos && !IsName(name.Variant))) {
            if (bad)
                *bad = entry;
            return std::nullopt;
        }
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

TLayoutSafety KeyboardLayoutSafety(std::string_view list)
{
    TLayoutSafety safety;
    const std::optional<std::vector<TLayoutName>> names = ParseLayoutList(list, &safety.Name);
    if (!names) {
        safety.Status = TLayoutSafetyStatus::Malformed;
        return safety;
    }
    // An empty list needs no layout data, so it is not reported as unavailable.
    if (!names->empty() && !LayoutKeysAvailable()) {
        safety.Status = TLayoutSafetyStatus::Unavailable;
        return safety;
    }
    const std::vector<std::optional<TLayoutKeys>> keys = LayoutsKeys(*names);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i]) {
            safety.Status = TLayoutSafetyStatus::Unknown;
            safety.Name = NameOf((*names)[i]);
            return safety;
        }
    }
    // A character is typable when every layout types it from the same keys
    // with the same modifiers, and from no other. One shared key is not
    // enough: US types '<' beside the left Shift and on Shift+comma, and its
    // users press the comma, where German types ';'.
    using TPlaces = std::bitset<std::tuple_size_v<TLayoutKeys>>;
    // For each layout and character, the set of places that type it. US has 'a' on AC01, key 26,
    // so its set is {52}; French AZERTY has it on AD01, key 14, so {28}: the sets differ and 'a'
    // is not typable.
    std::vector<std::array<TPlaces, 256>> places(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t place = 0; place < keys[i]->size(); ++place)
            places[i][(*keys[i])[place]].set(place);
    }
    if (!places.empty()) {
        // Starts at 1 because 0 marks a place that types nothing usable. Without first.any(), a
        // character no layout types would pass, its empty sets being equal.
        for (std::size_t c = 1; c < 256; ++c) {
            const TPlaces& first = places.front()[c];
            safety.Typable[c] = first.any() && std::all_of(places.begin(), places.end(), [&](const auto& p) {
                return p[c] == first;
            });
        }
    }
    safety.Typable[static_cast<unsigned char>(' ')] = true;
    return safety;
}

// Key tables already handed out are copies and stay valid; the list of installed layouts is not
// read again.
void ForgetReadLayouts()
{
    const std::lock_guard lock(CacheLock);
    Cache.clear();
}

void UseKeyboardLayouts()
{
    SetLayoutSafetySource(&KeyboardLayoutSafety);
}
