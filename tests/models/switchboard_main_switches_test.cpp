/*
 * Covers the link between a switchboard's single main-switch columns and its list of main-switch
 * entries. entriesForEditor goes from record to list and makes one entry out of the single columns
 * if no list is stored; applyFirstEntry goes the other way and puts the first entry into a set of
 * changes for copyWith. The entries hold free text while several columns hold whole numbers, so
 * wholeNumber decides what can be carried over.
 */
#include <gtest/gtest.h>

#include "models/switchboard_main_switches.h"

using namespace SwitchboardMainSwitches;

TEST(SwitchboardMainSwitchesTest, SingleColumnsBecomeOneEntryOnlyWhenTheListIsEmpty)
{
    struct Case
    {
        const char *name;
        SwitchboardFields fields;
        qsizetype entries;
        qint64 nextId;
    };
    SwitchboardFields nothing;
    // Has to be emptied by hand: a default record already carries "B 40 A", which counts as a
    // filled column and would produce an entry.
    nothing.protection = "";
    SwitchboardFields onlyCurrent = nothing;
    onlyCurrent.shortCircuitCurrent = 6000;
    SwitchboardFields legacy;
    legacy.cableType = "VVG";
    legacy.cableCrossSection = 10;
    legacy.mainSwitchCurrent = 63;
    SwitchboardFields stored = legacy;
    HoofdschakelaarEntry::Fields three;
    three.id = 3;
    HoofdschakelaarEntry::Fields seven;
    seven.id = 7;
    // The highest id comes first on purpose. The next id must be 7 + 1 = 8, whereas counting on
    // from the last entry would give 4 and from the list size 3.
    stored.hoofdschakelaars = {HoofdschakelaarEntry(seven), HoofdschakelaarEntry(three)};
    // An entry made from the single columns gets id 1, so the next free id is 2; with no entries
    // at all it is 1.
    const std::vector<Case> cases = {
        {"no single columns, empty protection", nothing, 0, 1},
        {"a new record (protection B 40 A)", SwitchboardFields{}, 1, 2},
        {"only a short-circuit current", onlyCurrent, 1, 2},
        {"legacy columns", legacy, 1, 2},
        {"stored entries win", stored, 2, 8},
    };
    for (const Case &c : cases) {
        const EditorEntries result = entriesForEditor(Switchboard(1, c.fields));
        EXPECT_EQ(result.entries.size(), c.entries) << c.name;
        EXPECT_EQ(result.nextId, c.nextId) << c.name;
    }
    const EditorEntries converted = entriesForEditor(Switchboard(1, onlyCurrent));
    // The numeric column arrives as text in the entry.
    EXPECT_EQ(converted.entries.at(0).kortsluitstroom(), "6000");
    EXPECT_EQ(converted.entries.at(0).voorbeveiliging(), "");
    const HoofdschakelaarEntry entry = entriesForEditor(Switchboard(1, legacy)).entries.at(0);
    EXPECT_EQ(entry.id(), 1);
    EXPECT_EQ(entry.leidingType(), "VVG");
    EXPECT_EQ(entry.leidingDoorsnede(), "10");
    EXPECT_EQ(entry.hoofdschakelaar(), "63");
    // A column without a value becomes an empty text, not "0".
    EXPECT_EQ(entry.aantalPolen(), "");
    EXPECT_EQ(entry.voorbeveiliging(), "B 40 A");
}

TEST(SwitchboardMainSwitchesTest, TheFirstEntryFillsTheColumnsWithWholeNumbersOnly)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> value;
    };
    // Spaces around the number are accepted and so is a minus sign. Decimals with comma or point,
    // and numbers followed by a unit, give no value instead of a rounded or cut-off one.
    for (const Case &c : std::vector<Case>{{"16", 16},
                                           {" 25 ", 25},
                                           {"2,5", std::nullopt},
                                           {"2.5", std::nullopt},
                                           {"", std::nullopt},
                                           {"16 mm", std::nullopt},
                                           {"-3", -3}})
        EXPECT_EQ(wholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;

    SwitchboardFields fields;
    fields.cableType = "XGB";
    fields.cableCrossSection = 10;
    fields.protection = "C 40 A";
    const Switchboard current(1, fields);
    HoofdschakelaarEntry::Fields first;
    first.leidingDoorsnede = "2,5";
    first.hoofdschakelaar = "80";
    HoofdschakelaarEntry::Fields second;
    second.leidingType = "NYY";
    second.voorbeveiliging = "Gl 63 A";
    SwitchboardChanges changes;
    // Only the first entry counts, so NYY and Gl 63 A are ignored. "80" reaches the column, "2,5"
    // is no whole number and leaves the stored 10 alone, and the parts left blank keep XGB and C
    // 40 A.
    applyFirstEntry(changes, {HoofdschakelaarEntry(first), HoofdschakelaarEntry(second)}, current);
    const Switchboard next = current.copyWith(changes);
    EXPECT_EQ(next.cableType(), "XGB");
    EXPECT_EQ(next.cableCrossSection(), 10);
    EXPECT_EQ(next.mainSwitchCurrent(), 80);
    EXPECT_EQ(next.protection(), "C 40 A");

    SwitchboardChanges none;
    // An empty list must leave the changes untouched, so the stored columns survive.
    applyFirstEntry(none, {}, current);
    EXPECT_EQ(current.copyWith(none).toMap(), current.toMap());

    SwitchboardFields withCurrent;
    withCurrent.shortCircuitCurrent = 630;
    SwitchboardChanges clear;
    // Value and clear flag are set together to show that clearing wins.
    clear.shortCircuitCurrent = 5;
    clear.clearShortCircuitCurrent = true;
    EXPECT_EQ(Switchboard(1, withCurrent).copyWith(clear).shortCircuitCurrent(), std::nullopt);
}
