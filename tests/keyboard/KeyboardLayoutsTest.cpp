/*
 * Checks which characters a list of keyboard layouts types on the same keys, and how that set
 * shapes the plans made from it. The first tests call KeyboardLayoutSafety, ParseLayoutList and
 * InstalledKeyboardLayouts directly. The next ones put a list in SafeLayouts, call
 * UseKeyboardLayouts and then read the charset, pattern positions, onsets and messages that
 * MakeGenerationPlan gives. With KORIMBO_TEST_WITH_XKB defined, a last test works the sets out
 * again from xkbcommon's keymaps. The set helpers list characters in ascending code order, so
 * their strings can be compared directly.
 */
#include "KeyboardLayouts.h"
#include "GenerationPlan.h"

#include <gtest/gtest.h>

#ifdef KORIMBO_TEST_WITH_XKB
#include <xkbcommon/xkbcommon.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Flattens the Typable flags into a string, one byte for each marked code from 0x20 to 0xFF. Codes
// above 0x7E come out as single Latin-1 bytes, not as UTF-8.
std::string TypableOf(const TLayoutSafety& safety)
{
    std::string set;
    for (int c = 0x20; c < 0x100; ++c) {
        if (safety.Typable[static_cast<std::size_t>(c)])
            set += static_cast<char>(c);
    }
    return set;
}

// The 95 codes from 0x20 to 0x7E. The loop stops before 0x7F, which is a control character.
std::string PrintableAscii()
{
    std::string all;
    for (char c = 0x20; c < 0x7F; ++c)
        all += c;
    return all;
}

} // namespace

TEST(KeyboardLayouts, NamedCasesOfTheCommonLayouts)
{
    const std::string ascii = PrintableAscii();
    const TLayoutSafety us = KeyboardLayoutSafety("us");
    ASSERT_EQ(us.Status, TLayoutSafetyStatus::Ok);
    // Equality works both ways: nothing printable is missing, and no code from 0x7F to 0xFF is
    // marked typable either.
    EXPECT_EQ(TypableOf(us), ascii) << "a US keyboard types every printable ASCII character";

    const TLayoutSafety usDe = KeyboardLayoutSafety("us,de");
    ASSERT_EQ(usDe.Status, TLayoutSafetyStatus::Ok);
    // A German keyboard has Y and Z swapped, so the same key gives different letters. The cast to
    // unsigned char keeps the index from going negative where char is signed.
    for (const char c : std::string_view("yzYZ"))
        EXPECT_FALSE(usDe.Typable[static_cast<unsigned char>(c)]) << c;
    for (const char c : std::string_view("abxABX0123456789 !$%,."))
        EXPECT_TRUE(usDe.Typable[static_cast<unsigned char>(c)]) << c;
    // Punctuation sits elsewhere on a German keyboard: '/' is Shift+7 there.
    // What stays is on the same keys: '!' '$' '%' over the digits, ',' '.'.
    // '<' and '>' share the key beside the left Shift, but US also types
    // them on Shift+comma and Shift+period, which give ';' ':' in German.
    for (const char c : std::string_view("/()=?[]{}\\;:'\"`~@^&*-_+|#<>"))
        EXPECT_FALSE(usDe.Typable[static_cast<unsigned char>(c)]) << c;

    const TLayoutSafety usFr = KeyboardLayoutSafety("us,fr");
    ASSERT_EQ(usFr.Status, TLayoutSafetyStatus::Ok);
    // On a French keyboard A and Q, and W and Z, change places, M sits on another key, and the
    // digits need Shift.
    for (const char c : std::string_view("aqwzmAQWZM0123456789"))
        EXPECT_FALSE(usFr.Typable[static_cast<unsigned char>(c)]) << c;
    EXPECT_TRUE(usFr.Typable[static_cast<unsigned char>('b')]);
    EXPECT_TRUE(usFr.Typable[static_cast<unsigned char>(' ')]);
}

