#include "LayoutKeys.h"

#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbregistry.h>

#include <memory>

namespace {

struct TContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct TKeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct TStateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
struct TRegistryFree {
    void operator()(rxkb_context* registry) const { rxkb_context_unref(registry); }
};

bool IsDeadKey(xkb_keysym_t symbol)
{
    return symbol >= XKB_KEY_dead_grave && symbol <= XKB_KEY_dead_greek;
}

} // namespace

std::optional<TLayoutKeys> LoadLayoutKeys(const std::string& layout, const std::string& variant)
{
    // The environment's XKB_DEFAULT_* must not fill in what the name leaves
    // open, and a layout that is not installed is the caller's message, not
    // libxkbcommon's lines on standard error.
    const std::unique_ptr<xkb_context, TContextFree> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return std::nullopt;
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    // The model Debian sets up for a PC keyboard; the layout decides the rest.
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
    const std::unique_ptr<xkb_keymap, TKeymapFree> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    const std::unique_ptr<xkb_state, TStateFree> state(xkb_state_new(keymap.get()));
    if (!state)
        return std::nullopt;
    const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shiftMask = shift == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << shift;

    TLayoutKeys keys{};
    for (int shifted = 0; shifted < 2; ++shifted) {
        xkb_state_update_mask(state.get(), shifted ? shiftMask : 0, 0, 0, 0, 0, 0);
        for (std::size_t key = 0; key < LayoutKeyCount; ++key) {
            const std::string name(LayoutKeyNames[key]);
            const xkb_keycode_t code = xkb_keymap_key_by_name(keymap.get(), name.c_str());
            if (code == XKB_KEYCODE_INVALID)
                continue;
            if (IsDeadKey(xkb_state_key_get_one_sym(state.get(), code)))
                continue;
            keys[2 * key + static_cast<std::size_t>(shifted)] =
                LayoutByte(xkb_state_key_get_utf32(state.get(), code));
        }
    }
    return keys;
}

std::vector<TLayoutEntry> LoadLayoutEntries()
{
    std::vector<TLayoutEntry> entries;
    const std::unique_ptr<rxkb_context, TRegistryFree> registry(rxkb_context_new(RXKB_CONTEXT_NO_FLAGS));
    if (!registry)
        return entries;
    rxkb_context_set_log_level(registry.get(), RXKB_LOG_LEVEL_CRITICAL);
    if (!rxkb_context_parse_default_ruleset(registry.get()))
        return entries;
    for (rxkb_layout* layout = rxkb_layout_first(registry.get()); layout; layout = rxkb_layout_next(layout)) {
        const char* variant = rxkb_layout_get_variant(layout);
        const char* description = rxkb_layout_get_description(layout);
        entries.push_back({rxkb_layout_get_name(layout), variant ? variant : "", description ? description : ""});
    }
    return entries;
}
