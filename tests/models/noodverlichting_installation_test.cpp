/*
 * Checks an immutable record that is built from a database row with fromMap, changed with copyWith
 * and written back with toMap. A shared filled row feeds the round-trip and copy tests, while
 * small case tables cover the derived date, the joined location and the rejected input. Absent or
 * null columns fall back to defaults, but a value of another kind throws TypeError instead of
 * being converted. The row helper has to follow the model's column macros, since the round trip
 * compares both maps.
 */
#include "models/noodverlichting_installation.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// Goes through copyWith because the constructor call takes just the inspection id; both date parts
// stay plain text, so unparsable input reaches herinspectieDatum() unchanged.
NoodverlichtingInstallation withDate(const QString &datum, const QString &interval)
{
    return NoodverlichtingInstallation(1).copyWith({.inspectieDatum = datum, .inspectieInterval = interval});
}

// Builds a row with a value in every column, so that a column lost or swapped by fromMap or toMap
// shows up as a difference.
RowMap filledRow()
{
    RowMap row{{"id", 6}, {"inspection_id", 2}, {"component_nr", 14}};
// Each text column receives its own field name as value, which makes the values distinct: two
// swapped columns could not cancel out. The macro has to be undefined before the photo list can
// use it with another body.
#define ROVELIN_X(name, column, ...) row.insert(column, #name);
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, ...) row.insert(column, "/foto/" #name ".jpg");
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
    row.insert("status", "R");
    row.insert("opmerking_optie", "Vervangen");
    row.insert("opmerking", "Accu defect");
    row.insert("sort_order", 3);
    return row;
}

} // namespace