TEST(KeyboardLayouts, RefusedListsNameTheEntry)
{
    struct Case {
        const char* list;
        TLayoutSafetyStatus status;
        const char* name;
    };
    // Unknown is for a well-formed entry that names no layout, Malformed for one whose form is
    // wrong: a path, an unclosed or empty variant, a space inside, text after the closing
    // parenthesis. The expected name is the whole offending entry, without the good "us" before
    // it.
    const Case cases[] = {
        {"us,xx", TLayoutSafetyStatus::Unknown, "xx"},
        {"us(nosuchvariant)", TLayoutSafetyStatus::Unknown, "us(nosuchvariant)"},
        {"us,../../etc/passwd", TLayoutSafetyStatus::Malformed, "../../etc/passwd"},
        {"fr(azerty", TLayoutSafetyStatus::Malformed, "fr(azerty"},
        {"fr()", TLayoutSafetyStatus::Malformed, "fr()"},
        {"us de", TLayoutSafetyStatus::Malformed, "us de"},
        {"us(alt-intl)x", TLayoutSafetyStatus::Malformed, "us(alt-intl)x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const TLayoutSafety safety = KeyboardLayoutSafety(c.list);
        EXPECT_EQ(safety.Status, c.status);
        EXPECT_EQ(safety.Name, c.name);
        // The message for the user has to quote the entry, so that it can be found in a longer
        // list.
        EXPECT_NE(LayoutSafetyMessage(safety).find(c.name), std::string::npos);
    }
}

TEST(KeyboardLayouts, ListsAreReadWithSpacesAndEmptyEntries)
{
    // Spaces around an entry are trimmed, the empty entry between two commas is skipped and the
    // second "us" is dropped. The rest keeps the order of first appearance.
    const auto names = ParseLayoutList(" us , de,,fr(azerty) ,us");
    // An assertion, because the result is dereferenced below.
    ASSERT_TRUE(names);
    const std::vector<TLayoutName> expected = {{"us", ""}, {"de", ""}, {"fr", "azerty"}};
    EXPECT_EQ(*names, expected);
}

TEST(KeyboardLayouts, InstalledLayoutsHaveNamesThatCanBeUsed)
{
    const std::vector<TKeyboardLayout>& layouts = InstalledKeyboardLayouts();
#ifndef KORIMBO_TEST_TABLE
    ASSERT_GT(layouts.size(), 100u);
#endif
    // Finds a layout by its full name, with the variant in parentheses as part of it.
    const auto named = [&](std::string_view name) {
        return std::find_if(layouts.begin(), layouts.end(), [&](const TKeyboardLayout& l) { return l.Name == name; });
    };
    // Has to stop the test on failure, since the iterator is dereferenced below. An installed
    // layout's name must be accepted as a list entry just as it stands.
    ASSERT_NE(named("fr(azerty)"), layouts.end());
    EXPECT_EQ(named("us")->Description, "English (US)");
    EXPECT_EQ(KeyboardLayoutSafety(named("fr(azerty)")->Name).Status, TLayoutSafetyStatus::Ok);
}

TEST(KeyboardLayouts, PlanKeepsOnlyWhatTheLayoutsTypeAndCountsTheRest)
{
    UseKeyboardLayouts();
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = settings.UseNumbers = true;
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 20;
    settings.SafeLayouts = "us,de";
    const TGenerationPlan plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable());
    // 26 + 26 + 10 = 62 characters selected, less y, z, Y and Z, which leaves 58.
    EXPECT_EQ(plan.Charset.size(), 58u);
    EXPECT_EQ(plan.Charset.find_first_of("yzYZ"), std::string::npos);
    // The characters left out are listed in ascending code order, so upper case comes before lower
    // case.
    EXPECT_EQ(plan.LayoutLeftOut, "YZyz");
    EXPECT_EQ(LayoutNotice(settings, plan), "The keyboard layouts us,de type these characters on different keys or "
                                            "not at all; they were left out: Y Z y z");
    // The entropy must follow the reduced set: log2(58) is about 5.86 bits a character, where the
    // full 62 would give about 5.95.
    EXPECT_NEAR(plan.Setup.Figures.BitsPerChar, std::log2(58.0), 1e-12);

    settings.SafeLayouts = "us,nosuch";
    // A refused list filters nothing: the status tells of the refusal while the charset stays at
    // all 62 characters.
    const TGenerationPlan refused = MakeGenerationPlan(settings);
    EXPECT_EQ(refused.Status, TPlanStatus::LayoutRefused);
    EXPECT_EQ(PlanStatusMessage(refused), "The keyboard layout \"nosuch\" is not installed on this system.");
    EXPECT_EQ(refused.Charset.size(), 62u) << "the spin edits' maxima still follow the sets";
}

