/*
 * Walks the settings table row by row, so that a new row is held to the same checks without a new
 * test. A row must be found under its key and must stand for a field that both equality and the
 * list of differences notice. Further tests pin the values used in place of numbers out of range,
 * and the sections whose settings make a recipe.
 */
#include "SettingsTable.h"
#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The settings with the one field of `row` moved off its default.
TKorimboSettings WithChanged(const TSettingRow& row)
{
    TKorimboSettings settings = DefaultSettings();
    ChangeSetting(settings, row);
    return settings;
}

TEST(SettingsTable, KeysAreOneEachAndDefaultsLieInTheirRanges)
{
    std::set<std::string> keys;
    for (const TSettingRow& row : SettingsTable()) {
        SCOPED_TRACE(std::string(row.Key));
        // The file compares keys without regard to case.
        std::string folded(row.Key);
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
        // The insertion fails for a key already in the set, so two keys that differ only in case
        // are caught here.
        EXPECT_TRUE(keys.insert(folded).second);
        // Addresses are compared: the lookup must return this very row of the table, not an equal
        // one.
        EXPECT_EQ(FindSetting(row.Key), &row);
        if (row.OutOfRange == TOutOfRange::Clamped || row.OutOfRange == TOutOfRange::NegativeIsDefault) {
            EXPECT_LE(row.Minimum, row.Default);
            EXPECT_LE(row.Default, row.Maximum);
        }
    }
    EXPECT_EQ(FindSetting("NoSuchKey"), nullptr);
}

TEST(SettingsTable, EveryFieldCountsInEqualityAndIsNamedWhenItDiffers)
{
    const TKorimboSettings defaults = DefaultSettings();
    EXPECT_TRUE(DifferingSettings(defaults, defaults).empty());
    for (const TSettingRow& row : SettingsTable()) {
        SCOPED_TRACE(std::string(row.Key));
        const TKorimboSettings changed = WithChanged(row);
        EXPECT_FALSE(changed == defaults);
        // Just this key may come back, so a row whose change also reached another row's field
        // would fail.
        EXPECT_EQ(DifferingSettings(changed, defaults), std::vector<std::string_view>{row.Key});
        EXPECT_NE(SettingText(changed, row), SettingDefaultText(row));
    }
}

TEST(SettingsTable, OutOfRangeValuesStandForWhatTheProgramAlwaysUsed)
{
    struct TCase {
        const char* Key;
        std::int32_t Stored;
        std::int32_t Used;
    };
    // Zero shows the difference between the rows: it is a valid delay and stays 0, while a minimum
    // count or a number of words is raised to 1.
    const TCase cases[] = {
        // A damaged delay must not leave passwords on the clipboard for ever.
        {KeyClearClipboardSeconds, -1, 30},
        {KeyClearClipboardSeconds, 0, 0},
        {KeyClearClipboardSeconds, 3601, 3600},
        {KeyMinimumUppercase, 0, 1},
        {KeyMinimumPunctuation, 6, 5},
        {KeyMaximumConsecutive, -1, 0},
        {KeyMaximumConsecutive, 5, 5},
        {KeyWords, 0, 1},
        {KeyWords, 101, 100},
        // A source number no source has is left for the caller to refuse.
        {KeyUseRNG, 7, 7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + std::to_string(c.Stored));
        EXPECT_EQ(SettingValueInRange(*FindSetting(c.Key), c.Stored), c.Used);
    }
}

TEST(SettingsTable, OnlyTheCharacterSetsAndGenerateSectionsMakeARecipe)
{
    std::set<std::string_view> recipe;
    for (const TSettingRow& row : SettingsTable())
        if (IsGenerationSetting(row))
            recipe.insert(row.Section);
    // The set holds each section once however many of its rows count, so single rows are checked
    // below.
    EXPECT_EQ(recipe, (std::set<std::string_view>{SectionCharacterSets, SectionGenerate}));
    EXPECT_FALSE(IsGenerationSetting(*FindSetting(KeyClearClipboardSeconds)));
    EXPECT_FALSE(IsGenerationSetting(*FindSetting(KeyUseRNG)));
    EXPECT_TRUE(IsGenerationSetting(*FindSetting(KeyWordAddDigit)));
}

} // namespace
