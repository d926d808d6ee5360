/*
 * Answers layout queries through one replaceable function pointer shared by the whole program, and
 * words the refusals. SetLayoutSafetySource has to run before LayoutSafetyFor can give anything
 * but Unavailable, even for an empty list.
 */
#include "LayoutSafety.h"

#include <algorithm>
#include <atomic>

namespace {

// Atomic, so setting the source on one thread while another reads it is no data race.
std::atomic<TLayoutSafetySource> Source{nullptr};

} // namespace

void SetLayoutSafetySource(TLayoutSafetySource source)
{
    Source.store(source);
}

TLayoutSafety LayoutSafetyFor(std::string_view layouts)
{
    // Loaded once, so the pointer tested is the pointer called even if the source is replaced
    // meanwhile.
    if (const TLayoutSafetySource source = Source.load())
        return source(layouts);
    TLayoutSafety none;
    none.Status = TLayoutSafetyStatus::Unavailable;
    return none;
}

bool NoLayoutsNamed(std::string_view layouts)
{
    return std::all_of(layouts.begin(), layouts.end(), [](char c) { return c == ' ' || c == ','; });
}

std::string LayoutSafetyMessage(const TLayoutSafety& safety)
{
    switch (safety.Status) {
    case TLayoutSafetyStatus::Ok:
        return {};
    case TLayoutSafetyStatus::Malformed:
        return "\"" + safety.Name +
               "\" is not a keyboard layout name: write names such as us, de or fr(azerty), separated by commas.";
    case TLayoutSafetyStatus::Unknown:
        return "The keyboard layout \"" + safety.Name + "\" is not installed on this system.";
    case TLayoutSafetyStatus::Unavailable:
        return "This program cannot tell what keyboard layouts type, so the character set cannot be kept to "
               "the keyboard layouts named.";
    }
    return {};
}