TEST(KeyboardLayouts, PatternsAndSyllablesKeepOnlyWhatTheLayoutsType)
{
    UseKeyboardLayouts();
    TKorimboSettings settings;
    settings.UseUppercase = settings.UseLowercase = true;
    settings.SafeLayouts = "us,de";
    SetSettingsKind(settings, TGenerationKind::Pattern);
    // Four positions: L, the class [w-z], the dot and x. The dot takes a position of its own, so x
    // is at index 3.
    settings.Pattern = "L[w-z].x";
    TGenerationPlan plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
    // 52 letters of both cases less y, z, Y and Z gives 48. The class w to z shrinks in the same
    // way, from four characters to "wx".
    EXPECT_EQ(plan.Pattern.Positions[0].Chars.size(), 48u);
    EXPECT_EQ(plan.Pattern.Positions[1].Chars, "wx");
    EXPECT_EQ(plan.Pattern.Positions[3].Chars.size(), 48u);
    // What the user wrote is typed too: a literal or a separator that the
    // layouts type apart is refused, not let through.
    settings.Pattern = "dddd-dddd";
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatRefused);
    // The message counts positions from 1: the hyphen after four d's is at index 4 and is reported
    // as position 5.
    EXPECT_EQ(PlanStatusMessage(plan), "The keyboard layouts us,de type the character '-' at position 5 of the "
                                       "pattern on different keys or not at all.");
    SetSettingsKind(settings, TGenerationKind::Syllables);
    settings.PasswordStrength = 64;
    // With groups of two syllables a separator has to be typed, so its character is checked
    // against the layouts too.
    settings.SyllableGroup = 2;
    settings.SyllableSeparator = "-";
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatRefused);
    EXPECT_EQ(PlanStatusMessage(plan),
              "The keyboard layouts us,de type the separator of the syllables on different keys or not at all.");
    // The dot is on the same key in both layouts, so the plan goes through. The letters of the
    // syllables are still filtered, as the missing z among the onsets shows.
    settings.SyllableSeparator = ".";
    plan = MakeGenerationPlan(settings);
    ASSERT_TRUE(plan.Usable()) << PlanStatusMessage(plan);
    EXPECT_EQ(plan.Syllables.Onsets.find('z'), std::string::npos);
    settings.SafeLayouts = "us,nosuch";
    // An unknown layout refuses a syllable plan as well, just as it does a plan by character sets.
    EXPECT_EQ(MakeGenerationPlan(settings).Status, TPlanStatus::LayoutRefused);
}

TEST(KeyboardLayouts, WhatOnlyTheLayoutsLeaveOutIsNamedAsTheirs)
{
    UseKeyboardLayouts();
    TKorimboSettings settings;
    // Digits are the only set selected, so once the layouts take all ten away the charset is empty
    // and the status is NothingLeft.
    settings.UseUppercase = settings.UseLowercase = settings.UsePunctuation = settings.UseSpace = false;
    settings.UseNumbers = true;
    settings.TargetPasswordByLength = true;
    settings.PasswordLength = 8;
    // The digits need Shift on an AZERTY keyboard and none on a US one.
    settings.SafeLayouts = "us,fr(azerty)";
    TGenerationPlan plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::NothingLeft);
    EXPECT_EQ(PlanStatusMessage(plan), "Every character of the selected character sets is excluded or typed apart by "
                                       "the keyboard layouts: please exclude fewer characters, select more sets or "
                                       "name other layouts");

    // Letters are available again, so the syllables themselves can be made. Only the digit they
    // must take has no candidate left, which makes this a refused format and not an empty charset.
    settings.UseLowercase = true;
    SetSettingsKind(settings, TGenerationKind::Syllables);
    settings.SyllableDigit = true;
    // One group, so that no separator is typed.
    settings.SyllableGroup = 8;
    plan = MakeGenerationPlan(settings);
    EXPECT_EQ(plan.Status, TPlanStatus::FormatRefused);
    EXPECT_EQ(PlanStatusMessage(plan), "The keyboard layouts us,fr(azerty) type every digit the syllables take on "
                                       "different keys or not at all: please name other layouts, or no digit.");
    // Digits the user excluded stay the user's to take back.
    settings.ExcludeCharacters = "23456789";
    EXPECT_EQ(PlanStatusMessage(MakeGenerationPlan(settings)),
              "Every digit the syllables take is excluded: please exclude fewer digits, or no digit.");
    settings.SyllableDigit = false;
    // The layouts and the exclusion are unchanged. Without the digit neither stands in the way.
    EXPECT_TRUE(MakeGenerationPlan(settings).Usable());
}

