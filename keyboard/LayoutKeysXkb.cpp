/*
 * Reads what layouts type, and which are installed, from the system's XKB data through two
 * libraries opened at run time. Calls go through the function table that Xkb() fills once; when a
 * library or one of the functions is missing, the queries return nothing or an empty list. To read
 * a layout, a context, a keymap and a state are made in that order, and each key is asked for its
 * character without and then with Shift. Smart pointers release these objects in reverse order,
 * through the same function table.
 */
#include "LayoutKeys.h"

#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>

#include <dlfcn.h>

#include <memory>

namespace {

// libxkbcommon and libxkbregistry are loaded when a layout is first asked
// for, not with the program: korimbo-cli starts once for every password a
// script asks for, and libxkbregistry brings libxml2 and ICU, several times
// the program's own start, which a run without layouts has no use for.
struct TXkb {
    // True only when every pointer below was found; it must be checked before any of them is
    // called.
    bool Loaded = false;
// Each member takes its function's name and its type from the library's header, so calls are still
// checked by the compiler. The :: names the library's function, not the member being declared.
#define KORIMBO_XKB_FUNCTION(name) decltype(&::name) name = nullptr
    KORIMBO_XKB_FUNCTION(xkb_context_new);
    KORIMBO_XKB_FUNCTION(xkb_context_unref);
    KORIMBO_XKB_FUNCTION(xkb_context_set_log_level);
    KORIMBO_XKB_FUNCTION(xkb_keymap_new_from_names);
    KORIMBO_XKB_FUNCTION(xkb_keymap_unref);
    KORIMBO_XKB_FUNCTION(xkb_keymap_mod_get_index);
    KORIMBO_XKB_FUNCTION(xkb_keymap_key_by_name);
    KORIMBO_XKB_FUNCTION(xkb_state_new);
    KORIMBO_XKB_FUNCTION(xkb_state_unref);
    KORIMBO_XKB_FUNCTION(xkb_state_update_mask);
    KORIMBO_XKB_FUNCTION(xkb_state_key_get_one_sym);
    KORIMBO_XKB_FUNCTION(xkb_state_key_get_utf32);
    KORIMBO_XKB_FUNCTION(rxkb_context_new);
    KORIMBO_XKB_FUNCTION(rxkb_context_unref);
    KORIMBO_XKB_FUNCTION(rxkb_context_set_log_level);
    KORIMBO_XKB_FUNCTION(rxkb_context_parse_default_ruleset);
    KORIMBO_XKB_FUNCTION(rxkb_layout_first);
    KORIMBO_XKB_FUNCTION(rxkb_layout_next);
    KORIMBO_XKB_FUNCTION(rxkb_layout_get_name);
    KORIMBO_XKB_FUNCTION(rxkb_layout_get_variant);
    KORIMBO_XKB_FUNCTION(rxkb_layout_get_description);
#undef KORIMBO_XKB_FUNCTION
};

template <typename F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// When either library cannot be opened, the result keeps Loaded false and its pointers null.
TXkb LoadXkb()
{
    TXkb xkb;
    // The libraries' run-time names: the package that installs them keeps
    // them under these names for as long as their interface stays.
    void* common = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* registry = dlopen("libxkbregistry.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!common || !registry)
        return xkb;
    bool ok = true;
// Resolve stands before &&, so every function is looked up even after one was missing, and ok
// stays false from the first miss on.
#define KORIMBO_XKB_RESOLVE(library, name) ok = Resolve(library, #name, xkb.name) && ok
    KORIMBO_XKB_RESOLVE(common, xkb_context_new);
    KORIMBO_XKB_RESOLVE(common, xkb_context_unref);
    KORIMBO_XKB_RESOLVE(common, xkb_context_set_log_level);
    KORIMBO_XKB_RESOLVE(common, xkb_keymap_new_from_names);
    KORIMBO_XKB_RESOLVE(common, xkb_keymap_unref);
    KORIMBO_XKB_RESOLVE(common, xkb_keymap_mod_get_index);
    KORIMBO_XKB_RESOLVE(common, xkb_keymap_key_by_name);
    KORIMBO_XKB_RESOLVE(common, xkb_state_new);
    KORIMBO_XKB_RESOLVE(common, xkb_state_unref);
    KORIMBO_XKB_RESOLVE(common, xkb_state_update_mask);
    KORIMBO_XKB_RESOLVE(common, xkb_state_key_get_one_sym);
    KORIMBO_XKB_RESOLVE(common, xkb_state_key_get_utf32);
    KORIMBO_XKB_RESOLVE(registry, rxkb_context_new);
    KORIMBO_XKB_RESOLVE(registry, rxkb_context_unref);
    KORIMBO_XKB_RESOLVE(registry, rxkb_context_set_log_level);
    KORIMBO_XKB_RESOLVE(registry, rxkb_context_parse_default_ruleset);
    KORIMBO_XKB_RESOLVE(registry, rxkb_layout_first);
    KORIMBO_XKB_RESOLVE(registry, rxkb_layout_next);
    KORIMBO_XKB_RESOLVE(registry, rxkb_layout_get_name);
    KORIMBO_XKB_RESOLVE(registry, rxkb_layout_get_variant);
    KORIMBO_XKB_RESOLVE(registry, rxkb_layout_get_description);
#undef KORIMBO_XKB_RESOLVE
    // Kept loaded for the rest of the run: the layouts read stay in use.
    xkb.Loaded = ok;
    return xkb;
}

// The static is initialised once even when several threads arrive together, as they do when
// layouts are read side by side. A failed load is kept as well and not tried again.
const TXkb& Xkb()
{
    static const TXkb xkb = LoadXkb();
    return xkb;
}

// unique_ptr calls its deleter only for a pointer that is not null, and such an object can only
// have been made with the functions loaded. The three deleters below rely on the same.
struct TContextFree {
    void operator()(xkb_context* context) const { Xkb().xkb_context_unref(context); }
};
struct TKeymapFree {
    void operator()(xkb_keymap* keymap) const { Xkb().xkb_keymap_unref(keymap); }
};
struct TStateFree {
    void operator()(xkb_state* state) const { Xkb().xkb_state_unref(state); }
};
struct TRegistryFree {
    void operator()(rxkb_context* registry) const { Xkb().rxkb_context_unref(registry); }
};

bool IsDeadKey(xkb_keysym_t symbol)
{
    return symbol >= XKB_KEY_dead_grave && symbol <= XKB_KEY_dead_greek;
}

} // namespace

bool LayoutKeysAvailable()
{
    return Xkb().Loaded;
}

// A missing library and a layout that does not compile both come back as nothing;
// KeyboardLayoutSafety tells them apart by asking LayoutKeysAvailable first.
std::optional<TLayoutKeys> LoadLayoutKeys(const std::string& layout, const std::string& variant)
{
    const TXkb& xkb = Xkb();
    if (!xkb.Loaded)
        return std::nullopt;
    // The environment's XKB_DEFAULT_* must not fill in what the name leaves
    // open, and a layout that is not installed is the caller's message, not
    // libxkbcommon's lines on standard error.
    const std::unique_ptr<xkb_context, TContextFree> context(xkb.xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return std::nullopt;
    xkb.xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    // The model Debian sets up for a PC keyboard; the layout decides the rest.
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
    const std::unique_ptr<xkb_keymap, TKeymapFree> keymap(
        xkb.xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    const std::unique_ptr<xkb_state, TStateFree> state(xkb.xkb_state_new(keymap.get()));
    if (!state)
        return std::nullopt;
    const xkb_mod_index_t shift = xkb.xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    // The index becomes a bit: index 0 gives mask 1. XKB_MOD_INVALID is no usable shift count, so
    // it gives an empty mask instead.
    const xkb_mod_mask_t shiftMask = shift == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << shift;

    // The braces set every place to 0, so a key skipped below counts as typing nothing usable.
    TLayoutKeys keys{};
    for (int shifted = 0; shifted < 2; ++shifted) {
        // Sets the whole modifier state anew: only the held modifiers vary, while latched and
        // locked ones, Caps Lock among them, and the layout group stay 0.
        xkb.xkb_state_update_mask(state.get(), shifted ? shiftMask : 0, 0, 0, 0, 0, 0);
        for (std::size_t key = 0; key < LayoutKeyCount; ++key) {
            const std::string name(LayoutKeyNames[key]);
            const xkb_keycode_t code = xkb.xkb_keymap_key_by_name(keymap.get(), name.c_str());
            // The keymap has no key of this name; both its places stay 0.
            if (code == XKB_KEYCODE_INVALID)
                continue;
            if (IsDeadKey(xkb.xkb_state_key_get_one_sym(state.get(), code)))
                continue;
            // Even places are plain and odd ones shifted: AD01 is key 14, so on a US layout place
            // 28 holds 'q' and place 29 'Q'. LayoutByte turns anything outside printable Latin-1
            // into 0.
            keys[2 * key + static_cast<std::size_t>(shifted)] =
                LayoutByte(xkb.xkb_state_key_get_utf32(state.get(), code));
        }
    }
    return keys;
}

// Any failure gives an empty list, which callers cannot tell from a system with no layouts
// installed.
std::vector<TLayoutEntry> LoadLayoutEntries()
{
    std::vector<TLayoutEntry> entries;
    const TXkb& xkb = Xkb();
    if (!xkb.Loaded)
        return entries;
    const std::unique_ptr<rxkb_context, TRegistryFree> registry(xkb.rxkb_context_new(RXKB_CONTEXT_NO_FLAGS));
    if (!registry)
        return entries;
    xkb.rxkb_context_set_log_level(registry.get(), RXKB_LOG_LEVEL_CRITICAL);
    // The registry has no layouts to walk until its ruleset is parsed.
    if (!xkb.rxkb_context_parse_default_ruleset(registry.get()))
        return entries;
    // The layouts belong to the registry context and are not released one by one. Their names are
    // copied into the entries, which therefore outlive it.
    for (rxkb_layout* layout = xkb.rxkb_layout_first(registry.get()); layout; layout = xkb.rxkb_layout_next(layout)) {
        const char* variant = xkb.rxkb_layout_get_variant(layout);
        const char* description = xkb.rxkb_layout_get_description(layout);
        // A layout without a variant reports null, and a std::string must not be made from null;
        // the empty string is also how TLayoutEntry marks the layout itself.
        entries.push_back({xkb.rxkb_layout_get_name(layout), variant ? variant : "", description ? description : ""});
    }
    return entries;
}