// The interval is added to the year first and the date is normalised afterwards, so surplus days
// and months roll on: 29-02-2024 plus 1 becomes 29-02-2025, which is 01-03-2025. Month 13 of 2023
// is January 2024, and day 0 of March 2024 is 29-02-2024. Text that is no whole number, a date
// without exactly three parts split by dashes, or a year count that is too large gives an empty
// string. Spaces around the numbers are accepted.
TEST(NoodverlichtingInstallationTest, HerinspectieDatumCarriesOverflowForward)
{
    struct Case
    {
        const char *datum;
        const char *interval;
        const char *expected;
    };
    const Case cases[] = {
        {"15-03-2023", "5", "15-03-2028"},
        {"15-03-2023", " 5 ", "15-03-2028"},
        {"15-03-2023", "", ""},
        {"15-03-2023", "vijf", ""},
        {"15-03-2023", "5.5", ""},
        {"29-02-2024", "1", "01-03-2025"},
        {"29-02-2024", "4", "29-02-2028"},
        {"29-02-2000", "100", "01-03-2100"},
        {"15/03/2023", "5", ""},
        {"15-03", "5", ""},
        {"15-03-2023-1", "5", ""},
        {"1-3-2023", "1", "01-03-2024"},
        {" 1 - 3 - 2023 ", "1", "01-03-2024"},
        {"xx-03-2023", "1", ""},
        // Read as day, month, year whatever it means: day 2023 of March of the year 16.
        {"2023-03-15", "1", "13-09-21"},
        {"31-13-2023", "0", "31-01-2024"},
        {"31-04-2023", "1", "01-05-2024"},
        {"0-03-2023", "1", "29-02-2024"},
        {"15-03-2023", "-1", "15-03-2022"},
        {"15-03-2023", "99999999999999999999", ""},
        {"15-03-2023", "1000000000", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withDate(c.datum, c.interval).herinspectieDatum(), c.expected) << c.datum << " + " << c.interval;
}

// A row with just the inspection id must equal a newly constructed object, so the defaults of
// fromMap and of the constructor have to be changed together.
TEST(NoodverlichtingInstallationTest, BareRowReadsTheDefaults)
{
    const auto unit = NoodverlichtingInstallation::fromMap({{"inspection_id", 2}});
    EXPECT_EQ(unit.status(), "G");
    EXPECT_EQ(unit.typeInstallatie(), "Noodverlichtingsinstallatie");
    EXPECT_EQ(unit.installatieOnderdeel(), "Noodverlichting");
    EXPECT_EQ(unit.componentFunctie(), "Noodverlichting");
    EXPECT_EQ(unit.merk(), "");
    EXPECT_FALSE(unit.componentNr().has_value());
    EXPECT_FALSE(unit.photoAccuPath().has_value());
    EXPECT_FALSE(unit.photoAfbeeldingDetailPath().has_value());
    EXPECT_EQ(unit.sortOrder(), 0);
    EXPECT_EQ(unit.toMap(), NoodverlichtingInstallation(2).toMap());

    // An explicit null counts as an absent column, also where the default is not empty.
    const auto nulls = NoodverlichtingInstallation::fromMap(
        {{"inspection_id", 2}, {"type_installatie", nullptr}, {"status", nullptr}, {"sort_order", nullptr}});
    EXPECT_EQ(nulls.typeInstallatie(), "Noodverlichtingsinstallatie");
    EXPECT_EQ(nulls.status(), "G");
}

TEST(NoodverlichtingInstallationTest, RoundTripsInColumnOrder)
{
    const RowMap row = filledRow();
    const RowMap map = NoodverlichtingInstallation::fromMap(row).toMap();
    EXPECT_EQ(map, row);
    EXPECT_EQ(map.size(), 33);
    EXPECT_EQ(map.keys().mid(0, 4), QStringList({"id", "inspection_id", "component_nr", "name"}));
    // Positions 23 to 32 are the last ten of the 33 columns, so this also pins down that nothing
    // follows sort_order.
    EXPECT_EQ(map.keys().mid(23, 10),
              QStringList({"photo_accu_path", "photo_stekker_aansluiting_path", "photo_afbeelding_path",
                           "photo_type_plaatje_path", "photo_gebruikt_pictogram_path", "photo_afbeelding_detail_path",
                           "status", "opmerking_optie", "opmerking", "sort_order"}));

    // An unsaved record leaves the id key out altogether, whereas other unset optional columns are
    // present with a null value.
    const RowMap fresh = NoodverlichtingInstallation(2).toMap();
    EXPECT_FALSE(fresh.contains("id"));
    EXPECT_TRUE(fresh["component_nr"].isNull());
    EXPECT_TRUE(fresh["photo_type_plaatje_path"].isNull());
}

// An empty optional in the changes means "keep", so emptying a field takes a separate clear flag.
// When both a new value and the flag are given, the flag wins.
TEST(NoodverlichtingInstallationTest, CopyWithClearFlagsWin)
{
    const auto unit = NoodverlichtingInstallation::fromMap(filledRow());
    const auto cleared = unit.copyWith({.componentNr = 99,
                                        .photoAccuPath = "/nieuw.jpg",
                                        .clearComponentNr = true,
                                        .clearPhotoAccuPath = true,
                                        .clearPhotoAfbeeldingDetailPath = true});
    EXPECT_FALSE(cleared.componentNr().has_value());
    EXPECT_FALSE(cleared.photoAccuPath().has_value());
    EXPECT_FALSE(cleared.photoAfbeeldingDetailPath().has_value());
    EXPECT_EQ(cleared.photoTypePlaatjePath(), "/foto/photoTypePlaatjePath.jpg");

    const auto changed = unit.copyWith({.componentNr = 15, .merk = "Philips", .status = "O"});
    EXPECT_EQ(changed.componentNr(), 15);
    EXPECT_EQ(changed.merk(), "Philips");
    EXPECT_EQ(changed.status(), "O");
    EXPECT_EQ(changed.id(), 6);
    EXPECT_EQ(changed.sortOrder(), 3);
    // A copy without changes has to keep everything, the id included.
    EXPECT_EQ(unit.copyWith({}).toMap(), unit.toMap());
}

// Just truly empty parts are skipped, so "Hal" and "Noord" get one space between them, not two. A
// part that is a single space is not trimmed and counts as filled.
TEST(NoodverlichtingInstallationTest, LocationFullLeavesOutEmptyParts)
{
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"", "", "", ""}, {"Hal", "", "Noord", "Hal Noord"}, {"", " ", "", " "}, {"A", "B", "C", "A B C"}};
    for (const auto &[a, b, c, expected] : cases)
        EXPECT_EQ(NoodverlichtingInstallation(1).copyWith({.location = a, .locationA = b, .locationB = c}).locationFull(),
                  expected);
}

// The first row fails on the absent inspection_id, which has no default. The others show that
// numeric text, a number in a text column and the fraction 1.5 in an integer column are not
// converted.
TEST(NoodverlichtingInstallationTest, RefusesValuesOfTheWrongKind)
{
    const RowMap rows[] = {
        {{"name", "x"}},
        {{"inspection_id", "2"}},
        {{"inspection_id", 2}, {"component_nr", "14"}},
        {{"inspection_id", 2}, {"status", 1}},
        {{"inspection_id", 2}, {"photo_accu_path", 1}},
        {{"inspection_id", 2}, {"sort_order", 1.5}},
    };
    for (const auto &row : rows)
        EXPECT_THROW(NoodverlichtingInstallation::fromMap(row), TypeError) << row.toDebugString().toStdString();
}