#ifdef KORIMBO_TEST_WITH_XKB
namespace {

// Returns the characters of `all` that are not in `left`, in the order of `all`.
std::string Without(std::string_view all, std::string_view left)
{
    std::string rest;
    for (const char c : all)
        if (left.find(c) == std::string_view::npos)
            rest += c;
    return rest;
}


// What the layouts have in common, worked out here without the library: every
// key of a PC keyboard (evdev's key codes below 100: the extra keys of
// multimedia keyboards, such as a keypad's parentheses, come later) at the
// level that no modifier and Shift select, keypad keys left out, the keysym
// turned into its character.
std::string ExpectedSet(const std::vector<std::pair<std::string, std::string>>& layouts)
{
    // The flag keeps xkbcommon from taking layout names from environment variables, so the result
    // depends on the names given here.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
    // Indexed by layout, key code and Shift. Elements start at zero, so a key that is skipped or
    // types nothing matches no character from 0x20 up.
    std::vector<std::array<std::array<char32_t, 2>, 256>> typed(layouts.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const xkb_rule_names names{"evdev", "pc105", layouts[i].first.c_str(), layouts[i].second.c_str(), ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        EXPECT_NE(keymap, nullptr) << layouts[i].first;
        if (!keymap)
            return {};
        xkb_state* state = xkb_state_new(keymap);
        const xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap) && key < 100;
             ++key) {
            for (int shifted = 0; shifted < 2; ++shifted) {
                // Sets the whole modifier state anew, with nothing latched or locked, so no round
                // depends on the one before it.
                xkb_state_update_mask(state, shifted ? shift : 0, 0, 0, 0, 0, 0);
                const xkb_level_index_t level = xkb_state_key_get_level(state, key, 0);
                const xkb_keysym_t* syms = nullptr;
                char32_t c = 0;
                // A key that gives several keysyms at once, or none, stays at zero. Dead keys have
                // no character of their own, so the conversion gives zero for them too.
                if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms) == 1 &&
                    !(syms[0] >= XKB_KEY_KP_Space && syms[0] <= XKB_KEY_KP_Equal))
                    c = xkb_keysym_to_utf32(syms[0]);
                typed[i][key][static_cast<std::size_t>(shifted)] = c;
            }
        }
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    std::string set;
    for (char32_t c = 0x20; c < 0x100; ++c) {
        // 0x7F to 0x9F are control codes, not characters that a password could hold.
        if (c >= 0x7F && c < 0xA0)
            continue;
        // Typed alike: each layout types c on exactly the keys and levels
        // the first one does, and on at least one.
        bool somewhere = false;
        bool alike = true;
        for (std::size_t key = 0; key < 256; ++key) {
            for (std::size_t shifted = 0; shifted < 2; ++shifted) {
                // Both presence and absence must match at each place. For "us,de" and 'y', the key
                // that gives 'y' in US gives 'z' in German, so `alike` turns false and 'y' is left
                // out.
                const bool first = typed.front()[key][shifted] == c;
                somewhere = somewhere || first;
                alike = alike && std::all_of(typed.begin(), typed.end(),
                                             [&](const auto& t) { return (t[key][shifted] == c) == first; });
            }
        }
        // Space is taken without the comparison.
        if (c == U' ' || (somewhere && alike))
            set += static_cast<char>(c);
    }
    return set;
}

} // namespace

TEST(KeyboardLayouts, SetsAgreeWithXkbcommonWorkedOutApart)
{
    using L = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* list;
        L layouts;
    };
    // Each list is written twice, as the text the library parses and as the layout and variant
    // pairs given to xkbcommon, and the two must be kept in step.
    const Case cases[] = {
        {"us", {{"us", ""}}},
        {"us,de", {{"us", ""}, {"de", ""}}},
        {"us,fr", {{"us", ""}, {"fr", ""}}},
        {"us,fr(azerty)", {{"us", ""}, {"fr", "azerty"}}},
        {"de,ch", {{"de", ""}, {"ch", ""}}},
        {"us,us(intl)", {{"us", ""}, {"us", "intl"}}},
        {"de(nodeadkeys),at", {{"de", "nodeadkeys"}, {"at", ""}}},
        {"gb,us(dvorak)", {{"gb", ""}, {"us", "dvorak"}}},
        {"us,ru", {{"us", ""}, {"ru", ""}}},
        {"us,es,it,pt,br", {{"us", ""}, {"es", ""}, {"it", ""}, {"pt", ""}, {"br", ""}}},
        {"be,fr,ca", {{"be", ""}, {"fr", ""}, {"ca", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const TLayoutSafety safety = KeyboardLayoutSafety(c.list);
        ASSERT_EQ(safety.Status, TLayoutSafetyStatus::Ok);
        EXPECT_EQ(TypableOf(safety), ExpectedSet(c.layouts));
    }
    // The US international layout's quotes, grave, tilde and caret are dead
    // keys, and it types '\\' '|' beside the left Shift, where US has '<' '>':
    // all left out beside the plain US layout.
    const std::string intl = TypableOf(KeyboardLayoutSafety("us,us(intl)"));
    // Without keeps the order of PrintableAscii, so the expected string has to be in ascending
    // code order.
    EXPECT_EQ(Without(PrintableAscii(), intl), "\"'<>\\^`|~");
}
#endif
